#include "platform/daemonlink/types/ZQNetworkItem.h"

#include "platform/vpnapi/JsonFields.h"

using namespace jsonfields;

QString ZQNetworkItem::description() const
{
    return QStringLiteral("ZQNetworkItem(id: %1, name: %2, private: %3, vpnConfig: %4)")
        .arg(id, name, isPrivate ? QStringLiteral("true") : QStringLiteral("false"),
             vpnConfig ? vpnConfig->description() : QStringLiteral("nil"));
}

QJsonObject ZQNetworkItem::toJson() const
{
    QJsonObject o;
    o.insert(u"id", id);
    o.insert(u"name", name);
    o.insert(u"displayName", displayName);
    putOpt(o, u"vpnConfig", vpnConfig);
    o.insert(u"iconSource", iconSource);
    o.insert(u"isPrivate", isPrivate);
    o.insert(u"isHeader", isHeader);
    o.insert(u"isCollapsible", isCollapsible);
    o.insert(u"isAutomatic", isAutomatic);
    o.insert(u"splitTunneling", splitTunneling);
    o.insert(u"dnsFiltering", dnsFiltering);
    o.insert(u"privateDNS", privateDNS);
    o.insert(u"customDNS", customDNS);
    o.insert(u"customConfiguration", customConfiguration);
    return o;
}

ZQNetworkItem ZQNetworkItem::fromJson(const QJsonObject &json)
{
    ZQNetworkItem n;
    n.id = readString(json, u"id");
    n.name = readString(json, u"name");
    n.displayName = readString(json, u"displayName");
    n.vpnConfig = readOptObject<XQVPNConfig>(json, u"vpnConfig");
    n.iconSource = readString(json, u"iconSource");
    n.isPrivate = readBool(json, u"isPrivate");
    n.isHeader = readBool(json, u"isHeader");
    n.isCollapsible = readBool(json, u"isCollapsible");
    n.isAutomatic = readBool(json, u"isAutomatic");
    n.splitTunneling = readBool(json, u"splitTunneling");
    n.dnsFiltering = readBool(json, u"dnsFiltering");
    n.privateDNS = readBool(json, u"privateDNS");
    n.customDNS = readBool(json, u"customDNS");
    n.customConfiguration = readBool(json, u"customConfiguration");
    return n;
}

qsizetype firstIndexOfNetwork(const QList<ZQNetworkItem> &list, const ZQNetworkItem &network)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).isSameLocation(network))
            return i;
    }
    return -1;
}
