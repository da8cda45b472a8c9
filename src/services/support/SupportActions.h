#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/ZQAppConfig.h"
#include "platform/daemonlink/types/ZQError.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

// What the support tab and the troubleshooting popover read from the daemon and ask of it.
// Reads are fresh on every call. Main thread, except the collection's completion (any thread).
class SupportActions
{
public:
    // The daemon's success text, or why the collection failed.
    using CollectionResult = std::variant<QString, ZQError>;

    virtual ~SupportActions() = default;

    virtual ZQAppConfig appConfig() const = 0;
    virtual bool isEnterpriseAccount() const = 0;
    // Feature flag 1: logs are collected into a folder of the user's.
    virtual bool isLocalLogsCollectionEnabled() const = 0;
    // The unapplied settings' switch that hides the reset-agent control.
    virtual bool isResetAgentHidden() const = 0;

    virtual void sendAnalytics(const AnalyticsEvent &event) = 0;
    // Completes exactly once, on any thread.
    virtual void collectLogsAndStats(const std::optional<QString> &logsFolder,
                                     std::function<void(const CollectionResult &)> completion) = 0;
    virtual void stopCollectLogsAndStats() = 0;
};
