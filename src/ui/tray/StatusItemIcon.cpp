#include "ui/tray/StatusItemIcon.h"

namespace statusitemicon {

QString name(bool needsAttention, XQVPNConnectionState state, bool tenantAwarenessOnLaunch)
{
    if (needsAttention)
        return QStringLiteral("menuBarNotAssociated");
    switch (state) {
    case XQVPNConnectionState::connecting:
    case XQVPNConnectionState::reconnecting:
        return QStringLiteral("menuBarConnecting");
    case XQVPNConnectionState::connected:
        return QStringLiteral("menuBarConnected");
    case XQVPNConnectionState::disconnected:
        break;
    }
    // Disconnected, and any value outside the four.
    return tenantAwarenessOnLaunch ? QStringLiteral("menuBarDisconnected")
                                   : QStringLiteral("menuBarNotAssociated");
}

} // namespace statusitemicon
