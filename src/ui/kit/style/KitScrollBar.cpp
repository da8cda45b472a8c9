/*
 * Replaces a scroll area's bars with ones that paint nothing but a handle. The style sheet fixes
 * the bar's size and strips arrows and track, handleRect() asks the style for the slider's place
 * and insets it, and paintEvent() fills that shape in the colour currentHandleColor() picks.
 * Dragging is left to QScrollBar, which works from the style's slider geometry, so a change to the
 * sheet moves both the drawn and the grabbed handle. event() keeps the hover flag the colour
 * depends on.
 */
#include "ui/kit/style/KitScrollBar.h"

#include "ui/kit/style/NSColor.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>

namespace {

// Takes the arrows and the track away, so that the style's handle geometry (used for dragging)
// is the drawn one.
QString kitStyleSheet()
{
    // Each arg() call fills every place of the lowest marker left, so the thickness must come
    // first and the minimum length second.
    return QStringLiteral(
               "QScrollBar:vertical { width: %1px; margin: 0; border: none; background: transparent; }"
               "QScrollBar:horizontal { height: %1px; margin: 0; border: none; background: "
               "transparent; }"
               "QScrollBar::handle:vertical { min-height: %2px; }"
               "QScrollBar::handle:horizontal { min-width: %2px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; "
               "background: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(KitScrollBar::thickness)
        .arg(KitScrollBar::minimumHandleLength);
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace

QColor KitScrollBar::handleColor()
{
    // 0x66 is 102 of 255, or 40 % opacity; the hover colour's 0xB3 is 179, about 70 %.
    return withAlpha(NSColor::secondaryGray(), 0x66);
}

QColor KitScrollBar::hoverHandleColor()
{
    return withAlpha(NSColor::secondaryGray(), 0xB3);
}

KitScrollBar::KitScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    setObjectName(QStringLiteral("kitScrollBar"));
    setStyleSheet(kitStyleSheet());
    // Only the handle is painted, so Qt has to draw what lies behind the bar first; as an opaque
    // widget it could keep stale pixels around the handle.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_Hover);
}

void KitScrollBar::install(QAbstractScrollArea *area)
{
    if (!area)
        return;
    // The area deletes the bar it had, so pointers and connections to that one do not survive. A
    // bar already of this class is kept, which makes repeated calls harmless to it.
    if (!qobject_cast<KitScrollBar *>(area->verticalScrollBar()))
        area->setVerticalScrollBar(new KitScrollBar(Qt::Vertical, area));
    if (!qobject_cast<KitScrollBar *>(area->horizontalScrollBar()))
        area->setHorizontalScrollBar(new KitScrollBar(Qt::Horizontal, area));
    // Without a corner widget the style paints the corner between the bars in its own colour.
    if (!area->cornerWidget()) {
        auto *corner = new QWidget(area);
        corner->setObjectName(QStringLiteral("kitScrollCorner"));
        area->setCornerWidget(corner);
    }
}

QRect KitScrollBar::handleRect() const
{
    if (maximum() <= minimum())
        return {};
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect slider =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    if (slider.isEmpty())
        return {};
    // With a thickness of 10 and an inset of 2 the handle is 6 across. The inset also applies to
    // its ends, so a slider 28 long is drawn 24 long and can be grabbed slightly beyond what is
    // seen.
    if (orientation() == Qt::Vertical)
        return QRect(handleInset, slider.top() + handleInset, width() - 2 * handleInset,
                     slider.height() - 2 * handleInset);
    return QRect(slider.left() + handleInset, handleInset, slider.width() - 2 * handleInset,
                 height() - 2 * handleInset);
}

QColor KitScrollBar::currentHandleColor() const
{
    // A drag may carry the pointer off the bar, so the slider's state keeps the handle bright
    // until it is released.
    return (m_hovered || isSliderDown()) ? hoverHandleColor() : handleColor();
}

bool KitScrollBar::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        // One entry can bring both an Enter and a HoverEnter; the flag keeps the second from
        // asking for another repaint.
        if (!m_hovered) {
            m_hovered = true;
            update();
        }
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        if (m_hovered) {
            m_hovered = false;
            update();
        }
        break;
    default:
        break;
    }
    return QScrollBar::event(event);
}

void KitScrollBar::paintEvent(QPaintEvent *)
{
    const QRect handle = handleRect();
    if (handle.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentHandleColor());
    // Half the shorter side gives half-circle ends: a handle 6 across gets a radius of 3.
    const qreal radius = std::min(handle.width(), handle.height()) / 2.0;
    painter.drawRoundedRect(QRectF(handle), radius, radius);
}
