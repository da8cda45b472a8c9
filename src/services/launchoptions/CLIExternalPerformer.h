/*
 * Declares a stateless adapter, so code written against the protocol reaches the daemon without
 * naming the link itself.
 */
#pragma once

#include "services/launchoptions/CLIExternalPerformerProtocol.h"

// Forwards to the daemon link.
class CLIExternalPerformer : public CLIExternalPerformerProtocol
{
public:
    std::optional<XQEnvironment> recentEnvironment() const override;
    void setCustomMTU(const QString &mtu) override;
    void setup(const ZQEndpointConfig &config) override;
};
