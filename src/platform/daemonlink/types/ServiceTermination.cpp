/*
 * Turns the daemon's answer to a termination request into JSON and back, with one field table for
 * both directions, so the keys written are the keys read.
 */
#include "platform/daemonlink/types/ServiceTermination.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

constexpr auto terminationFields = [](auto &f, auto &d) {
    f(u"flow", d.flow);
    f(u"detail", d.detail);
};

} // namespace

QJsonObject ServiceTerminationDecision::toJson() const
{
    return writeFields(*this, terminationFields);
}

ServiceTerminationDecision ServiceTerminationDecision::fromJson(const QJsonObject &json)
{
    return readFields<ServiceTerminationDecision>(json, terminationFields);
}
