#pragma once

#include "platform/vpnapi/XQVPNProtocol.h"

#include <QList>
#include <QString>

#include <optional>

// The tunnel protocol the user chooses in the settings.
enum class VPNProtocols { automatic, openVPN, wireguard };

// The daemon's number for the choice: Automatic 1, OpenVPN 2, WireGuard 6.
constexpr XQVPNProtocol xpcProtocolValue(VPNProtocols protocol)
{
    switch (protocol) {
    case VPNProtocols::openVPN:
        return XQVPNProtocol::openVPN;
    case VPNProtocols::wireguard:
        return XQVPNProtocol::wireGuard;
    case VPNProtocols::automatic:
        break;
    }
    return XQVPNProtocol::automatic;
}

// The number sent with analytics events: Automatic 0, OpenVPN 3, WireGuard 2 (not the daemon's).
constexpr int analyticsValue(VPNProtocols protocol)
{
    switch (protocol) {
    case VPNProtocols::openVPN:
        return 3;
    case VPNProtocols::wireguard:
        return 2;
    case VPNProtocols::automatic:
        break;
    }
    return 0;
}

// The daemon's number back to the choice: 2 OpenVPN, 6 WireGuard, anything else Automatic.
constexpr VPNProtocols vpnProtocolFromXpc(XQVPNProtocol protocol)
{
    switch (protocol) {
    case XQVPNProtocol::openVPN:
        return VPNProtocols::openVPN;
    case XQVPNProtocol::wireGuard:
        return VPNProtocols::wireguard;
    case XQVPNProtocol::automatic:
        break;
    }
    return VPNProtocols::automatic;
}

namespace VPNProtocolTexts {

// " Automatic", " OpenVPN", " WireGuard" (with the leading blank).
QString rawValue(VPNProtocols protocol);
// Exactly one of the three raw values; none otherwise.
std::optional<VPNProtocols> fromRawValue(const QString &rawValue);
// The localized display title and description.
QString title(VPNProtocols protocol);
QString descriptionText(VPNProtocols protocol);
// The choices in display order: Automatic, WireGuard, OpenVPN.
const QList<VPNProtocols> &allProtocols();

} // namespace VPNProtocolTexts

// The protocol in use: the daemon's number when it names OpenVPN or WireGuard, otherwise the
// protocol name of the daemon's settings ("openvpn", "wireguard", any letter case), else Automatic.
VPNProtocols currentVPNProtocol(XQVPNProtocol daemonProtocol, const QString &settingsProtocolName);
// The same, read from the daemon link.
VPNProtocols currentVPNProtocol();
