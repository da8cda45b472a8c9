/*
 * Draws one menu row, a flag and a text on a rounded background, and reports clicks and key
 * presses through clicked(). Pointer enter and leave go through setHighlighted(), which changes
 * the text colour and asks for a repaint; paintEvent() then takes the background from the same
 * flag. The flag image is loaded by name and loaded again on each show.
 */
#include "ui/settings/HoverMenuItemView.h"

#include "platform/logging/Logger.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/settings/SettingsStyle.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTextStream>

namespace {

constexpr QSize menuFlagSize{21, 15};

} // namespace

HoverMenuItemView::HoverMenuItemView(const QString &title, const QString &flagImageName, QSize size,
                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HoverMenuItemView"));
    setFixedSize(size);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    m_flagImageView = new QLabel(this);
    m_flagImageView->setObjectName(QStringLiteral("flagImageView"));
    m_flagImageView->setFixedSize(menuFlagSize);
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setFont(FontConstants::interRegular(14));
    row->addWidget(m_flagImageView, 0, Qt::AlignVCenter);
    row->addWidget(m_textLabel, 1, Qt::AlignVCenter);
    // The setters write into the labels, so they run after both labels exist.
    setFlag(flagImageName);
    setTitle(title);
    // Applied directly because setHighlighted(false) would return early on a new view and leave
    // the text without its colour.
    updateTextColor();
}

void HoverMenuItemView::setFlag(const QString &imageName)
{
    // Kept even when loading fails, so showEvent() can try the same name again.
    m_flagImageName = imageName;
    const NSImage image = NSImage::imageNamed(imageName, [] { return NSImage(); });
    if (image.isNull()) {
        QTextStream(stdout) << QStringLiteral("Warning: Could not load image named '%1'").arg(imageName)
                            << Qt::endl;
        // Without this the flag of an earlier call would stay beside the new title.
        m_flagImageView->clear();
        return;
    }
    m_flagImageView->setPixmap(image.pixmap(menuFlagSize, devicePixelRatioF()));
}

void HoverMenuItemView::setTitle(const QString &title)
{
    m_textLabel->setText(title);
    setAccessibleName(title);
}

void HoverMenuItemView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    updateTextColor();
    update();
}

// Dark text on the light hover colour, white on the dark one.
void HoverMenuItemView::updateTextColor()
{
    SettingsStyle::setTextColor(m_textLabel, m_highlighted ? normalColor : QColor(Qt::white));
}

void HoverMenuItemView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHighlighted(true);
}

void HoverMenuItemView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHighlighted(false);
}

void HoverMenuItemView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // A press that is dragged off the row does not count: on a row 166 wide, a release at x = 170
    // lies outside rect() and emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(this);
}

void HoverMenuItemView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        Q_EMIT clicked(this);
        return;
    default:
        // Keys not handled here go to the base class, which ignores them so that the parent can
        // act on them.
        QWidget::keyPressEvent(event);
    }
}

void HoverMenuItemView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor());
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

// The flag is drawn again for the scale of the screen it shows on.
void HoverMenuItemView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFlag(m_flagImageName);
}
