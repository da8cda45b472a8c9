/*
 * Translates tunnel protocols between numbers, names and enum values, all through one table.
 */
#include "platform/vpnapi/XQVPNProtocol.h"

namespace {

struct ProtocolName
{
    XQVPNProtocol protocol;
    const char *name;
};

// Names as shown; reading a name ignores letter case.
constexpr ProtocolName kNames[] = {
    {XQVPNProtocol::automatic, "Automatic"},
    {XQVPNProtocol::openVPN, "OpenVPN"},
    {XQVPNProtocol::wireGuard, "Wireguard"},
};

} // namespace

XQVPNProtocol xqVPNProtocolFromRaw(int raw)
{
    // Searched rather than cast, because the numbers have gaps: 6 finds wireGuard, while 3 finds
    // nothing and becomes automatic.
    for (const ProtocolName &entry : kNames) {
        if (static_cast<int>(entry.protocol) == raw)
            return entry.protocol;
    }
    return XQVPNProtocol::automatic;
}

std::optional<XQVPNProtocol> xqVPNProtocolFromRawName(const QString &name)
{
    const QString n = name.trimmed();
    // The table holds only the long form "Automatic", so the short one needs its own test.
    if (n.compare(u"auto", Qt::CaseInsensitive) == 0)
        return XQVPNProtocol::automatic;
    for (const ProtocolName &entry : kNames) {
        if (n.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.protocol;
    }
    return std::nullopt;
}

QString xqVPNProtocolName(XQVPNProtocol protocol)
{
    // Replacing an unknown number by automatic first means the loop below finds an entry.
    const XQVPNProtocol known = xqVPNProtocolFromRaw(static_cast<int>(protocol));
    for (const ProtocolName &entry : kNames) {
        if (entry.protocol == known)
            return QLatin1String(entry.name);
    }
    return QLatin1String(kNames[0].name);
}
