/*
 * Converts a connection error's message and code to and from JSON through one field list, so both
 * directions use the same keys.
 */
#include "platform/vpnapi/XQVPNConnectionError.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

constexpr auto errorFields = [](auto &f, auto &e) {
    f(u"message", e.message);
    f(u"code", e.code);
};

} // namespace

QJsonObject XQVPNConnectionError::toJson() const
{
    return writeFields(*this, errorFields);
}

XQVPNConnectionError XQVPNConnectionError::fromJson(const QJsonObject &json)
{
    return readFields<XQVPNConnectionError>(json, errorFields);
}
