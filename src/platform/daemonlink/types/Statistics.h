/*
 * Describes connection details and live measurements as plain value types with a JSON form. A
 * snapshot is a list of rows; each row names its identifier as text and carries a StatisticsValue,
 * whose kind tells which of the optional members to read. A measurement reply is separate from the
 * snapshot and joins a status to optional load and latency figures.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The 19 connection-detail rows, in display order.
enum class StatisticsRowIdentifier : int {
    // These numbers are also positions in the list of raw texts in Statistics.cpp, so a new row
    // needs its text at the same place there.
    userName = 0,
    workspaceID,
    sessionExpiry,
    softwareVer,
    dataResidency,
    gateway,
    privateNet,
    trustedNet,
    publicNet,
    tunnelIP,
    publicIP,
    tunnelProto,
    tunnelMode,
    mtu,
    // The two explicit numbers equal what counting gives, as mtu is 13 and posture goes on at 16.
    // They do not move with the rows above: one row inserted earlier would make mtu 14 as well and
    // clash with connLatency.
    connLatency = 14,
    publicLatency = 15,
    posture,
    swgCert,
    iaStatus,
};
QList<StatisticsRowIdentifier> allStatisticsRowIdentifiers();
// "userName", "workspaceID", ... "iaStatus".
QString statisticsRowIdentifierRawValue(StatisticsRowIdentifier id);
// None when the text is not exactly one of the raw values, including a difference in case.
std::optional<StatisticsRowIdentifier> statisticsRowIdentifierFromRawValue(const QString &raw);

// The kind decides which member of StatisticsValue is filled: string for text and keyword, number
// for percent, bytes, count and milliseconds, date for date, and nothing for none.
enum class StatisticsValueKind : int {
    none = 0,
    text = 1,
    percent = 2,
    bytes = 3,
    count = 4,
    milliseconds = 5,
    date = 6,
    keyword = 7,
};

namespace StatisticsDataResidency {
// Raw values of the data-residency keywords, in order.
inline QStringList allCases()
{
    return {QStringLiteral("eu"), QStringLiteral("us"), QStringLiteral("in"), QStringLiteral("au"),
            QStringLiteral("ca")};
}
} // namespace StatisticsDataResidency

// A value with a tag. The static functions fill the member that belongs to the kind and leave the
// others empty: count(12) has kind 4, number 12 and neither string nor date. The members are open
// and are read from JSON one by one, so check that the optional is set before using it.
struct StatisticsValue
{
    StatisticsValueKind kind = StatisticsValueKind::none;
    // Bytes and counts are doubles too, which hold whole numbers exactly up to 2 to the power of
    // 53.
    std::optional<double> number;
    std::optional<QString> string;
    std::optional<QDateTime> date;

    static StatisticsValue none() { return {}; }
    // The braces fill the members by position (kind, number, string, date), so these functions
    // depend on the order of declaration above.
    static StatisticsValue text(const QString &value) { return {StatisticsValueKind::text, {}, value, {}}; }
    static StatisticsValue keyword(const QString &value)
    {
        return {StatisticsValueKind::keyword, {}, value, {}};
    }
    static StatisticsValue percent(double value) { return {StatisticsValueKind::percent, value, {}, {}}; }
    static StatisticsValue bytes(double value) { return {StatisticsValueKind::bytes, value, {}, {}}; }
    static StatisticsValue count(double value) { return {StatisticsValueKind::count, value, {}, {}}; }
    static StatisticsValue milliseconds(double value)
    {
        return {StatisticsValueKind::milliseconds, value, {}, {}};
    }
    // Not called date like its kind, because a data member already has that name.
    static StatisticsValue dateValue(const QDateTime &value)
    {
        return {StatisticsValueKind::date, {}, {}, value};
    }

    QJsonObject toJson() const;
    static StatisticsValue fromJson(const QJsonObject &json);
    friend bool operator==(const StatisticsValue &, const StatisticsValue &) = default;
};

struct StatisticsRow
{
    // Being text, it can also hold an id for which statisticsRowIdentifierFromRawValue returns
    // none.
    QString id; // a StatisticsRowIdentifier raw value
    StatisticsValue value;
    std::optional<QDateTime> sampledAt;
    std::optional<QString> note;

    QJsonObject toJson() const;
    static StatisticsRow fromJson(const QJsonObject &json);
    friend bool operator==(const StatisticsRow &, const StatisticsRow &) = default;
};

struct StatisticsSnapshot
{
    QList<StatisticsRow> rows;

    QJsonObject toJson() const;
    static StatisticsSnapshot fromJson(const QJsonObject &json);
    friend bool operator==(const StatisticsSnapshot &, const StatisticsSnapshot &) = default;
};

// Option set of what a live measurement covers.
struct StatisticsMeasurementKinds
{
    // Each flag is a bit of its own, so rawValue 1 is os, 2 is network, 3 is both and 0 is
    // nothing.
    enum Flag : int { os = 1 << 0, network = 1 << 1 };
    int rawValue = 0;

    bool contains(Flag flag) const { return (rawValue & flag) != 0; }
    friend bool operator==(const StatisticsMeasurementKinds &, const StatisticsMeasurementKinds &) = default;
};

// Device load and traffic counters.
struct LiveStats
{
    std::optional<double> cpuPercent;
    std::optional<double> memoryBytes;
    std::optional<double> packetsSent;
    std::optional<double> packetsReceived;

    QJsonObject toJson() const;
    static LiveStats fromJson(const QJsonObject &json);
    friend bool operator==(const LiveStats &, const LiveStats &) = default;
};

struct LatencyReading
{
    std::optional<double> tunnelMs;
    std::optional<double> baseMs;
    // Not optional, unlike the two figures: a reading without a time holds a default QDateTime,
    // which isValid() reports as invalid.
    QDateTime sampledAt;

    QJsonObject toJson() const;
    static LatencyReading fromJson(const QJsonObject &json);
    friend bool operator==(const LatencyReading &, const LatencyReading &) = default;
};

// Position 1 means a measurement was taken, 2 that measuring is not available; 0 and 3 are failures.
enum class StatisticsMeasurementStatus : int {
    failed = 0,
    measured = 1,
    notAvailable = 2,
    timedOut = 3,
};

struct StatisticsMeasurementReply
{
    // Starts as failed, so a reply that nobody filled in does not pass for a measurement.
    StatisticsMeasurementStatus measurementStatus = StatisticsMeasurementStatus::failed;
    std::optional<LiveStats> liveStats;
    std::optional<LatencyReading> latency;

    QJsonObject toJson() const;
    static StatisticsMeasurementReply fromJson(const QJsonObject &json);
    friend bool operator==(const StatisticsMeasurementReply &, const StatisticsMeasurementReply &) = default;
};
