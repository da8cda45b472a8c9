#pragma once

#include "services/statistics/StatisticsRecords.h"

#include <functional>
#include <optional>

// Where the statistics page gets its figures. Each operation calls its completion exactly once, on
// the main thread; nothing times out, retries or is cancelled: callers drop answers they no longer want.
class StatisticsDataSource
{
public:
    virtual ~StatisticsDataSource() = default;

    // None when the daemon returned no snapshot.
    virtual void loadConnectionDetails(std::function<void(std::optional<QList<DisplayRow>>)> completion) = 0;
    virtual void measureLiveStats(std::function<void(LiveStatsOutcome)> completion) = 0;
    virtual void measureLatency(std::function<void(LatencyOutcome)> completion) = 0;
};
