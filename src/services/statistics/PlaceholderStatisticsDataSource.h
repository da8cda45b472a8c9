#pragma once

#include "services/statistics/StatisticsDataSource.h"

// Fixed dashed figures, answered before each call returns; no daemon involved.
class PlaceholderStatisticsDataSource final : public StatisticsDataSource
{
public:
    explicit PlaceholderStatisticsDataSource(const linguaset::Localizer &localizer);

    // The 19 rows in their order, dashed.
    void loadConnectionDetails(std::function<void(std::optional<QList<DisplayRow>>)> completion) override;
    // The two dashed default cards.
    void measureLiveStats(std::function<void(LiveStatsOutcome)> completion) override;
    // Always failed.
    void measureLatency(std::function<void(LatencyOutcome)> completion) override;

private:
    const linguaset::Localizer &m_localizer;
};
