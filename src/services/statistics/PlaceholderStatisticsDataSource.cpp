/*
 * Answers the statistics requests from fixed data, calling each completion synchronously: dashed
 * detail rows, the dashed default cards and a failed latency result.
 */
#include "services/statistics/PlaceholderStatisticsDataSource.h"

#include "platform/daemonlink/types/Statistics.h"
#include "services/statistics/StatisticsLocalization.h"

PlaceholderStatisticsDataSource::PlaceholderStatisticsDataSource(const linguaset::Localizer &localizer)
    : m_localizer(localizer)
{
}

void PlaceholderStatisticsDataSource::loadConnectionDetails(
    std::function<void(std::optional<QList<DisplayRow>>)> completion)
{
    const StatisticsLocalization texts(m_localizer);
    QList<DisplayRow> rows;
    for (StatisticsRowIdentifier id : allStatisticsRowIdentifiers()) {
        const QString raw = statisticsRowIdentifierRawValue(id);
        // An identifier for which no title is found still gets its row, with an empty label. The
        // empty detail and note leave out sample time and tooltip.
        rows.append({raw, texts.label(raw).value_or(QString()), statisticsMissingValue, {}, {}, false});
    }
    completion(rows);
}

void PlaceholderStatisticsDataSource::measureLiveStats(std::function<void(LiveStatsOutcome)> completion)
{
    completion(LiveStatsOutcome::measured(DisplayCard::defaultCards(m_localizer)));
}

void PlaceholderStatisticsDataSource::measureLatency(std::function<void(LatencyOutcome)> completion)
{
    completion(LatencyOutcome::failed());
}
