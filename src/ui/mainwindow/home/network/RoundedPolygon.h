#pragma once

#include <QPainterPath>
#include <QRectF>

// A regular polygon with rounded corners in the square at the rect's top-left corner (side: the
// smaller of width and height). Each corner is a quadratic curve whose control point is the tip
// of the sharp polygon; the first tip lies at rotationOffset (radians, measured from the x axis).
QPainterPath roundedPolygonPath(const QRectF &rect, qreal lineWidth, int sides, qreal cornerRadius,
                                qreal rotationOffset);

// The hexagon of the connection graphic in rect: 6 sides, line width 2, corner radius 5, a tip
// at the top and at the bottom.
QPainterPath networkHexagonPath(const QRectF &rect);
