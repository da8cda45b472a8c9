/*
 * Paints background, image and border in that order, using the look the base class last applied
 * rather than the raw properties. Rounding is done with a painter clip, since this class turns the
 * widget mask off.
 */
#include "ui/kit/views/NSImageViewLayerBacked.h"

#include <QPainter>
#include <QPainterPath>

NSImageViewLayerBacked::NSImageViewLayerBacked(QWidget *parent) : NSViewLayerBacked(parent) {}

void NSImageViewLayerBacked::setImage(const NSImage &image)
{
    m_image = image;
    // The size hint depends on the image, so layouts have to ask for it again.
    updateGeometry();
    update();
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
    const LayerStyle &layer = layerStyle();
    if (layer.masksToBounds && layer.cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, layer.cornerRadius, layer.cornerRadius);
        painter.setClipPath(clip);
    }
    layer.paintBackground(painter, bounds);
    if (!m_image.isNull()) {
        QSizeF size = m_image.size();
        // Only ever shrinks: a 200 × 100 image in a 50 × 50 view becomes 50 × 25 and starts at y
        // 12.5, while a 20 × 20 image keeps its size.
        if (size.width() > bounds.width() || size.height() > bounds.height())
            size.scale(bounds.size(), Qt::KeepAspectRatio);
        m_image.draw(&painter, QRectF(bounds.center().x() - size.width() / 2,
                                      bounds.center().y() - size.height() / 2, size.width(), size.height()));
    }
    layer.paintBorder(painter, bounds);
}
