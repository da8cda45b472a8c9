#pragma once

#include <QString>

#include <optional>

// Parameter keys of an analytics event. They travel by name.
enum class AnalyticsParameter : int {
    errorCode,
    errorMessage,
    callStackString,
    vpnProtocol,
    previousVpnProtocol,
    errorType,
    eventTimeV2,
    eventTimestamp,
    transactionID,
    retryAttempts,
    agentErrorCode,
    agentErrorMessage,
    healthCheckType,
    currentVpnState,
    stateAge,
    wifiSSID,
    networkId,
    networkName,
    gatewayLocation,
    publicIP,
    gatewayInternalIP,
    latency,
    updateType,
    idleTimeInMinutes,
    click,
};

// The key's name, e.g. "errorCode".
QString analyticsParameterName(AnalyticsParameter parameter);
std::optional<AnalyticsParameter> analyticsParameterFromName(const QString &name);
