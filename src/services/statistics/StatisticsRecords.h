#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace linguaset {
class Localizer;
}

// Shown for every statistics value that is absent or cannot be formatted (U+2014 EM DASH).
inline const QString statisticsMissingValue = QStringLiteral("\u2014");

// The device-figure cards, in display order.
enum class StatisticsCardIdentifier { cpu, memory, sent, received };

QList<StatisticsCardIdentifier> allStatisticsCardIdentifiers();
// "cpu", "memory", "sent", "received".
QString statisticsCardRawValue(StatisticsCardIdentifier id);
// Exact match only; anything else gives none.
std::optional<StatisticsCardIdentifier> statisticsCardFromRawValue(const QString &raw);
// The card's title in the localizer's current language.
QString statisticsCardTitle(StatisticsCardIdentifier id, const linguaset::Localizer &localizer);
// Raw value -> current title, for all four cards.
QHash<QString, QString> statisticsCardLocalizedTitles(const linguaset::Localizer &localizer);

// One device figure: final text, formatted and localized.
struct DisplayCard
{
    QString id; // a StatisticsCardIdentifier raw value
    QString title;
    QString value;

    // cpu and memory, both dashed: what shows before the first measurement.
    static QList<DisplayCard> defaultCards(const linguaset::Localizer &localizer);
    friend bool operator==(const DisplayCard &, const DisplayCard &) = default;
};

// One connection-details row: final text, formatted and localized.
struct DisplayRow
{
    QString id; // a StatisticsRowIdentifier raw value
    QString label;
    QString value;
    std::optional<QString> detail; // the sample-time text
    std::optional<QString> note;   // shown as a tooltip behind an information icon when not empty
    bool isAlert = false;

    friend bool operator==(const DisplayRow &, const DisplayRow &) = default;
};

// The answer of one device measurement.
struct LiveStatsOutcome
{
    enum class Kind { measured, unavailable, failed };
    Kind kind = Kind::failed;
    QList<DisplayCard> cards; // only for measured

    static LiveStatsOutcome measured(QList<DisplayCard> cards) { return {Kind::measured, std::move(cards)}; }
    static LiveStatsOutcome unavailable() { return {Kind::unavailable, {}}; }
    static LiveStatsOutcome failed() { return {Kind::failed, {}}; }
    friend bool operator==(const LiveStatsOutcome &, const LiveStatsOutcome &) = default;
};

// The answer of one latency measurement.
struct LatencyOutcome
{
    enum class Kind { measured, unavailable, failed };
    Kind kind = Kind::failed;
    QList<DisplayRow> rows; // only for measured

    static LatencyOutcome measured(QList<DisplayRow> rows) { return {Kind::measured, std::move(rows)}; }
    static LatencyOutcome unavailable() { return {Kind::unavailable, {}}; }
    static LatencyOutcome failed() { return {Kind::failed, {}}; }
    friend bool operator==(const LatencyOutcome &, const LatencyOutcome &) = default;
};

// Where the latency measurement stands.
struct LatencyState
{
    enum class Kind { failed, notMeasured, measuring, measured };
    Kind kind = Kind::notMeasured;
    int attempt = 0; // consecutive failures when measuring was given up; only for failed

    static LatencyState failed(int attempt) { return {Kind::failed, attempt}; }
    static LatencyState notMeasured() { return {Kind::notMeasured, 0}; }
    static LatencyState measuring() { return {Kind::measuring, 0}; }
    static LatencyState measured() { return {Kind::measured, 0}; }
    friend bool operator==(const LatencyState &, const LatencyState &) = default;
};
