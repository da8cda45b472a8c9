/*
 * Holds the lookup tables and texts behind the command line's settings: which keys name a setting,
 * which daemon item it reads, and how a value or verdict is printed. A typed key is normalised,
 * then compared with the keys of each setting in list order; the setting found leads to its item
 * in a ZQSettings, and cliDescription turns that item into text by its kind. A new setting needs
 * an entry in three places here: itemInfo, allSettingItemsCLI and settingItemCLIItem. Apart from
 * two tables built in code, nothing is stored between calls.
 */
#include "appcli/commands/CLISettingsItems.h"

#include "shared/StringExtensions.h"

#include <array>

namespace {

// One row of the key table. Keys left out of an initialiser become null, and settingItemCLIKeys
// skips them; a fourth key needs a larger array.
struct ItemInfo
{
    const char *displayName;
    std::array<const char *, 3> keys; // unused places stay null
};

// Keys must be written in normalised form, lower case and without blanks, because the lookup
// normalises just the typed key and then compares exactly. The switch has no default, so a
// compiler that checks enum switches can point out a setting without a row.
ItemInfo itemInfo(SettingItemCLI item)
{
    using S = SettingItemCLI;
    switch (item) {
    case S::vpnProtocol:
        return {"Protocol", {"protocol", "vpnprotocol"}};
    case S::alwaysOn:
        return {"Always ON", {"alwayson"}};
    case S::automaticWifiSecurity:
        return {"Automatic Wifi Security", {"automaticwifisecurity", "wifisecurity"}};
    case S::trustedWifiStatus:
        return {"Trusted WiFi Status", {"trustedwifi", "trustedwifistatus"}};
    case S::trustedWifiList:
        return {"Trusted WiFi List", {"trustedwifilist"}};
    case S::killSwitch:
        return {"Kill Switch", {"killswitch"}};
    case S::connectOnLaunch:
        return {"Connect On Launch", {"connectonlaunch"}};
    case S::showNotifications:
        return {"Enable Notifications", {"shownotifications", "notifications"}};
    case S::showIASecurity:
        return {"IA Security Notifications", {"iasecuritynotifications", "iasecurity"}};
    case S::autoUpdate:
        return {"Auto Update", {"autoupdate", "silentupdate"}};
    case S::crashReport:
        return {"Crash Report", {"crashreport"}};
    case S::forcedUpdate:
        return {"Forced Update", {"forcedupdate"}};
    case S::stubDNSLeak:
        return {"Use VPN Interface DNS", {"stubdnsleak", "vpninterfacedns", "usevpninterfacedns"}};
    case S::disableSignOut:
        return {"Disable Sign Out", {"disablesignout"}};
    case S::wiredTrustedNetworksEnabled:
        return {"Trusted Wired Networks Status", {"wiredtrustednetworksstatus", "twnstatus"}};
    case S::wiredTrustedNetworksList:
        return {"Trusted Wired Networks List", {"wiredtrustednetworkslist", "twnlist"}};
    }
    // Reached for a value outside the enum: an empty name and no keys, so no typed key can lead
    // here.
    return {"", {}};
}

// Two names Home and Office give "Home", "Office" with the quotes printed. Quotes inside a name
// are not escaped, so the text is for display and cannot be split back reliably.
QString quotedList(const QStringList &names)
{
    if (names.isEmpty())
        return QStringLiteral("none");
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    return quoted.join(QStringLiteral(", "));
}

} // namespace

// Built once on first use and then shared by reference. The list is kept by hand: a setting added
// to the enum but not here is never found by settingItemCLIFromKey.
const QList<SettingItemCLI> &allSettingItemsCLI()
{
    using S = SettingItemCLI;
    static const QList<SettingItemCLI> all{
        S::vpnProtocol,
        S::alwaysOn,
        S::automaticWifiSecurity,
        S::trustedWifiStatus,
        S::trustedWifiList,
        S::killSwitch,
        S::connectOnLaunch,
        S::showNotifications,
        S::showIASecurity,
        S::autoUpdate,
        S::crashReport,
        S::forcedUpdate,
        S::stubDNSLeak,
        S::disableSignOut,
        S::wiredTrustedNetworksEnabled,
        S::wiredTrustedNetworksList,
    };
    return all;
}

QString settingItemCLIDisplayName(SettingItemCLI item)
{
    return QString::fromLatin1(itemInfo(item).displayName);
}

QStringList settingItemCLIKeys(SettingItemCLI item)
{
    QStringList keys;
    for (const char *key : itemInfo(item).keys) {
        if (key)
            keys.append(QString::fromLatin1(key));
    }
    return keys;
}

