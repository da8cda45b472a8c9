/*
 * A stateless implementation of SupportActions: nothing is cached between calls, and a running
 * collection holds only the caller's completion, so instances can be created and dropped freely.
 */
#pragma once

#include "services/support/SupportActions.h"

// The support actions over the daemon link.
class KestrovaSupportActions : public SupportActions
{
public:
    ZQAppConfig appConfig() const override;
    bool isEnterpriseAccount() const override;
    bool isLocalLogsCollectionEnabled() const override;
    bool isResetAgentHidden() const override;
    void sendAnalytics(const AnalyticsEvent &event) override;
    void collectLogsAndStats(const std::optional<QString> &logsFolder,
                             std::function<void(const CollectionResult &)> completion) override;
    void stopCollectLogsAndStats() override;
};
