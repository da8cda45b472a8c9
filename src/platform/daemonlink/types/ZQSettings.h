#pragma once

#include "platform/daemonlink/types/ZQSettingItems.h"

#include <QJsonObject>

// Positions of the network settings that setNetworkSetting(item:isOn:) changes.
enum class ZQSettingsNetworkItem : int {
    alwaysOn = 0,
    killSwitch = 1,
    wifiSecurity = 2,
    trustedNetworks = 3,
};

// Positions of the general settings that setGeneralSetting(item:isOn:) changes.
enum class ZQSettingsGeneralItem : int {
    connectOnLaunch = 0,
    notifications = 1,
    securityNotifications = 2,
    autoUpdate = 3,
    crashReport = 4,
    gatewayDNS = 5,
};

struct ZQSignOutOnIdleConfig
{
    bool signOutOnIdleEnabled = false;
    int idleTimeoutMinutes = 0;

    QJsonObject toJson() const;
    static ZQSignOutOnIdleConfig fromJson(const QJsonObject &json);
    friend bool operator==(const ZQSignOutOnIdleConfig &, const ZQSignOutOnIdleConfig &) = default;
};

// Location rules of the organisation.
struct ZQLocationPolicy
{
    bool isPublicLocationsAllowed = true;

    QJsonObject toJson() const;
    static ZQLocationPolicy fromJson(const QJsonObject &json);
    friend bool operator==(const ZQLocationPolicy &, const ZQLocationPolicy &) = default;
};

// The daemon's settings record. The link keeps two: the applied settings and the pending
// (edited, not yet applied) ones.
struct ZQSettings
{
    ZQSettingStringItem vpnProtocol{QStringLiteral("automatic")}; // protocol name
    // Network items
    ZQSettingBoolItem alwaysOn;
    ZQSettingBoolItem automaticWifiSecurity;
    ZQSettingBoolItem trustedWifiStatus;
    ZQSettingBoolItem killSwitch;
    ZQSettingNetworksItem trustedWifiList;
    bool isTrustedNetworksLocked = false; // the user may not edit the trusted list
    ZQSettingBoolItem wiredTrustedNetworksEnabled;
    ZQSettingWiredNetworksItem wiredTrustedNetworksList;
    // General items
    ZQSettingBoolItem connectOnLaunch;
    ZQSettingBoolItem showNotifications{true}; // also the connect/disconnect notifications switch
    ZQSettingBoolItem showIASecurityNotifications{true};
    ZQSettingBoolItem autoUpdate{true};
    ZQSettingBoolItem crashReport;
    ZQSettingBoolItem forcedUpdate;
    ZQSettingBoolItem stubDNSLeak; // "Use VPN Interface DNS"
    ZQSettingBoolItem disableSignOut;
    ZQSettingBoolItem hideResetAgent; // hides the reset-agent controls
    ZQLocationPolicy locationPolicy;
    ZQSignOutOnIdleConfig signOutOnIdleConfig;

    // The item behind a network or general position; null for a position without one.
    ZQSettingBoolItem *networkItem(ZQSettingsNetworkItem item);
    const ZQSettingBoolItem *networkItem(ZQSettingsNetworkItem item) const;
    ZQSettingBoolItem *generalItem(ZQSettingsGeneralItem item);
    const ZQSettingBoolItem *generalItem(ZQSettingsGeneralItem item) const;

    QJsonObject toJson() const;
    static ZQSettings fromJson(const QJsonObject &json);
    friend bool operator==(const ZQSettings &, const ZQSettings &) = default;
};
