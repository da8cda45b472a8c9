#pragma once

#include "services/mainwindow/HomeStatusLink.h"

#include <QList>
#include <QStringList>

#include <memory>

// What the home tab's status callbacks read, set by the test; requests are recorded in order.
class FakeHomeStatusLink : public HomeStatusLink
{
public:
    struct Shown
    {
        QString title;
        QString description;
        QAUINotificationCategory category;
    };

    bool wifiSecurity = false;
    bool startedOnLaunch = false;
    bool connectedToVPN = false;
    bool connectNotifications = true;
    bool alwaysOn = false;
    bool killSwitch = false;
    bool alwaysOnEnforced = false;
    bool swgActive = false;
    bool trustedPolicy = false;
    bool pauseAnnounced = false;
    int vpnProtocol = 2;

    QList<XQVPNConnectionState> reportedStates;
    QList<Shown> notifications;
    QStringList calls;
    std::weak_ptr<ZQVPNConnectionStatusUpdatesDelegate> vpnRole;
    std::weak_ptr<XQConnectivityDelegate> connectivityRole;

    bool enableWiFiSecurity() const override { return wifiSecurity; }
    bool wasVPNStartedOnLaunch() const override { return startedOnLaunch; }
    bool isConnectedToVPN() const override { return connectedToVPN; }
    bool connectNotificationsOn() const override { return connectNotifications; }
    bool alwaysOnOn() const override { return alwaysOn; }
    bool killSwitchOn() const override { return killSwitch; }
    bool isAlwaysOnEnforced() const override { return alwaysOnEnforced; }
    bool isSWGProtectionActive() const override { return swgActive; }
    bool isConnectedUnderTrustedNetworkPolicy() const override { return trustedPolicy; }
    bool isTrustedNetworkPauseAnnounced() const override { return pauseAnnounced; }
    int vpnProtocolAnalyticsValue() const override { return vpnProtocol; }

    void reportConnectionState(XQVPNConnectionState state) override { reportedStates << state; }
    void showNotification(const QString &title, const QString &description,
                          QAUINotificationCategory category) override
    {
        notifications << Shown{title, description, category};
    }
    void setAlwaysOnSetting(bool isOn) override { calls << QStringLiteral("setAlwaysOn %1").arg(isOn); }
    void applySettingsChanges() override { calls << QStringLiteral("applySettingsChanges"); }
    void refreshMenusSwgStatus() override { calls << QStringLiteral("refreshMenusSwgStatus"); }
    void takeVpnStatusRole(const std::shared_ptr<ZQVPNConnectionStatusUpdatesDelegate> &delegate) override
    {
        vpnRole = delegate;
    }
    void takeConnectivityRole(const std::shared_ptr<XQConnectivityDelegate> &delegate) override
    {
        connectivityRole = delegate;
    }
};
