#pragma once

#include <QString>

#include <optional>

// Tunnel protocol numbers as the daemon uses them.
enum class XQVPNProtocol : int {
    automatic = 1,
    openVPN = 2,
    wireGuard = 6,
};

// 1, 2 and 6 map to their case; any other number counts as automatic.
XQVPNProtocol xqVPNProtocolFromRaw(int raw);
// Accepts "automatic"/"auto", "openvpn", "wireguard" in any letter case; none otherwise.
std::optional<XQVPNProtocol> xqVPNProtocolFromRawName(const QString &name);
// "Automatic", "OpenVPN", "Wireguard".
QString xqVPNProtocolName(XQVPNProtocol protocol);
