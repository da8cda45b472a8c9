#pragma once

#include "services/mainwindow/MainWindowActions.h"

// The main window's actions over the daemon link and the shared application model.
class KestrovaMainWindowActions : public MainWindowActions
{
public:
    // How a public-address request is made (the service layer in the application); when empty
    // the link is asked and the handler receives the address the link holds now.
    using PublicIpRequest = std::function<void(std::function<void(const QString &)> handler)>;
    explicit KestrovaMainWindowActions(PublicIpRequest publicIpRequest = {});

    std::optional<ZQNetworkItem> currentNetwork() const override;
    XQVPNConnectionState connectionState() const override;
    bool enableAlwaysOn() const override;
    bool isTrustedWiredNetwork() const override;
    bool isForcedUpdateAvailable() const override;
    std::optional<QDateTime> vpnConnectedDateTime() const override;
    std::optional<QString> internalIPAddress() const override;
    std::optional<QString> latestRegionName() const override;
    std::optional<QString> recentUserName() const override;
    QString appVersionText() const override;

    bool autoReconnectInProgress() const override;
    void setAutoReconnectInProgress(bool value) override;
    void setVpnSettingsChangingDisabled(bool value) override;

    void manualConnect(const XQVPNConfig &config) override;
    void manualConnectWithReceipt(const XQVPNConfig &config,
                                  std::function<void(bool answered)> answered) override;
    void manualDisconnect() override;
    void manualDisconnectWithReceipt(std::function<void(Receipt)> receipt) override;
    void connectToAnotherLocation(const XQVPNConfig &config) override;
    void sendAnalytics(const AnalyticsEvent &event) override;
    void refreshPublicIp(std::function<void(const QString &)> handler) override;

private:
    PublicIpRequest m_publicIpRequest;
};
