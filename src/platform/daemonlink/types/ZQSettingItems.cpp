/*
 * Converts the setting items, and the Wi-Fi and wired networks inside them, to and from JSON. Each
 * type has one field list pairing its keys with its members; toJson() hands that list to
 * writeFields() and fromJson() to readFields(), so a key edited in the list changes in both
 * directions at once. The network items hold lists whose elements have field lists of their own
 * here.
 */
#include "platform/daemonlink/types/ZQSettingItems.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

// The generic parameters let one list serve both the const record of toJson() and the record that
// fromJson() fills.
constexpr auto wifiFields = [](auto &f, auto &n) {
    f(u"ssid", n.ssid);
    f(u"bssid", n.bssid);
};

constexpr auto wiredFields = [](auto &f, auto &n) {
    f(u"name", n.name);
    f(u"identifier", n.identifier);
};

constexpr auto boolFields = [](auto &f, auto &i) {
    f(u"value", i.value);
    f(u"enforced", i.enforced);
};

constexpr auto stringFields = [](auto &f, auto &i) {
    f(u"value", i.value);
    f(u"enforced", i.enforced);
};

constexpr auto networksFields = [](auto &f, auto &i) {
    f(u"networks", i.networks);
    f(u"enforced", i.enforced);
};

// The item's own keys are the same as in networksFields; only the element type differs, so a
// reader must already know which item it expects.
constexpr auto wiredNetworksFields = [](auto &f, auto &i) {
    f(u"networks", i.networks);
    f(u"enforced", i.enforced);
};

} // namespace

QJsonObject ZQWiFiNetwork::toJson() const
{
    return writeFields(*this, wifiFields);
}

ZQWiFiNetwork ZQWiFiNetwork::fromJson(const QJsonObject &json)
{
    return readFields<ZQWiFiNetwork>(json, wifiFields);
}

QJsonObject ZQWiredNetwork::toJson() const
{
    return writeFields(*this, wiredFields);
}

ZQWiredNetwork ZQWiredNetwork::fromJson(const QJsonObject &json)
{
    return readFields<ZQWiredNetwork>(json, wiredFields);
}

QJsonObject ZQSettingBoolItem::toJson() const
{
    return writeFields(*this, boolFields);
}

ZQSettingBoolItem ZQSettingBoolItem::fromJson(const QJsonObject &json)
{
    return readFields<ZQSettingBoolItem>(json, boolFields);
}

QJsonObject ZQSettingStringItem::toJson() const
{
    return writeFields(*this, stringFields);
}

ZQSettingStringItem ZQSettingStringItem::fromJson(const QJsonObject &json)
{
    return readFields<ZQSettingStringItem>(json, stringFields);
}

QJsonObject ZQSettingNetworksItem::toJson() const
{
    return writeFields(*this, networksFields);
}

ZQSettingNetworksItem ZQSettingNetworksItem::fromJson(const QJsonObject &json)
{
    return readFields<ZQSettingNetworksItem>(json, networksFields);
}

QJsonObject ZQSettingWiredNetworksItem::toJson() const
{
    return writeFields(*this, wiredNetworksFields);
}

ZQSettingWiredNetworksItem ZQSettingWiredNetworksItem::fromJson(const QJsonObject &json)
{
    return readFields<ZQSettingWiredNetworksItem>(json, wiredNetworksFields);
}
