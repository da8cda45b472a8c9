/*
 * Declares an implementation with no data members, so an instance has no state to keep in step and
 * two instances answer alike. The const reads go to their source on each call.
 */
#pragma once

#include "services/mainwindow/HomeStatusLink.h"

// The home tab's status link over the daemon link, the shared application model, the notifier and
// the service layer.
class KestrovaHomeStatusLink : public HomeStatusLink
{
public:
    bool enableWiFiSecurity() const override;
    bool wasVPNStartedOnLaunch() const override;
    bool isConnectedToVPN() const override;
    bool connectNotificationsOn() const override;
    bool alwaysOnOn() const override;
    bool killSwitchOn() const override;
    bool isAlwaysOnEnforced() const override;
    bool isSWGProtectionActive() const override;
    bool isConnectedUnderTrustedNetworkPolicy() const override;
    bool isTrustedNetworkPauseAnnounced() const override;
    int vpnProtocolAnalyticsValue() const override;

    // Takes effect only while the application model has a connection-state callback installed.
    void reportConnectionState(XQVPNConnectionState state) override;
    void showNotification(const QString &title, const QString &description,
                          QAUINotificationCategory category) override;
    // Does not apply the change; follow it with applySettingsChanges.
    void setAlwaysOnSetting(bool isOn) override;
    void applySettingsChanges() override;
    void refreshMenusSwgStatus() override;
};
