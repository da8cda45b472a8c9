#pragma once

#include <QMargins>

#include <optional>

class QWindow;

namespace windowframe {

// The decorations the window manager has put around a top-level window, in Qt's points, as the
// window manager announces them now (_NET_FRAME_EXTENTS). Qt keeps the ones it read last until the
// window is configured again, which can be before the window manager framed it. None where
// nothing tells them (not X11, no such announcement, no frame). Main thread.
std::optional<QMargins> announcedFrame(const QWindow *window);

// The decorations the window manager will put around `window`, not yet mapped, as it answers a
// request for them (_NET_REQUEST_FRAME_EXTENTS), in Qt's points. Waits a moment for the answer;
// none where the window manager does not give it.
std::optional<QMargins> requestedFrame(const QWindow *window);

} // namespace windowframe
