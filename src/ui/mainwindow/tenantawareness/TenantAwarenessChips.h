#pragma once

#include "ui/mainwindow/home/chips/ConnectionOptionChipsType.h"

// The protections the tenant-awareness home tab shows in the shared chip row: the standalone
// trusted network and the secure web gateway, in that order; an absent chip stays in the list as
// none.
struct TenantAwarenessChips
{
    struct Facts
    {
        bool connectedUnderStandaloneTrustedNetworkPolicy = false;
        bool swgProtectionActive = false;
    };

    static ConnectionOptionChips options(const Facts &facts);
};
