#pragma once

#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/daemonlink/types/ZQExtendedAuthResult.h"

#include <optional>

// What the callback URL handler needs from the daemon link.
class LoginCallbackDaemonLink
{
public:
    virtual ~LoginCallbackDaemonLink() = default;

    virtual std::optional<ZQEndpointConfig> recentEndpointConfig() const = 0;
    virtual bool isLoggedIn() const = 0;
    virtual void setupWithConfig(const ZQEndpointConfig &config, bool saveConfig) = 0;
    virtual void externalAuthSuccess(const ZQExtendedAuthResult &authData) = 0;
    // Hands the failure to the link's login delegate; dropped when there is none.
    virtual void reportExtendedAuthFailure(const ZQError &error) = 0;
};

// The real link (KestrovaXPC).
class KestrovaLoginCallbackDaemonLink : public LoginCallbackDaemonLink
{
public:
    std::optional<ZQEndpointConfig> recentEndpointConfig() const override;
    bool isLoggedIn() const override;
    void setupWithConfig(const ZQEndpointConfig &config, bool saveConfig) override;
    void externalAuthSuccess(const ZQExtendedAuthResult &authData) override;
    void reportExtendedAuthFailure(const ZQError &error) override;
};
