/*
 * Converts a route to and from JSON through one shared field table, so a field added to that table
 * is both written and read.
 */
#include "platform/vpnapi/RouteRecord.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

constexpr auto routeFields = [](auto &f, auto &r) {
    f(u"destination", r.destination);
    f(u"gateway", r.gateway);
    f(u"interfaceName", r.interfaceName);
};

} // namespace

QJsonObject RouteRecord::toJson() const
{
    return writeFields(*this, routeFields);
}

RouteRecord RouteRecord::fromJson(const QJsonObject &json)
{
    return readFields<RouteRecord>(json, routeFields);
}
