#pragma once

#include "platform/daemonlink/types/ZQError.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// Device-posture compliance; numbers travel on the wire. Any other number counts as pending.
enum class DPCComplianceStatus : int {
    pending = 0,
    compliant = 1,
    nonCompliant = 2,
    disabled = 3,
};

// "Pending", "Compliant", "NonCompliant", "Disabled"; unknown numbers read "Pending".
QString dpcComplianceStatusName(DPCComplianceStatus status);
DPCComplianceStatus dpcComplianceStatusFromRaw(int raw);

// The result of a device-posture check.
struct DPCResult
{
    DPCComplianceStatus complianceStatus = DPCComplianceStatus::pending;
    std::optional<QString> errorTitle;
    std::optional<QString> errorMessage;

    QString description() const;
    // The error that stands for a non-compliant result: message = errorMessage, no status,
    // no message code, default domain.
    ZQError nonComplianceError() const;

    QJsonObject toJson() const;
    static DPCResult fromJson(const QJsonObject &json);
    friend bool operator==(const DPCResult &, const DPCResult &) = default;
};
