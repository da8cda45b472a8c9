/*
 * Keeps the look twice: the properties as last assigned, and the LayerStyle that painting reads.
 * The setters store into the first, and refreshLayer() copies the set values to the second through
 * updateLayer() and schedules a repaint.
 */
#include "ui/kit/views/NSViewLayerBacked.h"

#include <QPainter>

NSViewLayerBacked::NSViewLayerBacked(QWidget *parent) : QWidget(parent) {}

void NSViewLayerBacked::setBgColor(const QColor &color)
{
    m_bgColor = color;
    if (color.isValid())
        refreshLayer();
}

void NSViewLayerBacked::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    if (color.isValid())
        refreshLayer();
}

void NSViewLayerBacked::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    if (width != 0)
        refreshLayer();
}

void NSViewLayerBacked::setCornerRadius(qreal radius)
{
    // The getter and the shown look can differ: after 8 and then 0, cornerRadius() returns 0 while
    // the corners are still rounded by 8.
    m_cornerRadius = radius;
    if (radius != 0)
        refreshLayer();
}

void NSViewLayerBacked::setMasksToBounds(bool masks)
{
    // A bool has no "not set" value, so the setter compares with the old one and switching off
    // refreshes too.
    if (m_masksToBounds == masks)
        return;
    m_masksToBounds = masks;
    refreshLayer();
}

void NSViewLayerBacked::roundCorners(std::optional<qreal> radius)
{
    // A height of 30 gives 15, and a later resize does not change it. A height of 0 gives 0, which
    // counts as not set.
    setCornerRadius(radius.value_or(height() / 2.0));
}

void NSViewLayerBacked::refreshLayer()
{
    updateLayer();
    update();
}

void NSViewLayerBacked::updateLayer()
{
    if (m_bgColor.isValid())
        m_layer.background = m_bgColor;
    if (m_borderColor.isValid())
        m_layer.border = m_borderColor;
    if (m_borderWidth != 0)
        m_layer.borderWidth = m_borderWidth;
    if (m_cornerRadius != 0)
        m_layer.cornerRadius = m_cornerRadius;
    m_layer.masksToBounds = m_masksToBounds;
    // Comes after the copies, since the mask is cut from the radius and flag in m_layer.
    if (clipsWithWidgetMask())
        m_layer.applyMask(this);
}

void NSViewLayerBacked::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    m_layer.paintBackground(painter, bounds);
    m_layer.paintBorder(painter, bounds);
}

void NSViewLayerBacked::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The old mask was cut for the former size and would clip a grown widget.
    if (clipsWithWidgetMask())
        m_layer.applyMask(this);
}
