#include "platform/daemonlink/types/DPCResult.h"

#include "platform/vpnapi/JsonFields.h"

using namespace jsonfields;

QString dpcComplianceStatusName(DPCComplianceStatus status)
{
    switch (dpcComplianceStatusFromRaw(static_cast<int>(status))) {
    case DPCComplianceStatus::compliant: return QStringLiteral("Compliant");
    case DPCComplianceStatus::nonCompliant: return QStringLiteral("NonCompliant");
    case DPCComplianceStatus::disabled: return QStringLiteral("Disabled");
    case DPCComplianceStatus::pending: break;
    }
    return QStringLiteral("Pending");
}

DPCComplianceStatus dpcComplianceStatusFromRaw(int raw)
{
    if (raw < 0 || raw > 3)
        return DPCComplianceStatus::pending;
    return static_cast<DPCComplianceStatus>(raw);
}

QString DPCResult::description() const
{
    return QStringLiteral("DPCResult(status: %1, errorTitle: %2, errorMessage: %3)")
        .arg(dpcComplianceStatusName(complianceStatus), optionalText(errorTitle),
             optionalText(errorMessage));
}

ZQError DPCResult::nonComplianceError() const
{
    return ZQError::fromStatus(std::nullopt, errorMessage, std::nullopt);
}

QJsonObject DPCResult::toJson() const
{
    QJsonObject o;
    o.insert(u"complianceStatus", enumValue(complianceStatus));
    putOpt(o, u"errorTitle", errorTitle);
    putOpt(o, u"errorMessage", errorMessage);
    return o;
}

DPCResult DPCResult::fromJson(const QJsonObject &json)
{
    DPCResult r;
    r.complianceStatus = readEnum(json, u"complianceStatus", DPCComplianceStatus::pending);
    r.errorTitle = readOptString(json, u"errorTitle");
    r.errorMessage = readOptString(json, u"errorMessage");
    return r;
}
