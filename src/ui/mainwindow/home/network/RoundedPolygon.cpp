/*
 * Builds the outline of a regular polygon with rounded corners by walking once around its centre,
 * one straight side and one corner curve per step. networkHexagonPath fixes the parameters for the
 * connection graphic.
 */
#include "ui/mainwindow/home/network/RoundedPolygon.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

QPainterPath roundedPolygonPath(const QRectF &rect, qreal lineWidth, int sides, qreal cornerRadius,
                                qreal rotationOffset)
{
    QPainterPath path;
    if (sides < 3 || rect.isEmpty())
        return path;
    const qreal theta = 2 * M_PI / sides;
    const qreal side = std::min(rect.width(), rect.height());
    const QPointF centre(rect.x() + side / 2, rect.y() + side / 2);
    // Sized so that the curves, not the sharp tips, stay half a line width inside the square. With
    // side 100, line width 2, 6 sides and corner radius 5 it is 50.25, and each curve peaks at
    // radius 49.
    const qreal tipRadius = (side - lineWidth + cornerRadius - std::cos(theta) * cornerRadius) / 2;
    const auto onCircle = [&](qreal radius, qreal angle) {
        return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    };
    const auto corner = [&](qreal angle) { return onCircle(tipRadius - cornerRadius, angle); };
    const auto offset = [&](qreal angle) {
        return QPointF(cornerRadius * std::cos(angle), cornerRadius * std::sin(angle));
    };

    qreal angle = rotationOffset;
    // Starts just past the first tip; the last turn of the loop rounds that tip and ends here.
    path.moveTo(corner(angle) + offset(angle + theta));
    for (int i = 0; i < sides; ++i) {
        angle += theta;
        path.lineTo(corner(angle) + offset(angle - theta));
        path.quadTo(onCircle(tipRadius, angle), corner(angle) + offset(angle + theta));
    }
    path.closeSubpath();
    return path;
}

QPainterPath networkHexagonPath(const QRectF &rect)
{
    // Since y grows downwards, a quarter turn puts the first tip at the bottom.
    return roundedPolygonPath(rect, 2, 6, 5, M_PI / 2);
}
