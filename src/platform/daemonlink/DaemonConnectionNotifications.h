#pragma once

#include <QLatin1String>

// In-process notifications about the link to the daemon, posted on
// NotificationCenter::defaultCenter() without user info unless said otherwise.
inline constexpr QLatin1String daemonConnectionRetrying{"daemonConnectionRetrying"};
inline constexpr QLatin1String daemonConnectionFailed{"daemonConnectionFailed"};
inline constexpr QLatin1String daemonConnectionSucceeded{"daemonConnectionSucceeded"};
// The daemon accepted the connection but did not answer it (DaemonClientOptions::snapshotSilenceLimit).
inline constexpr QLatin1String daemonConnectionNotAnswering{"daemonConnectionNotAnswering"};
// The daemon sent a message larger than the link reads (wire::kMaxFrameSize), and the connection
// was closed; user info "bytes": the size its header named.
inline constexpr QLatin1String daemonAnswerTooLarge{"daemonAnswerTooLarge"};
