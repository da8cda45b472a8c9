/*
 * Converts a location to and from JSON, describes it and finds it in a list. One field table
 * serves writing an object, reading an object and reading directly from JSON text, so a member
 * added to the table reaches all three.
 */
#include "platform/daemonlink/types/ZQNetworkItem.h"

#include "platform/vpnapi/JsonFieldTable.h"
#include "platform/vpnapi/JsonTextFields.h"

using namespace jsonfields;

QString ZQNetworkItem::description() const
{
    return QStringLiteral("ZQNetworkItem(id: %1, name: %2, private: %3, vpnConfig: %4)")
        .arg(id, name, isPrivate ? QStringLiteral("true") : QStringLiteral("false"),
             vpnConfig ? vpnConfig->description() : QStringLiteral("nil"));
}

namespace {

constexpr auto networkItemFields = [](auto &f, auto &n) {
    f(u"id", n.id);
    f(u"name", n.name);
    f(u"displayName", n.displayName);
    f(u"vpnConfig", n.vpnConfig);
    f(u"iconSource", n.iconSource);
    f(u"isPrivate", n.isPrivate);
    f(u"isHeader", n.isHeader);
    f(u"isCollapsible", n.isCollapsible);
    f(u"isAutomatic", n.isAutomatic);
    f(u"splitTunneling", n.splitTunneling);
    f(u"dnsFiltering", n.dnsFiltering);
    f(u"privateDNS", n.privateDNS);
    f(u"customDNS", n.customDNS);
    f(u"customConfiguration", n.customConfiguration);
};

} // namespace

QJsonObject ZQNetworkItem::toJson() const
{
    return writeFields(*this, networkItemFields);
}

ZQNetworkItem ZQNetworkItem::fromJson(const QJsonObject &json)
{
    return readFields<ZQNetworkItem>(json, networkItemFields);
}

bool ZQNetworkItem::readFromText(JsonTextReader &reader, ZQNetworkItem &value)
{
    return readTextFields(reader, value, networkItemFields);
}

// Scans from the front, so the first of several equal ids wins. An empty id matches nothing, not
// even another empty one, and gives -1. Headers with an id are found too, whereas
// ZQNetworksModel::indexOf leaves them out.
qsizetype firstIndexOfNetwork(const QList<ZQNetworkItem> &list, const ZQNetworkItem &network)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).isSameLocation(network))
            return i;
    }
    return -1;
}
