/*
 * Draws a rounded border over the button and switches image and title colour with the highlight.
 * New images take effect at the next setHighlight call, even one with an equal value.
 */
#include "ui/kit/buttons/ImageHoverableButton.h"

#include "ui/kit/style/NSColor.h"

#include <QMouseEvent>
#include <QPainter>

ImageHoverableButton::ImageHoverableButton(QWidget *parent) : HoverableButton(parent)
{
    setupLayer();
}

void ImageHoverableButton::setupLayer()
{
    m_borderColor = NSColor::secondaryGray();
    m_borderRadius = 6;
    m_borderWidth = 1;
    update();
}

void ImageHoverableButton::setHighlight(bool highlight)
{
    HoverableButton::setHighlight(highlight);
    update();
    setImage(highlight ? m_hoverImage : m_defaultImage);
    applyTitleStyle(highlight ? hoverColor() : defaultColor(), Qt::AlignHCenter, font());
}

void ImageHoverableButton::paintEvent(QPaintEvent *event)
{
    HoverableButton::paintEvent(event);
    if (m_borderWidth <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_borderColor, m_borderWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the width: width 1 insets the
    // rectangle by 0.5 and gives radius 5.5, which puts the outer edge on radius 6.
    const qreal half = m_borderWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m_borderRadius - half,
                            m_borderRadius - half);
}

void ImageHoverableButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The click (and its action) completes first.
    HoverableButton::mouseReleaseEvent(event);
    // With the pointer still inside, the highlight comes back at the next enter event.
    setHighlight(false);
}
