/*
 * Finds the window of the tray or panel that lies under a point by asking the X server, and gives
 * its rectangle in Qt's coordinates. stripFor() chooses the point and reads the screens once, then
 * tries trayHolder() and, if that finds nothing, dockAt(). Both get a window's pixels from
 * rootRect() and pass them through toDeviceIndependent() before testing the point, because the
 * point is already in Qt's coordinates. Nothing is kept between calls. Built without xcb,
 * stripFor() has no answer for any point.
 */
#include "platform/statusitem/TrayStrip.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

#ifdef VIVIREDAVAR_HAVE_XCB
#include "platform/x11/X11.h"
#endif

namespace traystrip {

namespace {

// Only the size is scaled, since the corner is the same in both systems: a 1920x1080 screen at
// (1920, 0) with ratio 2 covers 3840x2160 pixels from (1920, 0).
QRect nativeGeometry(const NativeScreen &screen)
{
    return QRect(screen.geometry.topLeft(), (QSizeF(screen.geometry.size()) * screen.ratio).toSize());
}

} // namespace

QRect toDeviceIndependent(const QRect &native, const QList<NativeScreen> &screens)
{
    if (screens.isEmpty())
        return native;
    const QPoint centre = native.center();
    const auto holder = std::find_if(screens.begin(), screens.end(), [&](const NativeScreen &screen) {
        return nativeGeometry(screen).contains(centre);
    });
    // A centre outside every screen, as with a panel partly off the desktop, falls back to the
    // first screen; the list is known not to be empty here.
    const NativeScreen &screen = holder != screens.end() ? *holder : screens.first();
    const QPoint origin = screen.geometry.topLeft();
    // Keeps the divisions below from dividing by zero or flipping the rectangle.
    const qreal ratio = screen.ratio > 0 ? screen.ratio : 1;
    // Only the offset from the screen's corner is divided. With the screen at (1920, 0) and ratio
    // 2, a native 300x48 rectangle at (2020, 40) has the offset (100, 40), which becomes (50, 20),
    // so the result is 150x24 at (1970, 20).
    const QPointF topLeft = QPointF(native.topLeft() - origin) / ratio + QPointF(origin);
    return QRect(QPoint(int(std::lround(topLeft.x())), int(std::lround(topLeft.y()))),
                 QSize(int(std::lround(native.width() / ratio)), int(std::lround(native.height() / ratio))));
}

#ifdef VIVIREDAVAR_HAVE_XCB

namespace {

// The window's rectangle on the root window, in the X server's pixels.
std::optional<QRect> rootRect(xcb_connection_t *c, xcb_window_t window, xcb_window_t root)
{
    // The geometry reply gives a position relative to the parent window, so only its size is used;
    // the position comes from translating the window's own (0, 0) to the root.
    const auto geometry = x11::reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    const auto place = x11::reply(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (!geometry || !place)
        return std::nullopt;
    return QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
}

QList<NativeScreen> nativeScreens()
{
    QList<NativeScreen> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append({screen->geometry(), screen->devicePixelRatio()});
    return screens;
}

// The child of the root window that holds `window`, unless `window` is one itself.
std::optional<xcb_window_t> holderOf(xcb_connection_t *c, xcb_window_t window)
{
    bool embedded = false;
    // Trays nest the icon a few windows deep; the bound keeps a broken tree from looping.
    for (int depth = 0; depth < 16; ++depth) {
        const auto tree = x11::reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree || tree->parent == XCB_WINDOW_NONE)
            return std::nullopt;
        // On the first pass this means the window sits directly on the root and nobody embeds it.
        // Later, window has already moved up to the ancestor below the root: for icon, socket,
        // tray, root the third pass returns the tray.
        if (tree->parent == tree->root)
            return embedded ? std::optional(window) : std::nullopt;
        window = tree->parent;
        embedded = true;
    }
    return std::nullopt;
}

// The window that holds one of our top-level windows another client has taken into its own (the
// icon in an XEmbed tray; Qt's tray icon bypasses the window manager, so only a tray reparents
// it), where it holds the point.
std::optional<QRect> trayHolder(xcb_connection_t *c, const QPoint &point, const QList<NativeScreen> &screens)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    for (const QWindow *window : QGuiApplication::allWindows()) {
        // Child windows have no place of their own in a tray. The handle is tested before winId()
        // is called below, as winId() would create a native window for one that has none.
        if (window->parent() || !window->handle() ||
            !window->flags().testFlag(Qt::X11BypassWindowManagerHint))
            continue;
        const std::optional<xcb_window_t> holder = holderOf(c, xcb_window_t(window->winId()));
        if (!holder)
            continue;
        const std::optional<QRect> rect = rootRect(c, *holder, root);
        if (!rect)
            continue;
        const QRect strip = toDeviceIndependent(*rect, screens);
        // An embedded window whose holder lies elsewhere does not answer for this point; the
        // search goes on with the next one.
        if (strip.contains(point))
            return strip;
    }
    return std::nullopt;
}

// The topmost viewable dock window that holds the point.
std::optional<QRect> dockAt(xcb_connection_t *c, const QPoint &point, const QList<NativeScreen> &screens)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t typeAtom = x11::atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dockAtom = x11::atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    if (typeAtom == XCB_ATOM_NONE || dockAtom == XCB_ATOM_NONE)
        return std::nullopt;
    // The window manager's clients, bottom to top; without one, the root's children.
    QList<xcb_window_t> windows;
    const xcb_atom_t stacking = x11::atom(c, "_NET_CLIENT_LIST_STACKING");
    if (stacking != XCB_ATOM_NONE) {
        // The length is counted in 32-bit units, so this reads up to 4096 window ids.
        const auto list = x11::reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, stacking, XCB_ATOM_WINDOW, 0, 4096), nullptr));
        // A property that is not set comes back with format 0, which leaves the list empty and
        // leads to the root's children below.
        if (list && list->format == 32) {
            const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(list.get()));
            // The value's length is in bytes: 12 bytes are 3 ids.
            const int count = xcb_get_property_value_length(list.get()) / int(sizeof(xcb_window_t));
            windows = QList<xcb_window_t>(ids, ids + count);
        }
    }
    if (windows.isEmpty()) {
        const auto tree = x11::reply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (!tree)
            return std::nullopt;
        // The X server lists children bottom to top as well, so the loop below can read either
        // list from its end.
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        windows = QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
    }
    // Every window's type asked at once, read topmost first.
    QList<xcb_get_property_cookie_t> types;
    // Sending the requests before reading a reply costs about one round trip instead of one per
    // window. types and windows share their indexes, which the loop below relies on.
    types.reserve(windows.size());
    for (const xcb_window_t window : windows)
        types.append(xcb_get_property(c, 0, window, typeAtom, XCB_ATOM_ATOM, 0, 32));
    std::optional<QRect> found;
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        const auto type = x11::reply(xcb_get_property_reply(c, types.at(i), nullptr));
        // found is tested only after the reply was taken, and the loop does not stop at a match:
        // each cookie's reply has to be collected, or it would stay queued on the connection.
        if (found || !type || type->format != 32)
            continue;
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(type.get()));
        const int count = xcb_get_property_value_length(type.get()) / int(sizeof(xcb_atom_t));
        // The property may list several types in order of preference; a dock atom anywhere among
        // them counts.
        if (std::find(atoms, atoms + count, dockAtom) == atoms + count)
            continue;
        const auto attributes = x11::reply(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, windows.at(i)), nullptr));
        // A panel that is unmapped, or has an unmapped ancestor, keeps its type and geometry but
        // is not on screen.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        if (const std::optional<QRect> rect = rootRect(c, windows.at(i), root)) {
            const QRect strip = toDeviceIndependent(*rect, screens);
            if (strip.contains(point))
                found = strip;
        }
    }
    return found;
}

} // namespace

std::optional<QRect> stripFor(const QRect &iconGeometry, const QPoint &clickPosition)
{
    xcb_connection_t *c = x11::connection();
    if (!c)
        return std::nullopt;
    const QList<NativeScreen> screens = nativeScreens();
    // An empty icon rectangle means the tray gave no geometry, so the click stands in for the
    // icon's centre.
    const QPoint point = iconGeometry.isEmpty() ? clickPosition : iconGeometry.center();
    if (std::optional<QRect> holder = trayHolder(c, point, screens))
        return holder;
    return dockAt(c, point, screens);
}

#else

std::optional<QRect> stripFor(const QRect &, const QPoint &)
{
    return std::nullopt;
}

#endif

} // namespace traystrip
