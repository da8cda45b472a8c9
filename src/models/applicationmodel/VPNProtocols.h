#pragma once

#include "platform/vpnapi/XQVPNProtocol.h"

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
