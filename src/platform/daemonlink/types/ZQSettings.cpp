/*
 * Maps the daemon's settings record to and from JSON and finds the switch behind a settings
 * position. Plain fields go through settingsFields, while the switches go through a table of names
 * and member pointers and the protocol is handled by itself, because these keep the record's own
 * defaults when the JSON leaves them out. Reading therefore starts from a record filled by
 * readFields() and then lays the present items over it.
 */
#include "platform/daemonlink/types/ZQSettings.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

constexpr auto signOutOnIdleFields = [](auto &f, auto &c) {
    f(u"signOutOnIdleEnabled", c.signOutOnIdleEnabled);
    f(u"idleTimeoutMinutes", c.idleTimeoutMinutes);
};

constexpr auto locationPolicyFields = [](auto &f, auto &p) {
    f(u"isPublicLocationsAllowed", p.isPublicLocationsAllowed);
};

// The settings record's fields but the switch items and the protocol below.
constexpr auto settingsFields = [](auto &f, auto &s) {
    f(u"trustedWifiList", s.trustedWifiList);
    f(u"isTrustedNetworksLocked", s.isTrustedNetworksLocked);
    f(u"wiredTrustedNetworksList", s.wiredTrustedNetworksList);
    f(u"locationPolicy", s.locationPolicy);
    f(u"signOutOnIdleConfig", s.signOutOnIdleConfig);
};

// The switch items. A present item is read over the member, so a missing value keeps the
// member's default (some default to on); a missing item keeps the member whole.
struct BoolItemField
{
    QStringView name;
    // A pointer to member is bound to no object, so the one constant table works for whichever
    // record is being read or written.
    ZQSettingBoolItem ZQSettings::*member;
};

// Both toJson() and fromJson() walk this table. A switch without a row is neither written nor
// read, though ZQSettings' equality still compares it, so a new switch needs a row here as well.
constexpr BoolItemField boolItemFields[] = {
    {u"alwaysOn", &ZQSettings::alwaysOn},
    {u"automaticWifiSecurity", &ZQSettings::automaticWifiSecurity},
    {u"trustedWifiStatus", &ZQSettings::trustedWifiStatus},
    {u"killSwitch", &ZQSettings::killSwitch},
    {u"wiredTrustedNetworksEnabled", &ZQSettings::wiredTrustedNetworksEnabled},
    {u"connectOnLaunch", &ZQSettings::connectOnLaunch},
    {u"showNotifications", &ZQSettings::showNotifications},
    {u"showIASecurityNotifications", &ZQSettings::showIASecurityNotifications},
    {u"autoUpdate", &ZQSettings::autoUpdate},
    {u"crashReport", &ZQSettings::crashReport},
    {u"forcedUpdate", &ZQSettings::forcedUpdate},
    {u"stubDNSLeak", &ZQSettings::stubDNSLeak},
    {u"disableSignOut", &ZQSettings::disableSignOut},
    {u"hideResetAgent", &ZQSettings::hideResetAgent},
};

} // namespace

QJsonObject ZQSignOutOnIdleConfig::toJson() const
{
    return writeFields(*this, signOutOnIdleFields);
}

ZQSignOutOnIdleConfig ZQSignOutOnIdleConfig::fromJson(const QJsonObject &json)
{
    return readFields<ZQSignOutOnIdleConfig>(json, signOutOnIdleFields);
}

QJsonObject ZQLocationPolicy::toJson() const
{
    return writeFields(*this, locationPolicyFields);
}

ZQLocationPolicy ZQLocationPolicy::fromJson(const QJsonObject &json)
{
    return readFields<ZQLocationPolicy>(json, locationPolicyFields);
}

ZQSettingBoolItem *ZQSettings::networkItem(ZQSettingsNetworkItem item)
{
    // The const overload holds the mapping, and the cast merely removes the const that as_const()
    // added to this non-const object. The pointer leads into this record and lasts no longer than
    // it does.
    return const_cast<ZQSettingBoolItem *>(std::as_const(*this).networkItem(item));
}

const ZQSettingBoolItem *ZQSettings::networkItem(ZQSettingsNetworkItem item) const
{
    // There is no default case; a number cast to the enum that matches no position, such as 4,
    // leaves the switch and yields null, so callers must check the result.
    switch (item) {
    case ZQSettingsNetworkItem::alwaysOn:
        return &alwaysOn;
    case ZQSettingsNetworkItem::killSwitch:
        return &killSwitch;
    case ZQSettingsNetworkItem::wifiSecurity:
        return &automaticWifiSecurity;
    case ZQSettingsNetworkItem::trustedNetworks:
        return &trustedWifiStatus;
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
    case ZQSettingsGeneralItem::connectOnLaunch:
        return &connectOnLaunch;
    case ZQSettingsGeneralItem::notifications:
        return &showNotifications;
    case ZQSettingsGeneralItem::securityNotifications:
        return &showIASecurityNotifications;
    case ZQSettingsGeneralItem::autoUpdate:
        return &autoUpdate;
    case ZQSettingsGeneralItem::crashReport:
        return &crashReport;
    // The position and the member have different names here: gatewayDNS, position 5, changes
    // stubDNSLeak.
    case ZQSettingsGeneralItem::gatewayDNS:
        return &stubDNSLeak;
    }
    return nullptr;
}

QJsonObject ZQSettings::toJson() const
{
    // The protocol and the switches are not in settingsFields, so they are added to the object
    // afterwards; switches still at their defaults are written too.
    QJsonObject o = writeFields(*this, settingsFields);
    o.insert(u"vpnProtocol", vpnProtocol.toJson());
    for (const BoolItemField &field : boolItemFields)
        o.insert(field.name, (this->*field.member).toJson());
    return o;
}

ZQSettings ZQSettings::fromJson(const QJsonObject &json)
{
    ZQSettings s = readFields<ZQSettings>(json, settingsFields);
    // A missing protocol keeps the default; a present one is read whole.
    if (json.value(u"vpnProtocol").isObject())
        s.vpnProtocol = readObject<ZQSettingStringItem>(json, u"vpnProtocol");
    for (const BoolItemField &field : boolItemFields) {
        const QJsonValue value = json.value(field.name);
        // An item that is missing, null or a bare true is not an object and leaves the member as
        // it was.
        if (!value.isObject())
            continue;
        ZQSettingBoolItem &item = s.*field.member;
        const QJsonObject o = value.toObject();
        // The current value is passed as the fallback before the item is replaced. For
        // {"enforced":true}, autoUpdate stays on and crashReport stays off, since those are their
        // defaults, and both become enforced.
        item = ZQSettingBoolItem(readBool(o, u"value", item.value), readBool(o, u"enforced"));
    }
    return s;
}
