#include "platform/daemonlink/types/Statistics.h"

#include "platform/vpnapi/JsonFields.h"

using namespace jsonfields;

namespace {

const QStringList &rowIds()
{
    static const QStringList ids{
        QStringLiteral("userName"), QStringLiteral("workspaceID"), QStringLiteral("sessionExpiry"),
        QStringLiteral("softwareVer"), QStringLiteral("dataResidency"), QStringLiteral("gateway"),
        QStringLiteral("privateNet"), QStringLiteral("trustedNet"), QStringLiteral("publicNet"),
        QStringLiteral("tunnelIP"), QStringLiteral("publicIP"), QStringLiteral("tunnelProto"),
        QStringLiteral("tunnelMode"), QStringLiteral("mtu"), QStringLiteral("connLatency"),
        QStringLiteral("publicLatency"), QStringLiteral("posture"), QStringLiteral("swgCert"),
        QStringLiteral("iaStatus")};
    return ids;
}

} // namespace

QList<StatisticsRowIdentifier> allStatisticsRowIdentifiers()
{
    QList<StatisticsRowIdentifier> out;
    for (int i = 0; i < rowIds().size(); ++i)
        out.append(static_cast<StatisticsRowIdentifier>(i));
    return out;
}

QString statisticsRowIdentifierRawValue(StatisticsRowIdentifier id)
{
    return rowIds().value(static_cast<int>(id));
}

std::optional<StatisticsRowIdentifier> statisticsRowIdentifierFromRawValue(const QString &raw)
{
    const qsizetype i = rowIds().indexOf(raw);
    if (i < 0)
        return std::nullopt;
    return static_cast<StatisticsRowIdentifier>(i);
}

QJsonObject StatisticsValue::toJson() const
{
    QJsonObject o;
    o.insert(u"kind", enumValue(kind));
    putOpt(o, u"number", number);
    putOpt(o, u"string", string);
    putOpt(o, u"date", date);
    return o;
}

StatisticsValue StatisticsValue::fromJson(const QJsonObject &json)
{
    StatisticsValue v;
    v.kind = readEnum(json, u"kind", StatisticsValueKind::none);
    v.number = readOptDouble(json, u"number");
    v.string = readOptString(json, u"string");
    v.date = readOptDate(json, u"date");
    return v;
}

QJsonObject StatisticsRow::toJson() const
{
    QJsonObject o;
    o.insert(u"id", id);
    o.insert(u"value", value.toJson());
    putOpt(o, u"sampledAt", sampledAt);
    putOpt(o, u"note", note);
    return o;
}

StatisticsRow StatisticsRow::fromJson(const QJsonObject &json)
{
    StatisticsRow r;
    r.id = readString(json, u"id");
    r.value = readObject<StatisticsValue>(json, u"value");
    r.sampledAt = readOptDate(json, u"sampledAt");
    r.note = readOptString(json, u"note");
    return r;
}

QJsonObject StatisticsSnapshot::toJson() const
{
    return QJsonObject{{QStringLiteral("rows"), arrayOf(rows)}};
}

StatisticsSnapshot StatisticsSnapshot::fromJson(const QJsonObject &json)
{
    return {readList<StatisticsRow>(json, u"rows")};
}

QJsonObject LiveStats::toJson() const
{
    QJsonObject o;
    putOpt(o, u"cpuPercent", cpuPercent);
    putOpt(o, u"memoryBytes", memoryBytes);
    putOpt(o, u"packetsSent", packetsSent);
    putOpt(o, u"packetsReceived", packetsReceived);
    return o;
}

LiveStats LiveStats::fromJson(const QJsonObject &json)
{
    return {readOptDouble(json, u"cpuPercent"), readOptDouble(json, u"memoryBytes"),
            readOptDouble(json, u"packetsSent"), readOptDouble(json, u"packetsReceived")};
}

QJsonObject LatencyReading::toJson() const
{
    QJsonObject o;
    putOpt(o, u"tunnelMs", tunnelMs);
    putOpt(o, u"baseMs", baseMs);
    if (sampledAt.isValid())
        o.insert(u"sampledAt", dateValue(sampledAt));
    return o;
}

LatencyReading LatencyReading::fromJson(const QJsonObject &json)
{
    return {readOptDouble(json, u"tunnelMs"), readOptDouble(json, u"baseMs"), readDate(json, u"sampledAt")};
}

QJsonObject StatisticsMeasurementReply::toJson() const
{
    QJsonObject o;
    o.insert(u"measurementStatus", enumValue(measurementStatus));
    putOpt(o, u"liveStats", liveStats);
    putOpt(o, u"latency", latency);
    return o;
}

StatisticsMeasurementReply StatisticsMeasurementReply::fromJson(const QJsonObject &json)
{
    StatisticsMeasurementReply r;
    r.measurementStatus = readEnum(json, u"measurementStatus", StatisticsMeasurementStatus::failed);
    r.liveStats = readOptObject<LiveStats>(json, u"liveStats");
    r.latency = readOptObject<LatencyReading>(json, u"latency");
    return r;
}
