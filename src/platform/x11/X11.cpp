/*
 * Gives access to the application's X11 connection and looks up atoms on it, yielding null or
 * XCB_ATOM_NONE where there is none.
 */
#ifdef VIVIREDAVAR_HAVE_XCB

#include "platform/x11/X11.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstring>

namespace x11 {

xcb_connection_t *connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    if (!c)
        return XCB_ATOM_NONE;
    // The argument 1 asks for existing atoms only, so a lookup does not create the name.
    const auto answer =
        reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace x11

#endif
