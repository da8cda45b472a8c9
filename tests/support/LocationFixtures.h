#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"

// A location with the fields the locations lists read; a region gives it a VPN configuration.
inline ZQNetworkItem makeLocation(const QString &id, const QString &name, bool isPrivate,
                                  const QString &region = {})
{
    ZQNetworkItem n;
    n.id = id;
    n.name = name;
    n.isPrivate = isPrivate;
    if (!region.isEmpty()) {
        n.vpnConfig = XQVPNConfig();
        n.vpnConfig->gatewayLocation = region;
    }
    return n;
}
