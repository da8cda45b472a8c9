#include "ui/mainwindow/tenantawareness/TenantAwarenessChips.h"

QList<std::optional<TenantAwarenessChips::Chip>> TenantAwarenessChips::options(const Facts &facts)
{
    return {facts.connectedUnderStandaloneTrustedNetworkPolicy
                ? std::optional<Chip>(Chip::trustedWiredNetwork)
                : std::nullopt,
            facts.swgProtectionActive ? std::optional<Chip>(Chip::swg) : std::nullopt};
}
