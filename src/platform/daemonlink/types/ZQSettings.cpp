#include "platform/daemonlink/types/ZQSettings.h"

#include "platform/vpnapi/JsonFields.h"

using namespace jsonfields;

QJsonObject ZQSignOutOnIdleConfig::toJson() const
{
    return QJsonObject{{QStringLiteral("signOutOnIdleEnabled"), signOutOnIdleEnabled},
                       {QStringLiteral("idleTimeoutMinutes"), idleTimeoutMinutes}};
}

ZQSignOutOnIdleConfig ZQSignOutOnIdleConfig::fromJson(const QJsonObject &json)
{
    return {readBool(json, u"signOutOnIdleEnabled"), readInt(json, u"idleTimeoutMinutes")};
}

QJsonObject ZQLocationPolicy::toJson() const
{
    return QJsonObject{{QStringLiteral("isPublicLocationsAllowed"), isPublicLocationsAllowed}};
}

ZQLocationPolicy ZQLocationPolicy::fromJson(const QJsonObject &json)
{
    return {readBool(json, u"isPublicLocationsAllowed", true)};
}

ZQSettingBoolItem *ZQSettings::networkItem(ZQSettingsNetworkItem item)
{
    return const_cast<ZQSettingBoolItem *>(std::as_const(*this).networkItem(item));
}

const ZQSettingBoolItem *ZQSettings::networkItem(ZQSettingsNetworkItem item) const
{
    switch (item) {
    case ZQSettingsNetworkItem::alwaysOn: return &alwaysOn;
    case ZQSettingsNetworkItem::killSwitch: return &killSwitch;
    case ZQSettingsNetworkItem::wifiSecurity: return &automaticWifiSecurity;
    case ZQSettingsNetworkItem::trustedNetworks: return &trustedWifiStatus;
    }
    return nullptr;
}

ZQSettingBoolItem *ZQSettings::generalItem(ZQSettingsGeneralItem item)
{
    return const_cast<ZQSettingBoolItem *>(std::as_const(*this).generalItem(item));
}

const ZQSettingBoolItem *ZQSettings::generalItem(ZQSettingsGeneralItem item) const
{
    switch (item) {
    case ZQSettingsGeneralItem::connectOnLaunch: return &connectOnLaunch;
    case ZQSettingsGeneralItem::notifications: return &showNotifications;
    case ZQSettingsGeneralItem::securityNotifications: return &showIASecurityNotifications;
    case ZQSettingsGeneralItem::autoUpdate: return &autoUpdate;
    case ZQSettingsGeneralItem::crashReport: return &crashReport;
    case ZQSettingsGeneralItem::gatewayDNS: return &stubDNSLeak;
    }
    return nullptr;
}

QJsonObject ZQSettings::toJson() const
{
    QJsonObject o;
    o.insert(u"vpnProtocol", vpnProtocol.toJson());
    o.insert(u"alwaysOn", alwaysOn.toJson());
    o.insert(u"automaticWifiSecurity", automaticWifiSecurity.toJson());
    o.insert(u"trustedWifiStatus", trustedWifiStatus.toJson());
    o.insert(u"killSwitch", killSwitch.toJson());
    o.insert(u"trustedWifiList", trustedWifiList.toJson());
    o.insert(u"isTrustedNetworksLocked", isTrustedNetworksLocked);
    o.insert(u"wiredTrustedNetworksEnabled", wiredTrustedNetworksEnabled.toJson());
    o.insert(u"wiredTrustedNetworksList", wiredTrustedNetworksList.toJson());
    o.insert(u"connectOnLaunch", connectOnLaunch.toJson());
    o.insert(u"showNotifications", showNotifications.toJson());
    o.insert(u"showIASecurityNotifications", showIASecurityNotifications.toJson());
    o.insert(u"autoUpdate", autoUpdate.toJson());
    o.insert(u"crashReport", crashReport.toJson());
    o.insert(u"forcedUpdate", forcedUpdate.toJson());
    o.insert(u"stubDNSLeak", stubDNSLeak.toJson());
    o.insert(u"disableSignOut", disableSignOut.toJson());
    o.insert(u"hideResetAgent", hideResetAgent.toJson());
    o.insert(u"locationPolicy", locationPolicy.toJson());
    o.insert(u"signOutOnIdleConfig", signOutOnIdleConfig.toJson());
    return o;
}

ZQSettings ZQSettings::fromJson(const QJsonObject &json)
{
    ZQSettings s;
    // A missing item keeps its default; a present one is read whole.
    auto boolItem = [&json](QStringView key, ZQSettingBoolItem &item) {
        if (json.value(key).isObject()) {
            const QJsonObject o = json.value(key).toObject();
            item = ZQSettingBoolItem(readBool(o, u"value", item.value), readBool(o, u"enforced"));
        }
    };
    if (json.value(u"vpnProtocol").isObject())
        s.vpnProtocol = readObject<ZQSettingStringItem>(json, u"vpnProtocol");
    boolItem(u"alwaysOn", s.alwaysOn);
    boolItem(u"automaticWifiSecurity", s.automaticWifiSecurity);
    boolItem(u"trustedWifiStatus", s.trustedWifiStatus);
    boolItem(u"killSwitch", s.killSwitch);
    s.trustedWifiList = readObject<ZQSettingNetworksItem>(json, u"trustedWifiList");
    s.isTrustedNetworksLocked = readBool(json, u"isTrustedNetworksLocked");
    boolItem(u"wiredTrustedNetworksEnabled", s.wiredTrustedNetworksEnabled);
    s.wiredTrustedNetworksList = readObject<ZQSettingWiredNetworksItem>(json, u"wiredTrustedNetworksList");
    boolItem(u"connectOnLaunch", s.connectOnLaunch);
    boolItem(u"showNotifications", s.showNotifications);
    boolItem(u"showIASecurityNotifications", s.showIASecurityNotifications);
    boolItem(u"autoUpdate", s.autoUpdate);
    boolItem(u"crashReport", s.crashReport);
    boolItem(u"forcedUpdate", s.forcedUpdate);
    boolItem(u"stubDNSLeak", s.stubDNSLeak);
    boolItem(u"disableSignOut", s.disableSignOut);
    boolItem(u"hideResetAgent", s.hideResetAgent);
    s.locationPolicy = readObject<ZQLocationPolicy>(json, u"locationPolicy");
    s.signOutOnIdleConfig = readObject<ZQSignOutOnIdleConfig>(json, u"signOutOnIdleConfig");
    return s;
}
