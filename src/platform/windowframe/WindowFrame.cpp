#include "platform/windowframe/WindowFrame.h"

#include <QGuiApplication>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef VIVIREDAVAR_HAVE_XCB
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#endif

namespace windowframe {

#ifdef VIVIREDAVAR_HAVE_XCB

std::optional<QMargins> announcedFrame(const QWindow *window)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || !window || !window->handle())
        return std::nullopt;
    // One connection for the application's life: the atom is asked for once.
    static const xcb_atom_t atom = [c] {
        static constexpr char name[] = "_NET_FRAME_EXTENTS";
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> answer(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
    }();
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> extents(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, xcb_window_t(window->winId()), atom, XCB_ATOM_CARDINAL, 0, 4), nullptr),
        &std::free);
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
