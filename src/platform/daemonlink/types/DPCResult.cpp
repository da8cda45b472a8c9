/*
 * Names compliance states, converts raw numbers to them and carries a posture result to and from
 * JSON through one field table.
 */
#include "platform/daemonlink/types/DPCResult.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

QString dpcComplianceStatusName(DPCComplianceStatus status)
{
    // Normalising first means an unknown number, say 7, takes the pending branch and reads
    // "Pending".
    switch (dpcComplianceStatusFromRaw(static_cast<int>(status))) {
    case DPCComplianceStatus::compliant:
        return QStringLiteral("Compliant");
    case DPCComplianceStatus::nonCompliant:
        return QStringLiteral("NonCompliant");
    case DPCComplianceStatus::disabled:
        return QStringLiteral("Disabled");
    case DPCComplianceStatus::pending:
        break;
    }
    return QStringLiteral("Pending");
}

DPCComplianceStatus dpcComplianceStatusFromRaw(int raw)
{
    // 3 is disabled, the highest state; a state added above it would read as pending until this
    // bound is raised.
    if (raw < 0 || raw > 3)
        return DPCComplianceStatus::pending;
    return static_cast<DPCComplianceStatus>(raw);
}

QString DPCResult::description() const
{
    return QStringLiteral("DPCResult(status: %1, errorTitle: %2, errorMessage: %3)")
        .arg(dpcComplianceStatusName(complianceStatus), optionalText(errorTitle), optionalText(errorMessage));
}

ZQError DPCResult::nonComplianceError() const
{
    // complianceStatus is not checked here, so the caller decides when the error applies;
    // errorTitle is not carried over.
    return ZQError::fromStatus(std::nullopt, errorMessage, std::nullopt);
}

namespace {

constexpr auto dpcResultFields = [](auto &f, auto &r) {
    f(u"complianceStatus", r.complianceStatus);
    f(u"errorTitle", r.errorTitle);
    f(u"errorMessage", r.errorMessage);
};

} // namespace

QJsonObject DPCResult::toJson() const
{
    return writeFields(*this, dpcResultFields);
}

DPCResult DPCResult::fromJson(const QJsonObject &json)
{
    return readFields<DPCResult>(json, dpcResultFields);
}
