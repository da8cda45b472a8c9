#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"

// Sends analytics events to the daemon through the link; no result is awaited.
class XPCAnalyticsSender final : public AnalyticsSenderProtocol
{
public:
    void sendAnalytics(const AnalyticsEvent &event) override;
};
