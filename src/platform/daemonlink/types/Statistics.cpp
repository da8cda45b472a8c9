/*
 * Converts the statistics records to and from JSON, and the row identifiers between enum and text.
 * Each record type has one field table that its toJson and fromJson both hand to the shared
 * helpers, so a key changed there changes in both directions. The identifier functions all work on
 * a single list of texts whose positions are the enum's numbers.
 */
#include "platform/daemonlink/types/Statistics.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

// The position of a text is the number of its enum value: connLatency is 14 and "connLatency"
// stands after fourteen other texts. A text inserted or moved here without the same change in
// StatisticsRowIdentifier would give the later identifiers the wrong names. The list is built at
// the first call and then shared by reference.
const QStringList &rowIds()
{
    static const QStringList ids{
        QStringLiteral("userName"),      QStringLiteral("workspaceID"),   QStringLiteral("sessionExpiry"),
        QStringLiteral("softwareVer"),   QStringLiteral("dataResidency"), QStringLiteral("gateway"),
        QStringLiteral("privateNet"),    QStringLiteral("trustedNet"),    QStringLiteral("publicNet"),
        QStringLiteral("tunnelIP"),      QStringLiteral("publicIP"),      QStringLiteral("tunnelProto"),
        QStringLiteral("tunnelMode"),    QStringLiteral("mtu"),           QStringLiteral("connLatency"),
        QStringLiteral("publicLatency"), QStringLiteral("posture"),       QStringLiteral("swgCert"),
        QStringLiteral("iaStatus")};
    return ids;
}

} // namespace

QList<StatisticsRowIdentifier> allStatisticsRowIdentifiers()
{
    QList<StatisticsRowIdentifier> out;
    // The count comes from the list of texts, so an enum value without a text there does not
    // appear in the result.
    for (int i = 0; i < rowIds().size(); ++i)
        out.append(static_cast<StatisticsRowIdentifier>(i));
    return out;
}

QString statisticsRowIdentifierRawValue(StatisticsRowIdentifier id)
{
    // value() answers an out-of-range number, such as one cast from an int, with an empty string,
    // where at() would require a valid index.
    return rowIds().value(static_cast<int>(id));
}

std::optional<StatisticsRowIdentifier> statisticsRowIdentifierFromRawValue(const QString &raw)
{
    // The match is exact and case-sensitive: "mtu" is found at 13 and becomes
    // StatisticsRowIdentifier::mtu, while "MTU" gives -1 and so none.
    const qsizetype i = rowIds().indexOf(raw);
    if (i < 0)
        return std::nullopt;
    return static_cast<StatisticsRowIdentifier>(i);
}

namespace {

constexpr auto valueFields = [](auto &f, auto &v) {
    f(u"kind", v.kind);
    f(u"number", v.number);
    f(u"string", v.string);
    f(u"date", v.date);
};

constexpr auto rowFields = [](auto &f, auto &r) {
    f(u"id", r.id);
    f(u"value", r.value);
    f(u"sampledAt", r.sampledAt);
    f(u"note", r.note);
};

constexpr auto snapshotFields = [](auto &f, auto &s) { f(u"rows", s.rows); };

constexpr auto liveStatsFields = [](auto &f, auto &s) {
    f(u"cpuPercent", s.cpuPercent);
    f(u"memoryBytes", s.memoryBytes);
    f(u"packetsSent", s.packetsSent);
    f(u"packetsReceived", s.packetsReceived);
};

constexpr auto latencyFields = [](auto &f, auto &r) {
    f(u"tunnelMs", r.tunnelMs);
    f(u"baseMs", r.baseMs);
    f(u"sampledAt", r.sampledAt);
};

constexpr auto replyFields = [](auto &f, auto &r) {
    f(u"measurementStatus", r.measurementStatus);
    f(u"liveStats", r.liveStats);
    f(u"latency", r.latency);
};

} // namespace

QJsonObject StatisticsValue::toJson() const
{
    return writeFields(*this, valueFields);
}

StatisticsValue StatisticsValue::fromJson(const QJsonObject &json)
{
    return readFields<StatisticsValue>(json, valueFields);
}

QJsonObject StatisticsRow::toJson() const
{
    return writeFields(*this, rowFields);
}

StatisticsRow StatisticsRow::fromJson(const QJsonObject &json)
{
    return readFields<StatisticsRow>(json, rowFields);
}

QJsonObject StatisticsSnapshot::toJson() const
{
    return writeFields(*this, snapshotFields);
}

StatisticsSnapshot StatisticsSnapshot::fromJson(const QJsonObject &json)
{
    return readFields<StatisticsSnapshot>(json, snapshotFields);
}

QJsonObject LiveStats::toJson() const
{
    return writeFields(*this, liveStatsFields);
}

LiveStats LiveStats::fromJson(const QJsonObject &json)
{
    return readFields<LiveStats>(json, liveStatsFields);
}

QJsonObject LatencyReading::toJson() const
{
    return writeFields(*this, latencyFields);
}

LatencyReading LatencyReading::fromJson(const QJsonObject &json)
{
    return readFields<LatencyReading>(json, latencyFields);
}

QJsonObject StatisticsMeasurementReply::toJson() const
{
    return writeFields(*this, replyFields);
}

StatisticsMeasurementReply StatisticsMeasurementReply::fromJson(const QJsonObject &json)
{
    return readFields<StatisticsMeasurementReply>(json, replyFields);
}
