#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

// Where the strip (the tray's or the panel's window) that holds the tray icon lies, as the X
// server tells it. Main thread; needs the application's X connection (QGuiApplication on xcb).
namespace traystrip {

// The window of the tray or panel under the tray icon's centre or, without the icon's geometry,
// under the click, in the coordinates Qt gives windows: the top-level window that holds the
// icon's own window (an XEmbed tray embeds it there), else the topmost dock window
// (_NET_WM_WINDOW_TYPE_DOCK; a StatusNotifier host's panel). None where nothing tells it (not
// X11, no such window there).
std::optional<QRect> stripFor(const QRect &iconGeometry, const QPoint &clickPosition);

// A screen: its geometry in Qt's coordinates, whose top-left corner is also its corner in the X
// server's pixels, and how many of those pixels make one of Qt's points.
struct NativeScreen
{
    QRect geometry;
    qreal ratio = 1;
};

// A rectangle in the X server's pixels in Qt's coordinates: relative to the corner of the screen
// that holds its centre (else the first screen), divided by that screen's ratio.
QRect toDeviceIndependent(const QRect &native, const QList<NativeScreen> &screens);

} // namespace traystrip
