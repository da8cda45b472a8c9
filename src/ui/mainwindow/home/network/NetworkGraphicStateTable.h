#pragma once

#include "ui/mainwindow/home/network/FlagAnimationType.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

// A soft shadow behind a shape: colour (its alpha is the shadow's opacity), offset in points
// (y grows downwards) and blur radius in points.
struct GraphicShadow
{
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;

    bool operator==(const GraphicShadow &other) const
    {
        return color.rgba() == other.color.rgba() && offset == other.offset && blurRadius == other.blurRadius;
    }
};

// The animations a state starts, in the order it starts them.
enum class NetworkGraphicAnimation { dotPulse, connectorDots, leftLines, rightLines, iconBob };

// The colours of the connection graphic.
namespace NetworkGraphicColors {
QColor verticalDashedNormal();    // "#6F9CD9": connector dots while disconnected or connecting
QColor verticalDashedConnected(); // "#3382F2": connector dots while connected
QColor dotConnecting();           // "#6F9CD9": status dot while disconnected or connecting
QColor disconnectedAnimation();   // "#6F9CD9": icon hexagon while disconnected
QColor connectedAnimation();      // "#2664CB": icon hexagon while connecting or connected
QColor connectedShadow();         // "#3474C5": shadow while connected, and the hover glow
QColor connectingShadow();        // "#0280FA66"
QColor disconnectedShadow();      // "#00000066": also the background hexagon's shadow
QColor statusDotConnected();      // "#56B40A"
QColor iconHexagonInitialFill();  // "#FFFFFF4D": the icon hexagon as first drawn
QColor backgroundHexagonFill();   // "#E6E7ED"
} // namespace NetworkGraphicColors

// What one state shows: applied as a whole on every change to the state.
struct NetworkGraphicStateLook
{
    QColor iconHexagonFill;
    QColor statusDotColor;
    QString statusIconName;
    QColor connectorDotsColor;
    GraphicShadow shadow; // of the icon background
    QList<NetworkGraphicAnimation> animations;
};

const NetworkGraphicStateLook &networkGraphicStateLook(FlagAnimationType state);

// The glow of the icon background while the pointer is over it and the daemon reports connected.
GraphicShadow networkGraphicHoverGlow();
