#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"

#include <QString>

// The tray icon's image name by the attention mark and the connection state. Disconnected shows
// "menuBarDisconnected" only where the workspace starts tenant awareness on launch; otherwise,
// like the attention mark, "menuBarNotAssociated".
namespace statusitemicon {

QString name(bool needsAttention, XQVPNConnectionState state, bool tenantAwarenessOnLaunch);

} // namespace statusitemicon
