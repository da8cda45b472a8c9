/*
 * Maps a raw reason number to English text.
 */
#include "platform/vpnapi/SDPStateReasonCodeType.h"

QString sdpStateReasonDescription(int rawReason)
{
    switch (rawReason) {
    case -3:
        return QStringLiteral("SSO re-authentication hand-off");
    case 3:
        return QStringLiteral("User deleted");
    case 4:
        return QStringLiteral("Network device deleted");
    case 5:
        return QStringLiteral("Session revoked");
    default:
        // Keeps the number visible, so 1 gives "Session expired (1)" and an unlisted 42 gives
        // "Session expired (42)".
        return QStringLiteral("Session expired (%1)").arg(rawReason);
    }
}
