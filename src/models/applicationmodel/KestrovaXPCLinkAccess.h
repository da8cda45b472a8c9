/*
 * Lets code written against the DaemonLinkAccess interface reach the daemon link of the process.
 * The class adds no fields, so an instance brings no state beyond that of its base. Queries return
 * their value directly, while the protocol change and the agent reset take a completion function
 * for their outcome.
 */
#pragma once

#include "models/applicationmodel/DaemonLinkAccess.h"

// DaemonLinkAccess over the process-wide daemon link.
class KestrovaXPCLinkAccess : public DaemonLinkAccess
{
public:
    bool isForcedUpdateAvailable() const override;
    std::shared_ptr<ZQSettings> settings() const override;
    std::shared_ptr<ZQSettings> unappliedSettings() const override;
    std::shared_ptr<ZQNetworksModel> networks() const override;
    // The optional can be empty, so callers test it before using the network.
    std::optional<ZQNetworkItem> currentNetwork() const override;
    void setCurrentNetwork(const std::optional<ZQNetworkItem> &network) override;
    std::optional<ZQNetworkItem> currentAutomaticNetwork() const override;
    void setUseAutomaticNetwork(bool useAutomaticNetwork) override;
    ZQAppConfig appConfig() const override;
    bool enableAlwaysON() const override;
    bool isConnectedToVPN() const override;
    void changeVPNProtocol(XQVPNProtocol protocol, std::function<void()> completion) override;
    void sendAnalytics(const AnalyticsEvent &event) override;
    void resetAgent(const QVariantMap &appProcessInfo, bool quitDaemon,
                    std::function<void(ServiceTerminationValidationResult)> completion) override;
    void setSettingsDelegate(const std::shared_ptr<ZQSettingsDelegate> &delegate) override;
    void setPublicIpInfoDelegate(const std::shared_ptr<ZQPublicIpInfoServiceDelegate> &delegate) override;
    void refreshPublicIpInfo() override;
};
