/*
 * Converts a support phone record to and from JSON, with one field list serving both directions so
 * the keys cannot differ.
 */
#include "platform/vpnapi/SupportPhone.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

constexpr auto phoneFields = [](auto &f, auto &p) {
    f(u"country", p.country);
    f(u"number", p.number);
};

} // namespace

QJsonObject SupportPhone::toJson() const
{
    return writeFields(*this, phoneFields);
}

SupportPhone SupportPhone::fromJson(const QJsonObject &json)
{
    return readFields<SupportPhone>(json, phoneFields);
}
