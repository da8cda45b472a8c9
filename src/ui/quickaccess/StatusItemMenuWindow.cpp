/*
 * Sends each frame change through the frame rule, stores the frame the rule says to keep and then
 * applies the one it says to take. Changes from the program's own code raise a flag for the length
 * of the call, so the rule takes them as they are. Moves and resizes that arrive as Qt events go
 * the same way without the flag, which puts the window back where the rule refuses them.
 */
#include "ui/quickaccess/StatusItemMenuWindow.h"

#include "ui/kit/extensions/AccessibleWindow.h"
#include "ui/quickaccess/StatusItemMenuFrameRule.h"

#include <QKeyEvent>

namespace {

std::optional<QRectF> toF(const std::optional<QRect> &rect)
{
    if (!rect)
        return std::nullopt;
    return QRectF(*rect);
}

} // namespace

StatusItemMenuWindow::StatusItemMenuWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    markAccessibleWindow(this);
}

void StatusItemMenuWindow::apply(const QRect &frame)
{
    // setGeometry() can deliver move and resize events before it returns; the flag keeps those
    // handlers from entering the rule again.
    m_applying = true;
    setGeometry(frame);
    m_applying = false;
}

void StatusItemMenuWindow::setFrameInternally(const QRect &frame)
{
    m_isInternalFrameChange = true;
    setFrame(frame);
    m_isInternalFrameChange = false;
}

void StatusItemMenuWindow::setFrameOriginInternally(const QPoint &origin)
{
    m_isInternalFrameChange = true;
    setFrameOrigin(origin);
    m_isInternalFrameChange = false;
}

void StatusItemMenuWindow::setFrame(const QRect &frame)
{
    const auto result =
        statusitemmenuframe::setFrame(toF(m_intendedFrame), m_isInternalFrameChange, QRectF(frame));
    m_intendedFrame = result.intended.toRect();
    apply(result.applied.toRect());
}

void StatusItemMenuWindow::setFrameOrigin(const QPoint &origin)
{
    const auto result = statusitemmenuframe::setFrameOrigin(toF(m_intendedFrame), m_isInternalFrameChange,
                                                            QPointF(origin), QSizeF(size()));
    m_intendedFrame = result.intended.toRect();
    apply(result.applied.toRect());
}

void StatusItemMenuWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc is used up here even when no callback is set, so it does not travel on to a parent
    // widget.
    if (event->key() == Qt::Key_Escape) {
        if (cancelOperation)
            cancelOperation();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StatusItemMenuWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Before a first frame is set there is nothing to hold on to, so early moves pass.
    if (!m_applying && m_intendedFrame && geometry() != *m_intendedFrame)
        setFrameOrigin(pos());
}

void StatusItemMenuWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_applying && m_intendedFrame && geometry() != *m_intendedFrame)
        setFrame(geometry());
}
