/*
 * Passes each call to the static functions of the daemon link and keeps no state.
 */
#include "services/launchoptions/CLIExternalPerformer.h"

#include "platform/daemonlink/KestrovaXPC.h"

std::optional<XQEnvironment> CLIExternalPerformer::recentEnvironment() const
{
    // Without a recent configuration the caller gets no value, not a default environment.
    if (const auto config = KestrovaXPC::recentEndpointConfig())
        return config->environment;
    return std::nullopt;
}

void CLIExternalPerformer::setCustomMTU(const QString &mtu)
{
    KestrovaXPC::setCustomMTU(mtu);
}

void CLIExternalPerformer::setup(const ZQEndpointConfig &config)
{
    KestrovaXPC::setupWithConfig(config, true);
}
