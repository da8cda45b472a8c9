#pragma once

#include <QList>

#include <optional>

// The protections the tenant-awareness home tab shows as chips: the standalone trusted network
// and the secure web gateway, in that order; an absent chip stays in the list as none.
struct TenantAwarenessChips
{
    enum class Chip { trustedWiredNetwork, swg };

    struct Facts
    {
        bool connectedUnderStandaloneTrustedNetworkPolicy = false;
        bool swgProtectionActive = false;
    };

    static QList<std::optional<Chip>> options(const Facts &facts);
};
