/*
 * Reads the size of a window's decorations from X11 window properties and converts it to Qt's
 * points. One function reports what is already announced; the other first looks there, then asks
 * the window manager and polls the same property until it is set or the time is up. Without XCB
 * both report nothing.
 */
#include "platform/windowframe/WindowFrame.h"

#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#ifdef VIVIREDAVAR_HAVE_XCB
#include "platform/x11/X11.h"
#endif

namespace windowframe {

#ifdef VIVIREDAVAR_HAVE_XCB

namespace {

// _NET_FRAME_EXTENTS of the window, null margins included; none where it is unset.
std::optional<QMargins> extentsOf(xcb_connection_t *c, const QWindow *window)
{
    // Named by the window manager when it starts, which can be after the window was made.
    const xcb_atom_t atom = x11::atom(c, "_NET_FRAME_EXTENTS");
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    const auto extents = x11::reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // A property that is unset or has another shape is refused here, so the four values read below
    // are present.
    if (!extents || extents->type != XCB_ATOM_CARDINAL || extents->format != 32 ||
        xcb_get_property_value_length(extents.get()) != 4 * 4)
        return std::nullopt;
    // left, right, top, bottom, in the X server's pixels.
    const auto *value = static_cast<const quint32 *>(xcb_get_property_value(extents.get()));
    // Guards the division below against a ratio of zero.
    const qreal ratio = window->devicePixelRatio() > 0 ? window->devicePixelRatio() : 1;
    const auto points = [ratio](quint32 pixels) { return int(std::lround(qreal(pixels) / ratio)); };
    // QMargins takes left, top, right, bottom, hence the order 0, 2, 1, 3. At ratio 2 the values
    // 0, 0, 74, 0 become a top margin of 37.
    return QMargins(points(value[0]), points(value[2]), points(value[1]), points(value[3]));
}

// The window manager says it answers `name` (_NET_SUPPORTED on the root window).
bool supported(xcb_connection_t *c, xcb_window_t root, xcb_atom_t name)
{
    const xcb_atom_t list = x11::atom(c, "_NET_SUPPORTED");
    if (list == XCB_ATOM_NONE)
        return false;
    const auto atoms = x11::reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, list, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (!atoms || atoms->type != XCB_ATOM_ATOM || atoms->format != 32)
        return false;
    const auto *value = static_cast<const xcb_atom_t *>(xcb_get_property_value(atoms.get()));
    // The length is in bytes and an atom takes four.
    const int count = xcb_get_property_value_length(atoms.get()) / 4;
    return std::find(value, value + count, name) != value + count;
}

} // namespace

std::optional<QMargins> announcedFrame(const QWindow *window)
{
    xcb_connection_t *c = x11::connection();
    // The handle is tested because winId() would otherwise create the native window as a side
    // effect.
    if (!c || !window || !window->handle())
        return std::nullopt;
    const std::optional<QMargins> margins = extentsOf(c, window);
    if (!margins || margins->isNull())
        return std::nullopt;
    return margins;
}

std::optional<QMargins> requestedFrame(const QWindow *window)
{
    xcb_connection_t *c = x11::connection();
    if (!c || !window || !window->handle())
        return std::nullopt;
    // A window that is already framed needs no request and no wait.
    if (const std::optional<QMargins> known = announcedFrame(window))
        return known;
    const xcb_atom_t request = x11::atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (request == XCB_ATOM_NONE || !screen || !supported(c, screen->root, request))
        return std::nullopt;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = request;
    // This event mask on the root window is how a client message reaches the window manager.
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
    // The window manager answers by setting the property; a busy one takes a moment.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (;;) {
        // Null margins are an answer too, meaning no frame, and end the wait. announcedFrame()
        // would hide them as if the property were still unset.
        if (const std::optional<QMargins> answer = extentsOf(c, window))
            return answer->isNull() ? std::nullopt : answer;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        // The wait blocks the calling thread, for about 300 ms at worst.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

#else

std::optional<QMargins> announcedFrame(const QWindow *)
{
    return std::nullopt;
}

std::optional<QMargins> requestedFrame(const QWindow *)
{
    return std::nullopt;
}

#endif

} // namespace windowframe
