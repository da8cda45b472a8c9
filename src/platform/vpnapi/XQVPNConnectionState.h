#pragma once

#include <QString>

// Tunnel state as the daemon reports it; the numbers travel on the wire.
enum class XQVPNConnectionState : int {
    disconnected = 0,
    connecting = 1,
    connected = 2,
    reconnecting = 3,
};

// "disconnected", "connecting", "connected", "reconnecting"; unknown numbers read "disconnected".
QString xqVPNConnectionStateName(XQVPNConnectionState state);
// Any number outside 0..3 is treated as disconnected.
XQVPNConnectionState xqVPNConnectionStateFromRaw(int raw);
