/*
 * Paints an image between the background and the border of a styled layer. The setters keep the
 * requested values in members, updateLayer copies them into m_layer, and paintEvent draws from
 * m_layer. Invalid colours and zero sizes count as not set: they leave the layer's earlier value
 * in place, so a getter can differ from what is drawn.
 */
#include "view/components/views/NSImageViewLayerBacked.h"

#include <QPainter>
#include <QPainterPath>

NSImageViewLayerBacked::NSImageViewLayerBacked(QWidget *parent) : QWidget(parent) {}

void NSImageViewLayerBacked::setImage(const NSImage &image)
{
    m_image = image;
    updateGeometry();
    update();
}

void NSImageViewLayerBacked::setBgColor(const QColor &color)
{
    m_bgColor = color;
    if (color.isValid())
        refreshLayer();
}

void NSImageViewLayerBacked::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    if (color.isValid())
        refreshLayer();
}

void NSImageViewLayerBacked::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    if (width != 0)
        refreshLayer();
}

void NSImageViewLayerBacked::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    if (radius != 0)
        refreshLayer();
}

void NSImageViewLayerBacked::setMasksToBounds(bool masks)
{
    // Both values count as settings here, so switching back to false reaches the layer too; only
    // an unchanged value skips the refresh.
    if (m_masksToBounds == masks)
        return;
    m_masksToBounds = masks;
    refreshLayer();
}

void NSImageViewLayerBacked::roundCorners(std::optional<qreal> radius)
{
    // The default radius is half the height at this moment, such as 20 for a height of 40, and
    // does not follow later resizing.
    setCornerRadius(radius.value_or(height() / 2.0));
}

void NSImageViewLayerBacked::refreshLayer()
{
    // The layer has to be up to date before the repaint, which reads nothing but m_layer for its
    // styling.
    updateLayer();
    update();
}

void NSImageViewLayerBacked::updateLayer()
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
}

QSize NSImageViewLayerBacked::sizeHint() const
{
    return m_image.isNull() ? QSize(16, 16) : m_image.size().toSize();
}

void NSImageViewLayerBacked::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    // The clip stays on for everything drawn below, border included.
    if (m_layer.masksToBounds && m_layer.cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, m_layer.cornerRadius, m_layer.cornerRadius);
        painter.setClipPath(clip);
    }
    m_layer.paintBackground(painter, bounds);
    if (!m_image.isNull()) {
        QSizeF size = m_image.size();
        // An image of 200 by 100 in bounds of 50 by 50 becomes 50 by 25 and starts at y = 12.5.
        if (size.width() > bounds.width() || size.height() > bounds.height())
            size.scale(bounds.size(), Qt::KeepAspectRatio);
        m_image.draw(&painter, QRectF(bounds.center().x() - size.width() / 2,
                                      bounds.center().y() - size.height() / 2, size.width(), size.height()));
    }
    // Drawn last so that an image filling the bounds does not cover the border.
    m_layer.paintBorder(painter, bounds);
}
