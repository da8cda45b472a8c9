#pragma once

#include <QLatin1String>

// In-process notifications about the link to the daemon, posted on
// NotificationCenter::defaultCenter() without user info.
inline constexpr QLatin1String daemonConnectionRetrying{"daemonConnectionRetrying"};
inline constexpr QLatin1String daemonConnectionFailed{"daemonConnectionFailed"};
inline constexpr QLatin1String daemonConnectionSucceeded{"daemonConnectionSucceeded"};
// The daemon accepted the connection but did not answer it (DaemonClientOptions::snapshotSilenceLimit).
inline constexpr QLatin1String daemonConnectionNotAnswering{"daemonConnectionNotAnswering"};
