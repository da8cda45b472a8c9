#pragma once

#include <QUrl>

namespace oqutilities {

// Hands an address to the desktop's opener (xdg-open) as one argument, without a shell; false when
// the opener could not be started.
bool openWithDesktopOpener(const QUrl &url);

} // namespace oqutilities
