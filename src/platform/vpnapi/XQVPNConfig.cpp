#include "platform/vpnapi/XQVPNConfig.h"

#include "platform/vpnapi/JsonFields.h"

using namespace jsonfields;

QString XQVPNConfig::description() const
{
    return QStringLiteral("XQVPNConfig(id: %1, region: %2, host: %3, protocol: %4)")
        .arg(identifier, gatewayLocation, hostname)
        .arg(vpnProtocol);
}

QJsonObject XQVPNConfig::toJson() const
{
    QJsonObject o;
    o.insert(u"identifier", identifier);
    o.insert(u"gatewayLocation", gatewayLocation);
    o.insert(u"publicIP", publicIP);
    o.insert(u"hostname", hostname);
    o.insert(u"vpnProtocol", vpnProtocol);
    o.insert(u"isSplitTunnelList", isSplitTunnelList);
    o.insert(u"splitTunnelList", QJsonArray::fromStringList(splitTunnelList));
    return o;
}

XQVPNConfig XQVPNConfig::fromJson(const QJsonObject &json)
{
    XQVPNConfig c;
    c.identifier = readString(json, u"identifier");
    c.gatewayLocation = readString(json, u"gatewayLocation");
    c.publicIP = readString(json, u"publicIP");
    c.hostname = readString(json, u"hostname");
    c.vpnProtocol = readInt(json, u"vpnProtocol", 1);
    c.isSplitTunnelList = readBool(json, u"isSplitTunnelList");
    c.splitTunnelList = readList<QString>(json, u"splitTunnelList");
    return c;
}
