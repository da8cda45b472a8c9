/*
 * Translates analytics parameter keys to the names used in JSON and back. A single static list,
 * built on first use, serves both directions: a key's enum number is its index there.
 * AnalyticsEvent writes and prints names through one function and reads them through the other.
 */
#include "platform/daemonlink/types/AnalyticsParameter.h"

#include <QStringList>

namespace {

const QStringList &parameterNames()
{
    // Must list the names in the order of the enum: errorCode is 0 and click is 24. A new key
    // needs its entry at the same place in both, or later names shift.
    static const QStringList list{QStringLiteral("errorCode"),
                                  QStringLiteral("errorMessage"),
                                  QStringLiteral("callStackString"),
                                  QStringLiteral("vpnProtocol"),
                                  QStringLiteral("previousVpnProtocol"),
                                  QStringLiteral("errorType"),
                                  QStringLiteral("eventTimeV2"),
                                  QStringLiteral("eventTimestamp"),
                                  QStringLiteral("transactionID"),
                                  QStringLiteral("retryAttempts"),
                                  QStringLiteral("agentErrorCode"),
                                  QStringLiteral("agentErrorMessage"),
                                  QStringLiteral("healthCheckType"),
                                  QStringLiteral("currentVpnState"),
                                  QStringLiteral("stateAge"),
                                  QStringLiteral("wifiSSID"),
                                  QStringLiteral("networkId"),
                                  QStringLiteral("networkName"),
                                  QStringLiteral("gatewayLocation"),
                                  QStringLiteral("publicIP"),
                                  QStringLiteral("gatewayInternalIP"),
                                  QStringLiteral("latency"),
                                  QStringLiteral("updateType"),
                                  QStringLiteral("idleTimeInMinutes"),
                                  QStringLiteral("click")};
    return list;
}

} // namespace

QString analyticsParameterName(AnalyticsParameter parameter)
{
    // A number outside the list gives an empty string.
    return parameterNames().value(static_cast<int>(parameter));
}

std::optional<AnalyticsParameter> analyticsParameterFromName(const QString &name)
{
    // The match is exact and case-sensitive, so "errorcode" gives -1 and then nullopt.
    const qsizetype i = parameterNames().indexOf(name);
    if (i < 0)
        return std::nullopt;
    return static_cast<AnalyticsParameter>(i);
}
