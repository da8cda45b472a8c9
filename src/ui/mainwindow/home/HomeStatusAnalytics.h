#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/daemonlink/types/ZQNetworkItem.h"

#include <QString>

#include <optional>

// The analytics records of the daemon's status reports. A missing location, configuration or
// address gives empty texts; the record is still made.
struct HomeStatusAnalytics
{
    struct Facts
    {
        std::optional<ZQNetworkItem> network;
        std::optional<QString> internalIp;
        int vpnProtocol = 0; // analytics value of the chosen protocol
    };

    // 18: an automatic connect or reconnect.
    static AnalyticsEvent autoConnect(const Facts &facts);
    // 19: connected.
    static AnalyticsEvent connected(const Facts &facts);
    // 22: disconnected.
    static AnalyticsEvent disconnected(const Facts &facts);
    // 24: interrupted; errorCode only when an error came.
    static AnalyticsEvent interrupted(const Facts &facts, const std::optional<ZQError> &error,
                                      const QString &callStack);
    // 30: a latency measurement (built, never sent).
    static AnalyticsEvent latency(const Facts &facts, const QString &result, qint64 vpnProtocol);
};
