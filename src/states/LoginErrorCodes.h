#pragma once

#include "platform/daemonlink/types/ZQError.h"

#include <QLatin1String>

// One meaning per login error code (docs/daemon-protocol.md, "Login error codes"). Daemon codes and the codes
// this application raises itself for an unusable callback URL (ZQError::ErrorType 4 to 7) live in separate
// domains, so that a refused callback URL is never read as a daemon report.
namespace LoginErrorCodes {

// Domain of the errors raised for a login callback URL that cannot be used.
inline constexpr QLatin1String callbackURLErrorDomain{"com.kestrova.callback-url"};

// Daemon codes.
inline constexpr int sessionRenewalFailed = 5; // extended authentication failed while signed in
inline constexpr int ssoLoginFailed = 44;      // single sign-on failed for good
inline constexpr int ssoRefreshRequired = 45;  // single sign-on failed; a forced token refresh may cure it
inline constexpr int loginPostureCheckFailed = 46; // the device-posture check refused the login

// True when the error was reported by the daemon (not raised for a callback URL).
inline bool isDaemonError(const ZQError &error)
{
    return error.errorDomain != callbackURLErrorDomain;
}

inline bool isDaemonCode(const ZQError &error, int code)
{
    return error.code == code && isDaemonError(error);
}

} // namespace LoginErrorCodes
