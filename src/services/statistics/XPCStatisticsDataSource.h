#pragma once

#include "platform/daemonlink/types/Statistics.h"
#include "services/statistics/StatisticsDataSource.h"
#include "services/statistics/StatisticsLocalization.h"

#include <memory>

// The statistics of the daemon, asked through the link and turned into display records on the
// main thread. Holds no request state: any number of requests may overlap.
class XPCStatisticsDataSource final : public StatisticsDataSource
{
public:
    explicit XPCStatisticsDataSource(const linguaset::Localizer &localizer,
                                     const QLocale &locale = QLocale());

    void loadConnectionDetails(std::function<void(std::optional<QList<DisplayRow>>)> completion) override;
    void measureLiveStats(std::function<void(LiveStatsOutcome)> completion) override;
    void measureLatency(std::function<void(LatencyOutcome)> completion) override;

    // The mapping of the daemon's answers, without the link.
    static QList<DisplayRow> makeRows(const StatisticsSnapshot &snapshot,
                                      const StatisticsLocalization &texts);
    static std::optional<DisplayRow> makeRow(const StatisticsRow &row, const StatisticsLocalization &texts);
    static LiveStatsOutcome liveStatsOutcome(const StatisticsMeasurementReply &reply,
                                             const linguaset::Localizer &localizer,
                                             const StatisticsLocalization &texts);
    static QList<DisplayCard> makeCards(const LiveStats &stats, const linguaset::Localizer &localizer,
                                        const StatisticsLocalization &texts);
    static LatencyOutcome latencyOutcome(const StatisticsMeasurementReply &reply,
                                         const StatisticsLocalization &texts);
    static DisplayRow makeLatencyRow(StatisticsRowIdentifier identifier, std::optional<double> milliseconds,
                                     const QDateTime &sampledAt, const StatisticsLocalization &texts);

private:
    struct Shared
    {
        const linguaset::Localizer &localizer;
        StatisticsLocalization texts;
    };
    // Outlives this object while answers are still on their way.
    std::shared_ptr<const Shared> m_shared;
};