// Removes the space character alone; tabs, hyphens and underscores stay and keep a key from
// matching. "Always ON" becomes "alwayson".
QString normalisedSettingKey(const QString &key)
{
    QString result = key;
    result.remove(QLatin1Char(' '));
    return result.toLower();
}

// "Use VPN Interface DNS" becomes "usevpninterfacedns", the third key of stubDNSLeak. An empty or
// unknown key gives nullopt, since no row holds an empty key.
std::optional<SettingItemCLI> settingItemCLIFromKey(const QString &key)
{
    const QString normalised = normalisedSettingKey(key);
    for (SettingItemCLI item : allSettingItemsCLI()) {
        if (settingItemCLIKeys(item).contains(normalised))
            return item;
    }
    return std::nullopt;
}

// The result refers into `settings`, so it must not outlive that object; do not pass a temporary
// and keep the reference.
const ZQSettingItemProtocol &settingItemCLIItem(SettingItemCLI item, const ZQSettings &settings)
{
    using S = SettingItemCLI;
    switch (item) {
    case S::vpnProtocol:
        return settings.vpnProtocol;
    case S::alwaysOn:
        return settings.alwaysOn;
    case S::automaticWifiSecurity:
        return settings.automaticWifiSecurity;
    case S::trustedWifiStatus:
        return settings.trustedWifiStatus;
    case S::trustedWifiList:
        return settings.trustedWifiList;
    case S::killSwitch:
        return settings.killSwitch;
    case S::connectOnLaunch:
        return settings.connectOnLaunch;
    case S::showNotifications:
        return settings.showNotifications;
    case S::showIASecurity:
        return settings.showIASecurityNotifications;
    case S::autoUpdate:
        return settings.autoUpdate;
    case S::crashReport:
        return settings.crashReport;
    case S::forcedUpdate:
        return settings.forcedUpdate;
    case S::stubDNSLeak:
        return settings.stubDNSLeak;
    case S::disableSignOut:
        return settings.disableSignOut;
    case S::wiredTrustedNetworksEnabled:
        return settings.wiredTrustedNetworksEnabled;
    case S::wiredTrustedNetworksList:
        return settings.wiredTrustedNetworksList;
    }
    return settings.vpnProtocol;
}

QString cliDescription(const ZQSettingBoolItem &item)
{
    return onOffText(item.value) + (item.enforced ? QStringLiteral(" (Enforced)") : QString());
}

QString cliDescription(const ZQSettingNetworksItem &item)
{
    QStringList names;
    for (const ZQWiFiNetwork &network : item.networks)
        names.append(network.ssid);
    return quotedList(names);
}

QString cliDescription(const ZQSettingWiredNetworksItem &item)
{
    QStringList names;
    for (const ZQWiredNetwork &network : item.networks)
        names.append(network.name);
    return quotedList(names);
}

// The casts are unchecked, so kind() must agree with the item's real type. They also select the
// overload: passing the item on without a cast would call this function again without end. Text
// items are returned as they are, without quotes.
QString cliDescription(const ZQSettingItemProtocol &item)
{
    switch (item.kind()) {
    case ZQSettingItemProtocol::Kind::boolean:
        return cliDescription(static_cast<const ZQSettingBoolItem &>(item));
    case ZQSettingItemProtocol::Kind::networks:
        return cliDescription(static_cast<const ZQSettingNetworksItem &>(item));
    case ZQSettingItemProtocol::Kind::wiredNetworks:
        return cliDescription(static_cast<const ZQSettingWiredNetworksItem &>(item));
    case ZQSettingItemProtocol::Kind::text:
        return static_cast<const ZQSettingStringItem &>(item).value;
    }
    return {};
}

// With alwaysOn as the required setting the text is "Required another feature, Always ON"; the
// other kinds ignore `required`.
QString EvaluationDecision::description() const
{
    switch (kind) {
    case Kind::requiredAnotherFeature:
        return QStringLiteral("Required another feature, ") +
               (required ? settingItemCLIDisplayName(*required) : QString());
    case Kind::incorrectType:
        return QStringLiteral("Incorrect type");
    case Kind::alreadyInstalled:
        return QStringLiteral("Already Installed");
    case Kind::enforcedByAdmin:
        return QStringLiteral("Enforced by Admin");
    case Kind::denied:
        return QStringLiteral("Denied");
    case Kind::allowed:
        return QStringLiteral("Allowed");
    }
    return {};
}
