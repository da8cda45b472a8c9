/*
 * Describes a tunnel configuration as text and carries it to and from JSON, either through a
 * QJsonObject or straight from text. The writer and both readers share one field list, so a field
 * added there reaches all three.
 */
#include "platform/vpnapi/XQVPNConfig.h"

#include "platform/vpnapi/JsonFieldTable.h"
#include "platform/vpnapi/JsonTextFields.h"

using namespace jsonfields;

QString XQVPNConfig::description() const
{
    // Leaves out publicIP and the split-tunnel fields; the number fills %4, the last marker left.
    return QStringLiteral("XQVPNConfig(id: %1, region: %2, host: %3, protocol: %4)")
        .arg(identifier, gatewayLocation, hostname)
        .arg(vpnProtocol);
}

namespace {

constexpr auto configFields = [](auto &f, auto &c) {
    f(u"identifier", c.identifier);
    f(u"gatewayLocation", c.gatewayLocation);
    f(u"publicIP", c.publicIP);
    f(u"hostname", c.hostname);
    f(u"vpnProtocol", c.vpnProtocol);
    f(u"isSplitTunnelList", c.isSplitTunnelList);
    f(u"splitTunnelList", c.splitTunnelList);
};

} // namespace

QJsonObject XQVPNConfig::toJson() const
{
    return writeFields(*this, configFields);
}

XQVPNConfig XQVPNConfig::fromJson(const QJsonObject &json)
{
    return readFields<XQVPNConfig>(json, configFields);
}

bool XQVPNConfig::readFromText(JsonTextReader &reader, XQVPNConfig &value)
{
    return readTextFields(reader, value, configFields);
}
