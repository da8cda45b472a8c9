#include "platform/vpnapi/XQVPNConnectionError.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

constexpr auto fields = [](auto &f, auto &e) {
    f(u"message", e.message);
    f(u"code", e.code);
};

} // namespace

QJsonObject XQVPNConnectionError::toJson() const
{
    return writeFields(*this, fields);
}

XQVPNConnectionError XQVPNConnectionError::fromJson(const QJsonObject &json)
{
    return readFields<XQVPNConnectionError>(json, fields);
}
