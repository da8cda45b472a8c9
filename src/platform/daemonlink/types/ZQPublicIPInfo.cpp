/*
 * Converts the public-IP record to and from JSON through one shared field list, so that both
 * directions use the same key.
 */
#include "platform/daemonlink/types/ZQPublicIPInfo.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

constexpr auto publicIpInfoFields = [](auto &f, auto &info) { f(u"ipAddress", info.ipAddress); };

} // namespace

QJsonObject ZQPublicIPInfo::toJson() const
{
    return writeFields(*this, publicIpInfoFields);
}

ZQPublicIPInfo ZQPublicIPInfo::fromJson(const QJsonObject &json)
{
    return readFields<ZQPublicIPInfo>(json, publicIpInfoFields);
}
