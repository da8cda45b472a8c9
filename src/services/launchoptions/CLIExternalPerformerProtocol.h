#pragma once

#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "platform/vpnapi/XQEnvironment.h"

#include <QString>

#include <optional>

// The daemon requests the launch options need.
class CLIExternalPerformerProtocol
{
public:
    virtual ~CLIExternalPerformerProtocol() = default;

    // The environment of the daemon link's recent endpoint configuration.
    virtual std::optional<XQEnvironment> recentEnvironment() const = 0;
    virtual void setCustomMTU(const QString &mtu) = 0;
    // Sets the configuration and has the daemon keep it.
    virtual void setup(const ZQEndpointConfig &config) = 0;
};
