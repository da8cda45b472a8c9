#pragma once

// How the application presents itself: `userAgent` is the tray-only process without a taskbar
// entry, `fullApplication` a full window with a taskbar entry. Switched only by the window router.
enum class AppMode : int {
    userAgent,
    fullApplication,
};
