/*
 * Declares the concrete UpdateDaemonLink that UpdateService creates when its environment brings no
 * link of its own, so the service's questions about the offer, its install request and its
 * analytics events then go through this class.
 */
#pragma once

#include "services/updateservice/UpdateDaemonLink.h"

// Over KestrovaXPC.
class KestrovaUpdateDaemonLink : public UpdateDaemonLink
{
public:
    bool isSilentUpdateAvailable() const override;
    bool isConnectedToVPN() const override;
    bool isWebGatewayEnabled() const override;
    ZQAppConfig appConfig() const override;
    std::optional<QString> expectedPackageSha256() const override;
    std::optional<DowngradePrepareStatus> validateDowngradeTarget(const QString &target) const override;
    QString minDowngradeTargetVersion() const override;
    void prepareToInstallAppAutoUpdate(std::function<void(bool accepted)> onCompleted) override;
    void sendAnalytics(const AnalyticsEvent &event) override;
};
