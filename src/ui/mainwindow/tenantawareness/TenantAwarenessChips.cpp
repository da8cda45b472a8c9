/*
 * Gives each fact a fixed place in the list, trusted wired network first, so a false fact shifts
 * nothing.
 */
#include "ui/mainwindow/tenantawareness/TenantAwarenessChips.h"

ConnectionOptionChips TenantAwarenessChips::options(const Facts &facts)
{
    return {ConnectionOptionChip::when(ConnectionOptionChipsType::trustedWiredNetwork,
                                       facts.connectedUnderStandaloneTrustedNetworkPolicy),
            ConnectionOptionChip::when(ConnectionOptionChipsType::swg, facts.swgProtectionActive)};
}
