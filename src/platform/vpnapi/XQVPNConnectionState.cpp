/*
 * Turns raw daemon numbers into tunnel states and states into names, sending both through one
 * range check.
 */
#include "platform/vpnapi/XQVPNConnectionState.h"

QString xqVPNConnectionStateName(XQVPNConnectionState state)
{
    switch (xqVPNConnectionStateFromRaw(static_cast<int>(state))) {
    case XQVPNConnectionState::connecting:
        return QStringLiteral("connecting");
    case XQVPNConnectionState::connected:
        return QStringLiteral("connected");
    case XQVPNConnectionState::reconnecting:
        return QStringLiteral("reconnecting");
    case XQVPNConnectionState::disconnected:
        break;
    }
    return QStringLiteral("disconnected");
}

XQVPNConnectionState xqVPNConnectionStateFromRaw(int raw)
{
    // The enum runs from 0 to 3 without gaps, so the cast below needs only this check; 7 gives
    // disconnected.
    if (raw < 0 || raw > 3)
        return XQVPNConnectionState::disconnected;
    return static_cast<XQVPNConnectionState>(raw);
}
