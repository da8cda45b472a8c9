/*
 * Builds the look of the connection graphic for each connection state: colours, status icon name,
 * shadow of the icon background and the list of animations. The named colours feed makeLook, which
 * puts together one complete look per state; networkGraphicStateLook keeps the finished looks and
 * hands out references to them. The hover glow is separate from the states and reuses the
 * connected shadow's colour.
 */
#include "ui/mainwindow/home/network/NetworkGraphicStateTable.h"

#include "ui/kit/style/NSColor.h"

namespace NetworkGraphicColors {
QColor verticalDashedNormal()
{
    return NSColor::fromHex(QStringLiteral("#6F9CD9"));
}
QColor verticalDashedConnected()
{
    return NSColor::fromHex(QStringLiteral("#3382F2"));
}
QColor dotConnecting()
{
    return NSColor::fromHex(QStringLiteral("#6F9CD9"));
}
QColor disconnectedAnimation()
{
    return NSColor::fromHex(QStringLiteral("#6F9CD9"));
}
QColor connectedAnimation()
{
    return NSColor::fromHex(QStringLiteral("#2664CB"));
}
QColor connectedShadow()
{
    return NSColor::accentBlue();
}
QColor connectingShadow()
{
    return NSColor::fromHex(QStringLiteral("#0280FA66"));
}
QColor disconnectedShadow()
{
    return NSColor::fromHex(QStringLiteral("#00000066"));
}
QColor statusDotConnected()
{
    return NSColor::successGreen();
}
QColor iconHexagonInitialFill()
{
    return NSColor::fromHex(QStringLiteral("#FFFFFF4D"));
}
QColor backgroundHexagonFill()
{
    return NSColor::fromHex(QStringLiteral("#E6E7ED"));
}
} // namespace NetworkGraphicColors

namespace {

// The braces fill NetworkGraphicStateLook by position, so they must follow its field order.
// Swapping the two leading QColor fields there would still compile, but would exchange the
// hexagon's fill with the status dot's colour.
NetworkGraphicStateLook makeLook(FlagAnimationType state)
{
    using namespace NetworkGraphicColors;
    switch (state) {
    case FlagAnimationType::connecting:
        return {connectedAnimation(),
                dotConnecting(),
                QStringLiteral("networkViewConnectingIcon"),
                verticalDashedNormal(),
                {connectingShadow(), {0, 0}, 7},
                {NetworkGraphicAnimation::dotPulse, NetworkGraphicAnimation::connectorDots,
                 NetworkGraphicAnimation::leftLines, NetworkGraphicAnimation::rightLines,
                 NetworkGraphicAnimation::iconBob}};
    case FlagAnimationType::connected:
        return {connectedAnimation(),
                statusDotConnected(),
                QStringLiteral("networkViewConnectedIcon"),
                verticalDashedConnected(),
                {connectedShadow(), {0, 0}, 12},
                {NetworkGraphicAnimation::connectorDots}};
    case FlagAnimationType::disconnected:
        // Leaves the switch for the return below it, so a value outside the enum gets the
        // disconnected look too.
        break;
    }
    return {disconnectedAnimation(),
            dotConnecting(),
            QStringLiteral("networkViewShieldIcon"),
            verticalDashedNormal(),
            {disconnectedShadow(), {0, 0}, 7},
            {}};
}

} // namespace

const NetworkGraphicStateLook &networkGraphicStateLook(FlagAnimationType state)
{
    // All three looks are built on the first call, whichever state is asked for, and kept until
    // the program ends, so a caller may hold on to the reference. The colours are copied in at
    // that moment; a later change to what NSColor returns does not reach them.
    static const NetworkGraphicStateLook connected = makeLook(FlagAnimationType::connected);
    static const NetworkGraphicStateLook connecting = makeLook(FlagAnimationType::connecting);
    static const NetworkGraphicStateLook disconnected = makeLook(FlagAnimationType::disconnected);
    switch (state) {
    case FlagAnimationType::connected:
        return connected;
    case FlagAnimationType::connecting:
        return connecting;
    case FlagAnimationType::disconnected:
        break;
    }
    return disconnected;
}

GraphicShadow networkGraphicHoverGlow()
{
    // Differs from the shadow of the connected look in the blur alone: 14 instead of 12.
    return {NetworkGraphicColors::connectedShadow(), {0, 0}, 14};
}
