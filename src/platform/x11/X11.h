#pragma once

// What each reader of the X server needs: the application's connection, replies freed with their
// owner, atoms by name. Main thread. Only where libxcb is found (VIVIREDAVAR_HAVE_XCB).

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace x11 {

// A reply of the X server, freed when it goes.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T *value)
{
    return Reply<T>(value, &std::free);
}

// The application's connection to the X server; none where it does not run on X11.
xcb_connection_t *connection();

// The atom the X server holds for `name`; XCB_ATOM_NONE where no client has named it yet or the
// server did not answer. Asked each time: an atom not known now may be known later.
xcb_atom_t atom(xcb_connection_t *c, const char *name);

} // namespace x11
