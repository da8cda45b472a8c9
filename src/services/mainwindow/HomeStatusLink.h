#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"
#include "services/notifications/QAUINotificationCategory.h"

#include <QString>

// What the home tab's status reactions read from the daemon and the application model, and what
// they ask of them, beyond the main window's actions. Every read is fresh. Main thread.
class HomeStatusLink
{
public:
    virtual ~HomeStatusLink() = default;

    // --- reads -------------------------------------------------------------------------------
    virtual bool enableWiFiSecurity() const = 0;
    virtual bool wasVPNStartedOnLaunch() const = 0;
    virtual bool isConnectedToVPN() const = 0;
    // The on/off values of the application model's setting items.
    virtual bool connectNotificationsOn() const = 0;
    virtual bool alwaysOnOn() const = 0;
    virtual bool killSwitchOn() const = 0;
    // Always-On of the daemon's pending settings is enforced by the organisation.
    virtual bool isAlwaysOnEnforced() const = 0;
    virtual bool isSWGProtectionActive() const = 0;
    virtual bool isConnectedUnderTrustedNetworkPolicy() const = 0;
    virtual bool isTrustedNetworkPauseAnnounced() const = 0;
    // The chosen protocol as analytics counts it (Automatic 0, OpenVPN 3, WireGuard 2).
    virtual int vpnProtocolAnalyticsValue() const = 0;

    // --- requests ----------------------------------------------------------------------------
    // The application model's connection-state callback, when one is installed.
    virtual void reportConnectionState(XQVPNConnectionState state) = 0;
    virtual void showNotification(const QString &title, const QString &description,
                                  QAUINotificationCategory category) = 0;
    virtual void setAlwaysOnSetting(bool isOn) = 0;
    virtual void applySettingsChanges() = 0;
    // The menus redraw the web gateway's and the trusted network's status.
    virtual void refreshMenusSwgStatus() = 0;
};

// Reads all false and asks nothing: a home tab without a daemon.
class NullHomeStatusLink : public HomeStatusLink
{
public:
    bool enableWiFiSecurity() const override { return false; }
    bool wasVPNStartedOnLaunch() const override { return false; }
    bool isConnectedToVPN() const override { return false; }
    bool connectNotificationsOn() const override { return false; }
    bool alwaysOnOn() const override { return false; }
    bool killSwitchOn() const override { return false; }
    bool isAlwaysOnEnforced() const override { return false; }
    bool isSWGProtectionActive() const override { return false; }
    bool isConnectedUnderTrustedNetworkPolicy() const override { return false; }
    bool isTrustedNetworkPauseAnnounced() const override { return false; }
    int vpnProtocolAnalyticsValue() const override { return 0; }
    void reportConnectionState(XQVPNConnectionState) override {}
    void showNotification(const QString &, const QString &, QAUINotificationCategory) override {}
    void setAlwaysOnSetting(bool) override {}
    void applySettingsChanges() override {}
    void refreshMenusSwgStatus() override {}
};
