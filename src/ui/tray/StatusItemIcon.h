#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"

#include <QString>

// The tray icon's image name by the attention mark and the connection state. Disconnected shows
// "menuBarDisconnected" only where the workspace starts tenant awareness on launch; otherwise,
// like the attention mark, "menuBarNotAssociated".
namespace statusitemicon {

QString name(bool needsAttention, XQVPNConnectionState state, bool tenantAwarenessOnLaunch);

// What the icon tells the user. "menuBarNotAssociated" stands for the attention mark, for nobody
// signed in and for a signed-in tray that is not connected alike; it is drawn for the reason it
// was chosen, so the five differ on the panel.
enum class Look { signedOut, disconnected, connecting, connected, attention };

Look look(const QString &name, bool showsAttention, bool signedIn);
// The picture drawn for a look.
QString picture(Look look);

} // namespace statusitemicon
