/*
 * Fetches statistics from the daemon and converts the replies into display records. Each request
 * hands KestrovaXPC a callback that moves to the main thread, converts the reply there and then
 * calls the completion. Missing or non-finite figures become empty values, which the localization
 * turns into the dash. The formatting state is shared with pending callbacks, so a reply can still
 * be handled after the data source is gone.
 */
#include "services/statistics/XPCStatisticsDataSource.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "shared/MainQueue.h"

#include <cmath>

namespace {

// A whole number of the reply, or none when it is missing or cannot be one.
std::optional<double> figure(const std::optional<double> &number)
{
    // Only infinity and NaN are removed here; negative or oversized figures pass and are turned
    // into the dash by StatisticsLocalization::text.
    return number && std::isfinite(*number) ? number : std::nullopt;
}

DisplayCard card(StatisticsCardIdentifier id, const StatisticsValue &value,
                 const linguaset::Localizer &localizer, const StatisticsLocalization &texts)
{
    // The last argument groups the digits of counts and has no effect on percentages or sizes.
    return {statisticsCardRawValue(id), statisticsCardTitle(id, localizer), texts.text(value, true)};
}

} // namespace

// The shared block outlives this object while callbacks hold it, but its texts only refer to the
// localizer, which must therefore outlive pending requests.
XPCStatisticsDataSource::XPCStatisticsDataSource(const linguaset::Localizer &localizer, const QLocale &locale)
    : m_shared(std::make_shared<Shared>(Shared{localizer, StatisticsLocalization(localizer, locale)}))
{
}

void XPCStatisticsDataSource::loadConnectionDetails(
    std::function<void(std::optional<QList<DisplayRow>>)> completion)
{
    KestrovaXPC::statisticsConnectionDetails(
        [shared = m_shared, completion = std::move(completion)](std::optional<StatisticsSnapshot> snapshot) {
            // Conversion happens inside the posted work, so the localizer is used on the main
            // thread and not on the thread that delivers the reply.
            runOnMain(0, [shared, completion, snapshot = std::move(snapshot)] {
                // A missing snapshot is reported as none, which differs from a snapshot without
                // known rows, reported as an empty list.
                if (!snapshot)
                    completion(std::nullopt);
                else
                    completion(makeRows(*snapshot, shared->texts));
            });
        });
}

void XPCStatisticsDataSource::measureLiveStats(std::function<void(LiveStatsOutcome)> completion)
{
    KestrovaXPC::statisticsLiveMeasurement(
        StatisticsMeasurementKinds{StatisticsMeasurementKinds::os},
        [shared = m_shared, completion = std::move(completion)](StatisticsMeasurementReply reply) {
            runOnMain(0, [shared, completion, reply = std::move(reply)] {
                completion(liveStatsOutcome(reply, shared->localizer, shared->texts));
            });
        });
}

void XPCStatisticsDataSource::measureLatency(std::function<void(LatencyOutcome)> completion)
{
    // Requests network and os figures together, although only the latency part of the reply is
    // read.
    KestrovaXPC::statisticsLiveMeasurement(
        StatisticsMeasurementKinds{StatisticsMeasurementKinds::network | StatisticsMeasurementKinds::os},
        [shared = m_shared, completion = std::move(completion)](StatisticsMeasurementReply reply) {
            runOnMain(0, [shared, completion, reply = std::move(reply)] {
                completion(latencyOutcome(reply, shared->texts));
            });
        });
}

QList<DisplayRow> XPCStatisticsDataSource::makeRows(const StatisticsSnapshot &snapshot,
                                                    const StatisticsLocalization &texts)
{
    QList<DisplayRow> rows;
    for (const StatisticsRow &row : snapshot.rows) {
        // Rows with an unknown identifier are dropped, and the others keep the daemon's order.
        if (std::optional<DisplayRow> shown = makeRow(row, texts))
            rows.append(std::move(*shown));
    }
    return rows;
}

std::optional<DisplayRow> XPCStatisticsDataSource::makeRow(const StatisticsRow &row,
                                                           const StatisticsLocalization &texts)
{
    const std::optional<QString> label = texts.label(row.id);
    if (!label)
        return std::nullopt;
    DisplayRow shown;
    shown.id = row.id;
    shown.label = *label;
    // The MTU is shown without digit grouping, so 1500 reads "1500" even where other counts read
    // "1,500".
    shown.value = texts.text(row.value, row.id != QLatin1String("mtu"));
    shown.detail = texts.asOfText(row.sampledAt);
    shown.note = row.note;
    // Tests the raw keyword and not the shown text, so the alert does not depend on the language.
    // A row without a string compares unequal and raises none.
    shown.isAlert = row.id == QLatin1String("posture") && row.value.string == QStringLiteral("nonCompliant");
    return shown;
}

