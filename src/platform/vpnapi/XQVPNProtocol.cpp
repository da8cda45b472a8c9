#include "platform/vpnapi/XQVPNProtocol.h"

XQVPNProtocol xqVPNProtocolFromRaw(int raw)
{
    switch (raw) {
    case 2: return XQVPNProtocol::openVPN;
    case 6: return XQVPNProtocol::wireGuard;
    default: return XQVPNProtocol::automatic;
    }
}

std::optional<XQVPNProtocol> xqVPNProtocolFromRawName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == u"automatic" || n == u"auto")
        return XQVPNProtocol::automatic;
    if (n == u"openvpn")
        return XQVPNProtocol::openVPN;
    if (n == u"wireguard")
        return XQVPNProtocol::wireGuard;
    return std::nullopt;
}

QString xqVPNProtocolName(XQVPNProtocol protocol)
{
    switch (xqVPNProtocolFromRaw(static_cast<int>(protocol))) {
    case XQVPNProtocol::openVPN: return QStringLiteral("OpenVPN");
    case XQVPNProtocol::wireGuard: return QStringLiteral("Wireguard");
    case XQVPNProtocol::automatic: break;
    }
    return QStringLiteral("Automatic");
}
