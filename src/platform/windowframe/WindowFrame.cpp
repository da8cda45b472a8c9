#include "platform/windowframe/WindowFrame.h"

#include <QWindow>

#include <cmath>

#ifdef VIVIREDAVAR_HAVE_XCB
#include "platform/x11/X11.h"
#endif

namespace windowframe {

#ifdef VIVIREDAVAR_HAVE_XCB

std::optional<QMargins> announcedFrame(const QWindow *window)
{
    xcb_connection_t *c = x11::connection();
    if (!c || !window || !window->handle())
        return std::nullopt;
    // Named by the window manager when it starts, which can be after the window was made.
    const xcb_atom_t atom = x11::atom(c, "_NET_FRAME_EXTENTS");
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    const auto extents = x11::reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!extents || extents->type != XCB_ATOM_CARDINAL || extents->format != 32 ||
        xcb_get_property_value_length(extents.get()) != 4 * 4)
        return std::nullopt;
    // left, right, top, bottom, in the X server's pixels.
    const auto *value = static_cast<const quint32 *>(xcb_get_property_value(extents.get()));
    const qreal ratio = window->devicePixelRatio() > 0 ? window->devicePixelRatio() : 1;
    const auto points = [ratio](quint32 pixels) { return int(std::lround(qreal(pixels) / ratio)); };
    const QMargins margins(points(value[0]), points(value[2]), points(value[1]), points(value[3]));
    if (margins.isNull())
        return std::nullopt;
    return margins;
}

#else

std::optional<QMargins> announcedFrame(const QWindow *)
{
    return std::nullopt;
}

#endif

} // namespace windowframe
