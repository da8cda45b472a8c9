#pragma once

#include "ui/mainwindow/home/network/LayerAnimation.h"

#include <QRectF>
#include <QSizeF>

// The animations of the connection graphic. Each is added to its layer under animationKey.
namespace NetworkGraphicAnimations {

inline const QString animationKey = QStringLiteral("animation");
// Relative size change of the icon hexagon while the pointer is over it.
inline constexpr double scaleHexagonDelta = 0.015;

struct ConnectorDots
{
    LayerAnimationPtr top;
    LayerAnimationPtr middle;
    LayerAnimationPtr bottom;
};

// Each dot moves 5 points up every 2 s; the top dot fades out from 1.7 s, the middle one from
// 1.9 s, the bottom one fades in over the first half second and out from 1.9 s. The y values
// are the dots' frame origins (positionY).
ConnectorDots connectorDots(double topY, double middleY, double bottomY);
// The status dot grows to 115 % and back, about its centre, every 1.25 s.
LayerAnimationPtr dotPulse();
// The pulse of the line at index (0 for the first): to 165 % and back, 0.1 group seconds after
// the line before it.
LayerAnimationPtr linePulse(int index);
// The icon background rises 3 points and comes back, every 1.3 s. y is its frame origin.
LayerAnimationPtr iconBob(double y);
// The icon hexagon grows to 101.5 % (or shrinks to 98.5 %) of size in 0.1 s, centred on the
// unscaled size, and keeps that shape; it starts from what the hexagon shows.
LayerAnimationPtr hexagonResize(const QSizeF &size, bool grow);
// The target rect of hexagonResize.
QRectF hexagonResizeTarget(const QSizeF &size, bool grow);

} // namespace NetworkGraphicAnimations
