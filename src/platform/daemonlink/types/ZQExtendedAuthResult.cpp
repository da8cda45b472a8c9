/*
 * Describes a sign-in result as text and converts it to and from JSON. The JSON carries the token
 * itself, so unlike the description it must be kept out of any output that should not reveal it.
 */
#include "platform/daemonlink/types/ZQExtendedAuthResult.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

QString ZQExtendedAuthResult::description() const
{
    // Only the token's length goes in, such as "<40 characters>".
    return QStringLiteral("ZQExtendedAuthResult(tenant: %1, tokenType: %2, token: <%3 characters>)")
        .arg(tenant)
        .arg(enumValue(tokenType))
        .arg(token.size());
}

namespace {

constexpr auto extendedAuthFields = [](auto &f, auto &r) {
    f(u"tenant", r.tenant);
    f(u"token", r.token);
    f(u"tokenType", r.tokenType);
};

} // namespace

QJsonObject ZQExtendedAuthResult::toJson() const
{
    return writeFields(*this, extendedAuthFields);
}

ZQExtendedAuthResult ZQExtendedAuthResult::fromJson(const QJsonObject &json)
{
    return readFields<ZQExtendedAuthResult>(json, extendedAuthFields);
}
