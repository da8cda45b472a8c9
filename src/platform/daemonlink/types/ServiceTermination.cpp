#include "platform/daemonlink/types/ServiceTermination.h"

#include "platform/vpnapi/JsonFields.h"

using namespace jsonfields;

QJsonObject ServiceTerminationDecision::toJson() const
{
    QJsonObject o;
    o.insert(u"flow", enumValue(flow));
    putOpt(o, u"detail", detail);
    return o;
}

ServiceTerminationDecision ServiceTerminationDecision::fromJson(const QJsonObject &json)
{
    return {readEnum(json, u"flow", ServiceTerminationFlow::confirmation), readOptString(json, u"detail")};
}
