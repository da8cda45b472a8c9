#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/Outcomes.h"
#include "platform/daemonlink/types/ZQAppConfig.h"

#include <functional>
#include <optional>

// What the update service needs of the daemon.
class UpdateDaemonLink
{
public:
    virtual ~UpdateDaemonLink() = default;

    virtual bool isSilentUpdateAvailable() const = 0;
    virtual bool isConnectedToVPN() const = 0;
    // The web gateway's enabled flag.
    virtual bool isWebGatewayEnabled() const = 0;
    virtual ZQAppConfig appConfig() const = 0;
    // SHA-256 (hex) of the package when the configuration gives one.
    virtual std::optional<QString> expectedPackageSha256() const = 0;
    // None when a downgrade to the target is allowed.
    virtual std::optional<DowngradePrepareStatus> validateDowngradeTarget(const QString &target) const = 0;
    virtual QString minDowngradeTargetVersion() const = 0;
    // accepted: the daemon takes the downloaded package for installation. Any thread.
    virtual void prepareToInstallAppAutoUpdate(std::function<void(bool accepted)> onCompleted) = 0;
    virtual void sendAnalytics(const AnalyticsEvent &event) = 0;
};
