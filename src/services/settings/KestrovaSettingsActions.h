/*
 * Puts the settings page's interface into concrete form by overriding every pure virtual of
 * SettingsActions. The reads are const and return their value at once, while most requests hand
 * their result to a completion. The object's own data is the pair of callables given to the
 * constructor, so settings and connection state are not cached in members here.
 */
#pragma once

#include "services/settings/SettingsActions.h"

// The settings page's actions over the daemon link and the shared application model.
class KestrovaSettingsActions : public SettingsActions
{
public:
    // How the application model's settings lock is read and how the version check runs (the
    // service layer's); false when empty.
    explicit KestrovaSettingsActions(std::function<bool()> vpnSettingsChangingDisabled = {},
                                     std::function<bool()> checkForNewVersion = {});

    std::shared_ptr<const ZQSettings> settings() const override;
    std::shared_ptr<const ZQSettings> unappliedSettings() const override;
    XQVPNConnectionState connectionState() const override;
    bool enableAlwaysOn() const override;
    bool enableKillSwitch() const override;
    bool vpnSettingsChangingDisabled() const override;
    XQVPNProtocol currentVPNProtocol() const override;
    std::optional<bool> isLimitedNetwork() const override;
    bool isConnectedToVPN() const override;
    bool isExtensiveLogsCollectionEnabled() const override;

    void setNetworkSetting(ZQSettingsNetworkItem item, bool isOn, Completion completion) override;
    void updateTrustedNetworks(const QList<ZQWiFiNetwork> &networks, Completion completion) override;
    void currentWiFiSSID(std::function<void(std::optional<QString>)> completion) override;
    void sendAnalytics(const AnalyticsEvent &event) override;
    void changeVPNProtocol(XQVPNProtocol protocol, Completion completion) override;
    void setGeneralSetting(ZQSettingsGeneralItem item, bool isOn, Completion completion) override;
    void setExtensiveLogsCollectionEnabled(bool enabled, std::function<void(bool)> completion) override;
    void setupLocale(const QString &code) override;
    bool checkForNewVersion() override;

private:
    // Both callables may be empty, and calling an empty std::function throws
    // std::bad_function_call, so test them before each call. They live as long as this object, so
    // whatever they capture by reference must outlive it.
    std::function<bool()> m_vpnSettingsChangingDisabled;
    std::function<bool()> m_checkForNewVersion;
};