LiveStatsOutcome XPCStatisticsDataSource::liveStatsOutcome(const StatisticsMeasurementReply &reply,
                                                           const linguaset::Localizer &localizer,
                                                           const StatisticsLocalization &texts)
{
    switch (reply.measurementStatus) {
    case StatisticsMeasurementStatus::measured:
        // A reply marked as measured but lacking its figures counts as a failure, so the page is
        // not given an empty result as a success.
        if (!reply.liveStats)
            return LiveStatsOutcome::failed();
        return LiveStatsOutcome::measured(makeCards(*reply.liveStats, localizer, texts));
    case StatisticsMeasurementStatus::notAvailable:
        return LiveStatsOutcome::unavailable();
    default:
        return LiveStatsOutcome::failed();
    }
}

QList<DisplayCard> XPCStatisticsDataSource::makeCards(const LiveStats &stats,
                                                      const linguaset::Localizer &localizer,
                                                      const StatisticsLocalization &texts)
{
    // The function pointer picks the kind of value: with percent, 12.34 ends up as 12.3 and a
    // percent sign, while a missing or NaN figure becomes none and reads as the dash.
    auto value = [](const std::optional<double> &number, StatisticsValue (*make)(double)) {
        const std::optional<double> usable = figure(number);
        return usable ? make(*usable) : StatisticsValue::none();
    };
    QList<DisplayCard> cards{
        card(StatisticsCardIdentifier::cpu, value(stats.cpuPercent, &StatisticsValue::percent), localizer,
             texts),
        card(StatisticsCardIdentifier::memory, value(stats.memoryBytes, &StatisticsValue::bytes), localizer,
             texts),
    };
    // The packet cards come as a pair or not at all. Only presence is tested, so a count that is
    // present but not finite still gets its card, with a dash.
    if (stats.packetsSent && stats.packetsReceived) {
        cards.append(card(StatisticsCardIdentifier::sent, value(stats.packetsSent, &StatisticsValue::count),
                          localizer, texts));
        cards.append(card(StatisticsCardIdentifier::received,
                          value(stats.packetsReceived, &StatisticsValue::count), localizer, texts));
    }
    return cards;
}

LatencyOutcome XPCStatisticsDataSource::latencyOutcome(const StatisticsMeasurementReply &reply,
                                                       const StatisticsLocalization &texts)
{
    switch (reply.measurementStatus) {
    case StatisticsMeasurementStatus::measured:
        if (!reply.latency)
            return LatencyOutcome::failed();
        // Tunnel latency comes first and base latency second; both rows carry the same sample
        // time.
        return LatencyOutcome::measured({
            makeLatencyRow(StatisticsRowIdentifier::connLatency, reply.latency->tunnelMs,
                           reply.latency->sampledAt, texts),
            makeLatencyRow(StatisticsRowIdentifier::publicLatency, reply.latency->baseMs,
                           reply.latency->sampledAt, texts),
        });
    case StatisticsMeasurementStatus::notAvailable:
        return LatencyOutcome::unavailable();
    // Any other status is treated as a failure, including values added later.
    default:
        return LatencyOutcome::failed();
    }
}

DisplayRow XPCStatisticsDataSource::makeLatencyRow(StatisticsRowIdentifier identifier,
                                                   std::optional<double> milliseconds,
                                                   const QDateTime &sampledAt,
                                                   const StatisticsLocalization &texts)
{
    const QString id = statisticsRowIdentifierRawValue(identifier);
    const std::optional<double> usable = figure(milliseconds);
    DisplayRow row;
    row.id = id;
    row.label = texts.label(id).value_or(QString());
    // A finite figure can still end up as the dash, for example -1. The check below therefore
    // looks at the finished text and not at usable.
    row.value = texts.text(usable ? StatisticsValue::milliseconds(*usable) : StatisticsValue::none(), true);
    // A sample time only beside a figure that is shown.
    if (row.value != statisticsMissingValue)
        row.detail = texts.asOfText(sampledAt);
    return row;
}
