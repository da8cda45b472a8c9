#include "platform/daemonlink/types/ZQSettingItems.h"

#include "platform/vpnapi/JsonFields.h"

using namespace jsonfields;

QJsonObject ZQWiFiNetwork::toJson() const
{
    return QJsonObject{{QStringLiteral("ssid"), ssid}, {QStringLiteral("bssid"), bssid}};
}

ZQWiFiNetwork ZQWiFiNetwork::fromJson(const QJsonObject &json)
{
    return ZQWiFiNetwork(readString(json, u"ssid"), readString(json, u"bssid"));
}

QJsonObject ZQWiredNetwork::toJson() const
{
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("identifier"), identifier}};
}

ZQWiredNetwork ZQWiredNetwork::fromJson(const QJsonObject &json)
{
    return {readString(json, u"name"), readString(json, u"identifier")};
}

QJsonObject ZQSettingBoolItem::toJson() const
{
    return QJsonObject{{QStringLiteral("value"), value}, {QStringLiteral("enforced"), enforced}};
}

ZQSettingBoolItem ZQSettingBoolItem::fromJson(const QJsonObject &json)
{
    return ZQSettingBoolItem(readBool(json, u"value"), readBool(json, u"enforced"));
}

QJsonObject ZQSettingStringItem::toJson() const
{
    return QJsonObject{{QStringLiteral("value"), value}, {QStringLiteral("enforced"), enforced}};
}

ZQSettingStringItem ZQSettingStringItem::fromJson(const QJsonObject &json)
{
    return ZQSettingStringItem(readString(json, u"value"), readBool(json, u"enforced"));
}

QJsonObject ZQSettingNetworksItem::toJson() const
{
    return QJsonObject{{QStringLiteral("networks"), arrayOf(networks)},
                       {QStringLiteral("enforced"), enforced}};
}

ZQSettingNetworksItem ZQSettingNetworksItem::fromJson(const QJsonObject &json)
{
    ZQSettingNetworksItem item;
    item.networks = readList<ZQWiFiNetwork>(json, u"networks");
    item.enforced = readBool(json, u"enforced");
    return item;
}

QJsonObject ZQSettingWiredNetworksItem::toJson() const
{
    return QJsonObject{{QStringLiteral("networks"), arrayOf(networks)},
                       {QStringLiteral("enforced"), enforced}};
}

ZQSettingWiredNetworksItem ZQSettingWiredNetworksItem::fromJson(const QJsonObject &json)
{
    ZQSettingWiredNetworksItem item;
    item.networks = readList<ZQWiredNetwork>(json, u"networks");
    item.enforced = readBool(json, u"enforced");
    return item;
}
