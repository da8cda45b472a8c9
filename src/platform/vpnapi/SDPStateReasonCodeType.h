#pragma once

#include <QString>

// Why the daemon ended a session. Carried as its raw integer; values without a case of
// their own count as an expired session.
enum class SDPStateReasonCodeType : int {
    ssoReauthHandOff = -3,
    unknown = 0,
    sessionExpired = 1,
    userDeleted = 3,
    networkDeviceDeleted = 4,
    sessionRevoked = 5,
};

QString sdpStateReasonDescription(int rawReason);
inline QString sdpStateReasonDescription(SDPStateReasonCodeType reason)
{
    return sdpStateReasonDescription(static_cast<int>(reason));
}
