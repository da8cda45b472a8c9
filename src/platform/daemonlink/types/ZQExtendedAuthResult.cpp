#include "platform/daemonlink/types/ZQExtendedAuthResult.h"

#include "platform/vpnapi/JsonFields.h"

using namespace jsonfields;

QString ZQExtendedAuthResult::description() const
{
    return QStringLiteral("ZQExtendedAuthResult(tenant: %1, tokenType: %2, token: <%3 characters>)")
        .arg(tenant)
        .arg(enumValue(tokenType))
        .arg(token.size());
}

QJsonObject ZQExtendedAuthResult::toJson() const
{
    QJsonObject o;
    o.insert(u"tenant", tenant);
    o.insert(u"token", token);
    o.insert(u"tokenType", enumValue(tokenType));
    return o;
}

ZQExtendedAuthResult ZQExtendedAuthResult::fromJson(const QJsonObject &json)
{
    return ZQExtendedAuthResult(readString(json, u"tenant"), readString(json, u"token"),
                                readEnum(json, u"tokenType", TokenType::defaultToken));
}
