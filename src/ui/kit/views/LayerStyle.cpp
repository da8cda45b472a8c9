/*
 * Draws a view's fill and outline and clips its widget, all with the same corner radius. The paint
 * methods save and restore the painter, so the caller's pen, brush and hints survive.
 */
#include "ui/kit/views/LayerStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

void LayerStyle::paintBackground(QPainter &painter, const QRectF &rect) const
{
    if (!background.isValid() || background.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    if (cornerRadius > 0)
        painter.drawRoundedRect(rect, cornerRadius, cornerRadius);
    else
        painter.drawRect(rect);
    painter.restore();
}

void LayerStyle::paintBorder(QPainter &painter, const QRectF &rect) const
{
    if (!border.isValid() || borderWidth <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the width to keep the stroke
    // inside rect. With a width of 2 and a corner radius of 4, the path is inset by 1 and rounded
    // by 3.
    const qreal half = borderWidth / 2;
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    if (cornerRadius > 0) {
        const qreal radius = qMax<qreal>(0, cornerRadius - half);
        painter.drawRoundedRect(inner, radius, radius);
    } else {
        painter.drawRect(inner);
    }
    painter.restore();
}

void LayerStyle::applyMask(QWidget *widget) const
{
    if (!masksToBounds || cornerRadius <= 0) {
        if (!widget->mask().isEmpty())
            widget->clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(widget->rect()), cornerRadius, cornerRadius);
    // The region is cut in whole pixels from the widget's current size, so it has to be rebuilt
    // after a resize.
    const QRegion region(path.toFillPolygon().toPolygon());
    if (widget->mask() != region)
        widget->setMask(region);
}
