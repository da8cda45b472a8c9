/*
 * Chooses the tray picture in steps: name() turns the attention mark and connection state into an
 * image name, look() reads such a name back together with the reason for it, and picture() gives
 * the image to draw. The functions keep no state and share only the name strings.
 */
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

Look look(const QString &name, bool showsAttention, bool signedIn)
{
    if (showsAttention)
        return Look::attention;
    // These literals must match what name() returns; a name spelled differently falls through to
    // the sign-in test.
    if (name == QLatin1String("menuBarConnected"))
        return Look::connected;
    if (name == QLatin1String("menuBarConnecting"))
        return Look::connecting;
    // A signed-in "menuBarNotAssociated" without the mark becomes Look::disconnected, which
    // picture() draws as "menuBarDisconnected".
    return signedIn ? Look::disconnected : Look::signedOut;
}

QString picture(Look look)
{
    switch (look) {
    case Look::signedOut:
        return QStringLiteral("menuBarSignedOut");
    case Look::disconnected:
        return QStringLiteral("menuBarDisconnected");
    case Look::connecting:
        return QStringLiteral("menuBarConnecting");
    case Look::connected:
        return QStringLiteral("menuBarConnected");
    case Look::attention:
        break;
    }
    return QStringLiteral("menuBarNotAssociated");
}

} // namespace statusitemicon
