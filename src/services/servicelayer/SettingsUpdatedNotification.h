#pragma once

#include <QLatin1String>

// Posted on NotificationCenter::defaultCenter(), on the main thread, without user info, after
// every settings report of the daemon. Observers re-read the daemon link.
inline constexpr QLatin1String settingsUpdatedNotification{"settingsUpdated"};
