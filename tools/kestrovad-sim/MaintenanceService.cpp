/*
 * Answers the daemon's requests for log collection, statistics, update installation and downgrade.
 * registerHandlers() ties the method names to handlers, which read the scenario, the state store
 * and the VPN session and reply through the daemon. Most answers go out at once. A log collection
 * instead waits in m_collections on its own timer until finishCollection() writes the files or a
 * stop request cancels it. connectionDetails() serves both the statistics reply and the collected
 * statistics.json.
 */
#include "MaintenanceService.h"

#include "ClientConnection.h"
#include "LogsFolderWriter.h"
#include "platform/daemonlink/types/FeatureData.h"
#include "platform/daemonlink/types/Statistics.h"
#include "platform/vpnapi/XQVPNProtocol.h"
#include "SimDaemon.h"
#include "SimLog.h"
#include "TarArchive.h"
#include "VpnSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrovadsim {

namespace {
// Delay between accepting a collection and writing it; a stop request can cancel the collection
// during this time.
constexpr int kCollectMs = 1000;

// The folder must be a real directory (not a link) that belongs to the client's user.
bool acceptableFolder(const QString &folder, uint uid, QString *why)
{
    // A relative path would be resolved against the daemon's working directory, not the client's.
    if (!QFileInfo(folder).isAbsolute()) {
        *why = QStringLiteral("the logs folder must be an absolute path");
        return false;
    }
    // lstat() reports on a link itself rather than its target, so a symbolic link to a directory
    // fails S_ISDIR. This is an early answer for the client: LogsFolderWriter checks type and
    // owner again when the timer has run out, because the folder may have changed by then.
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *why = QStringLiteral("the logs folder does not exist or is not a directory");
        return false;
    }
    if (st.st_uid != uid) {
        *why = QStringLiteral("the logs folder does not belong to the requesting user");
        return false;
    }
    return true;
}

// Adds a whole number from 0 to spread - 1: jitter(6) gives 0 to 5. The spread must be positive.
double jitter(int spread)
{
    return double(QRandomGenerator::global()->bounded(spread));
}
} // namespace

MaintenanceService::MaintenanceService(SimDaemon &daemon, VpnSession &vpn, QObject *parent)
    : QObject(parent), m_daemon(daemon), m_vpn(vpn)
{
}

// The handlers capture `this`, so the service must stay alive for as long as the daemon can call
// them.
void MaintenanceService::registerHandlers()
{
    m_daemon.addHandler(QStringLiteral("collectLogsAndStats"),
                        [this](const Request &r) { onCollectLogs(r); });
    m_daemon.addHandler(QStringLiteral("stopCollectLogsAndStats"),
                        [this](const Request &r) { onStopCollect(r); });
    m_daemon.addHandler(QStringLiteral("statisticsConnectionDetails"),
                        [this](const Request &r) { onConnectionDetails(r); });
    m_daemon.addHandler(QStringLiteral("statisticsLiveMeasurement"),
                        [this](const Request &r) { onLiveMeasurement(r); });
    // Nothing is prepared here: the answer is the scenario's installAccepted flag, so a test can
    // choose either outcome.
    m_daemon.addHandler(QStringLiteral("prepareToInstallAppAutoUpdate"), [this](const Request &r) {
        const bool accepted = m_daemon.scenario().installAccepted;
        simLog().info(QStringLiteral("Update installation %1")
                          .arg(accepted ? QStringLiteral("accepted") : QStringLiteral("refused")));
        m_daemon.reply(r, {{QStringLiteral("accepted"), accepted}});
    });
    m_daemon.addHandler(QStringLiteral("prepareForDowngrade"), [this](const Request &r) { onDowngrade(r); });
}

// Checks the request now and leaves the writing to a timer. A refusal is answered at once; an
// accepted request gets its reply from finishCollection() or onStopCollect().
void MaintenanceService::onCollectLogs(const Request &request)
{
    const QJsonValue folderValue = request.params.value(QLatin1String("logsFolder"));
    if (!(folderValue.isString() || folderValue.isNull() || folderValue.isUndefined())) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("logsFolder must be a text or null"));
        return;
    }
    // A null or missing value becomes an empty string here, so both take the same path as "" and
    // use the daemon's own folder.
    QString folder = folderValue.toString();
    // The connection may already be gone. uint(-1) is not a valid user id, so a named folder then
    // fails the owner test.
    uint owner = request.client ? request.client->uid() : uint(-1);
    if (!folder.isEmpty()) {
        QString why;
        if (!acceptableFolder(folder, owner, &why)) {
            simLog().warning(QStringLiteral("Log collection refused: %1").arg(why));
            m_daemon.replyError(request, ErrorCode::InvalidState, why);
            return;
        }
    } else {
        // Without a folder the logs stay with the daemon, in a private folder of its own.
        folder = QDir::tempPath() + QStringLiteral("/kestrovad-sim-%1").arg(::getuid());
        // mkpath() also succeeds when the folder is already there, so later collections reuse it.
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        // The folder belongs to the daemon's user, so the writer's owner test has to compare with
        // that id and not with the client's.
        owner = uint(::getuid());
    }
    // One timer for each request, so several collections can be pending side by side.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    m_collections.append({request, timer});
    // The timer's address identifies its entry, since indexes shift when other collections finish.
    // The entry leaves the list before the work starts, so a later stop request cannot answer the
    // same request twice. The timer is deleted with deleteLater() because its own signal is still
    // being delivered.
    connect(timer, &QTimer::timeout, this, [this, timer, folder, owner] {
        for (qsizetype i = 0; i < m_collections.size(); ++i) {
            if (m_collections[i].timer == timer) {
                const Request r = m_collections.takeAt(i).request;
                timer->deleteLater();
                finishCollection(r, folder, owner);
                return;
            }
        }
    });
    simLog().info(QStringLiteral("Collecting logs"));
    timer->start(kCollectMs);
}

// Runs in one go once the delay is over and sends one reply, a result or an error. If a write
// fails, the files already written stay in the subfolder.
void MaintenanceService::finishCollection(const Request &request, const QString &folder, uint uid)
{
    // The stamp goes down to milliseconds because the writer refuses an existing subfolder: two
    // collections into one folder within the same millisecond would clash, and the second would
    // get an error.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString name = QStringLiteral("kestrovad-logs-") + stamp;
    const QString target = folder + QLatin1Char('/') + name;
    // Being a local object, the writer closes its descriptors and gives back the file-system
    // identity on each return path.
    LogsFolderWriter writer(folder, uid);
    QString why;
    if (!writer.open(name, &why)) {
        simLog().warning(QStringLiteral("Log collection refused: %1").arg(why));
        m_daemon.replyError(request, ErrorCode::InternalError, why);
        return;
    }
    const QJsonObject summary{
        {QStringLiteral("daemon"), QStringLiteral("kestrovad-sim")},
        {QStringLiteral("collectedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("clients"), int(m_daemon.clients().size())},
    };
    // The files, and one archive of them all with the collection's own log.
    const QList<QPair<QString, QByteArray>> files{
        {QStringLiteral("summary.json"), QJsonDocument(summary).toJson()},
        {QStringLiteral("state.json"), QJsonDocument(m_daemon.state().all()).toJson()},
        {QStringLiteral("statistics.json"), QJsonDocument(connectionDetails()).toJson()},
        {QStringLiteral("analytics.json"), QJsonDocument(m_daemon.analytics()).toJson()},
    };
    const ClientConnection *client = request.client;
    // The count covers the four JSON files in the list, not this log or the archive. A client that
    // has disconnected is recorded with uid and pid -1.
    const QByteArray collectionLog =
        QStringLiteral("%1 kestrovad-sim: collected %2 files for uid %3 (pid %4) into %5\n")
            .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))
            .arg(files.size())
            .arg(client ? qint64(client->uid()) : -1)
            .arg(client ? qint64(client->pid()) : -1)
            .arg(target)
            .toUtf8();
    TarArchive archive;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    bool ok = true;
    // After the first failed write `ok` stays false and the && skips the remaining writes. The
    // archive is still filled in memory, but it is not written in that case.
    for (const auto &file : files) {
        ok = ok && writer.write(file.first, file.second);
        archive.add(file.first, file.second, now);
    }
    archive.add(QStringLiteral("collection.log"), collectionLog, now);
    // The archive comes last because it must already contain the four files and the log.
    ok = ok && writer.write(QStringLiteral("collection.log"), collectionLog) &&
         writer.write(QStringLiteral("kestrovad-logs.tar"), archive.bytes());
    if (!ok) {
        m_daemon.replyError(request, ErrorCode::InternalError,
                            QStringLiteral("cannot write the logs into %1").arg(target));
        return;
    }
    simLog().info(QStringLiteral("Logs collected into %1").arg(target));
    m_daemon.reply(request,
                   {{QStringLiteral("message"), QStringLiteral("Logs collected to %1").arg(target)}});
}

// Cancels the pending collections of every client, not just the caller's. Their requests get an
// error first, then the caller gets a plain success, even when nothing was pending.
void MaintenanceService::onStopCollect(const Request &request)
{
    for (const Collection &c : std::as_const(m_collections)) {
        // Stopped before the list is cleared, so that no timeout follows for a request answered
        // here.
        c.timer->stop();
        c.timer->deleteLater();
        m_daemon.replyError(c.request, ErrorCode::InternalError,
                            QStringLiteral("Log collection was stopped"));
    }
    m_collections.clear();
    m_daemon.reply(request);
}

// Builds the snapshot afresh from the state store, the scenario and the session. Values that make
// no sense without a login or a tunnel are sent as none, so the rows themselves are present in
// each snapshot.
QJsonObject MaintenanceService::connectionDetails() const
{
    StateStore &st = m_daemon.state();
    const Scenario &sc = m_daemon.scenario();
    const bool in = st.value(QStringLiteral("isLoggedIn")).toBool();
    const bool up = m_vpn.isUp();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QJsonObject current = st.value(QStringLiteral("currentNetwork")).toObject();
    const bool isPrivate = current.value(QLatin1String("isPrivate")).toBool();
    // `name` steps in when displayName is missing or not a string; an empty displayName is kept
    // and ends up as none.
    const QString location =
        current.value(QLatin1String("displayName")).toString(current.value(QLatin1String("name")).toString());
    const SIAFeatureData sia =
        SIAFeatureData::fromJson(st.value(QStringLiteral("siaFeatureData")).toObject());
    // A missing status reads as 0, which is "pending".
    const int dpc = st.value(QStringLiteral("dpcComplianceStatus")).toInt();
    // Indexed by dpcComplianceStatus, so the order matters. The index is clamped to 0..3 below: -1
    // gives "pending" and 7 gives "disabled".
    static const char *const posture[] = {"pending", "compliant", "nonCompliant", "disabled"};

    auto text = [](const QString &s) {
        return s.isEmpty() ? StatisticsValue::none() : StatisticsValue::text(s);
    };
    auto row = [](StatisticsRowIdentifier id, const StatisticsValue &v) {
        StatisticsRow r;
        r.id = statisticsRowIdentifierRawValue(id);
        r.value = v;
        return r;
    };
    StatisticsSnapshot snapshot;
    using Id = StatisticsRowIdentifier;
    // The rows must keep the order of the enum, because the note further down finds its row by
    // int(Id::posture). The posture row is at index 15, so a row added or moved before it needs
    // the same change in the enum. The session's end is counted from the time of this call, and
    // the cast to qint64 keeps the product from overflowing: 600000 hours are 2160000000 seconds,
    // more than an int holds. privateNet and publicNet exclude each other, as both depend on
    // isPrivate.
    snapshot.rows = {
        row(Id::userName, text(in ? st.value(QStringLiteral("recentUserName")).toString() : QString())),
        row(Id::workspaceID, text(in ? st.value(QStringLiteral("recentWorkspace")).toString() : QString())),
        row(Id::sessionExpiry, in ? StatisticsValue::dateValue(now.addSecs(qint64(sc.sessionHours) * 3600))
                                  : StatisticsValue::none()),
        row(Id::softwareVer, StatisticsValue::text(QCoreApplication::applicationVersion())),
        row(Id::dataResidency, StatisticsValue::keyword(sc.dataResidency)),
        row(Id::gateway, text(up ? st.value(QStringLiteral("latestRegionName")).toString() : QString())),
        row(Id::privateNet, text(up && isPrivate ? location : QString())),
        row(Id::trustedNet,
            text(st.value(QStringLiteral("isTrustedWiredNetwork")).toBool() ? sc.wifiSsid : QString())),
        row(Id::publicNet, text(up && !isPrivate ? location : QString())),
        row(Id::tunnelIP, text(up ? m_vpn.tunnelIp() : QString())),
        row(Id::publicIP, text(st.value(QStringLiteral("publicIPAddress")).toString())),
        row(Id::tunnelProto, up ? StatisticsValue::text(xqVPNProtocolName(xqVPNProtocolFromRaw(
                                      st.value(QStringLiteral("currentVPNProtocol")).toInt(1))))
                                : StatisticsValue::none()),
        row(Id::tunnelMode,
            up ? StatisticsValue::keyword(current.value(QLatin1String("splitTunneling")).toBool()
                                              ? QStringLiteral("splitInclude")
                                              : QStringLiteral("full"))
               : StatisticsValue::none()),
        row(Id::mtu, up ? StatisticsValue::count(sc.mtu) : StatisticsValue::none()),
        row(Id::connLatency,
            up ? StatisticsValue::milliseconds(sc.tunnelLatencyMs) : StatisticsValue::none()),
        row(Id::publicLatency, StatisticsValue::milliseconds(sc.baseLatencyMs)),
        row(Id::posture, StatisticsValue::keyword(QLatin1String(posture[qBound(0, dpc, 3)]))),
        row(Id::swgCert, StatisticsValue::keyword(sia.isProtectionEnabled ? QStringLiteral("valid")
                                                                          : QStringLiteral("missing"))),
        row(Id::iaStatus, StatisticsValue::keyword(sia.isSWGProtectionActive() ? QStringLiteral("on")
                                                                               : QStringLiteral("off"))),
    };
    // The two latency rows carry the time of this snapshot as their sampling time.
    for (StatisticsRow &r : snapshot.rows) {
        if (r.id == QLatin1String("connLatency") || r.id == QLatin1String("publicLatency"))
            r.sampledAt = now;
    }
    // 2 is "nonCompliant" in the posture table. The test uses the unclamped status, so values
    // outside the table get no note.
    if (dpc == 2)
        snapshot.rows[int(Id::posture)].note =
            QStringLiteral("The device does not meet the organisation's requirements.");
    return snapshot.toJson();
}

void MaintenanceService::onConnectionDetails(const Request &request)
{
    m_daemon.reply(request, {{QStringLiteral("snapshot"), connectionDetails()}});
}

// `kinds` is a set of flags, and the parts of the reply are filled in independently: a client may
// ask for device load, latency or both.
void MaintenanceService::onLiveMeasurement(const Request &request)
{
    const QJsonValue kindsValue = request.params.value(QLatin1String("kinds"));
    if (!kindsValue.isDouble()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest, QStringLiteral("kinds must be a number"));
        return;
    }
    // toInt() turns a number with a fraction, such as 1.5, into 0.
    StatisticsMeasurementKinds kinds{kindsValue.toInt()};
    StatisticsMeasurementReply reply;
    // With neither known kind requested, the reply is still a success, but its status says that no
    // measurement is available.
    if (!kinds.contains(StatisticsMeasurementKinds::os) &&
        !kinds.contains(StatisticsMeasurementKinds::network)) {
        reply.measurementStatus = StatisticsMeasurementStatus::notAvailable;
    } else {
        reply.measurementStatus = StatisticsMeasurementStatus::measured;
        if (kinds.contains(StatisticsMeasurementKinds::os)) {
            LiveStats live;
            live.cpuPercent = m_load.cpuPercent();
            // Memory use is optional; when it cannot be read the field keeps its default instead
            // of a made-up number.
            if (const auto mem = m_load.memoryUsedBytes())
                live.memoryBytes = double(*mem);
            // Without a tunnel the packet counters are left unset, which differs from reporting
            // zero packets.
            if (m_vpn.isUp()) {
                live.packetsSent = double(m_vpn.packetsSent());
                live.packetsReceived = double(m_vpn.packetsReceived());
            }
            reply.liveStats = live;
        }
        if (kinds.contains(StatisticsMeasurementKinds::network)) {
            LatencyReading latency;
            latency.sampledAt = QDateTime::currentDateTimeUtc();
            // The scenario's value is the lower bound: a base of 20 ms gives 20 to 25 ms, and the
            // tunnel figure below gains 0 to 9 ms.
            latency.baseMs = m_daemon.scenario().baseLatencyMs + jitter(6);
            if (m_vpn.isUp())
                latency.tunnelMs = m_daemon.scenario().tunnelLatencyMs + jitter(10);
            reply.latency = latency;
        }
    }
    m_daemon.reply(request, {{QStringLiteral("reply"), reply.toJson()}});
}

void MaintenanceService::onDowngrade(const Request &request)
{
    const QJsonValue target = request.params.value(QLatin1String("targetVersion"));
    if (!target.isString()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("targetVersion must be a text"));
        return;
    }
    // An empty or blank version gets status 1 whatever the scenario says; otherwise the scenario
    // decides. Trimming serves this test alone, so the log shows the text as it was sent.
    const int status = target.toString().trimmed().isEmpty() ? 1 : m_daemon.scenario().downgradeStatus;
    simLog().info(
        QStringLiteral("Downgrade to %1 prepared with status %2").arg(target.toString()).arg(status));
    m_daemon.reply(request, {{QStringLiteral("status"), status}});
}

} // namespace kestrovadsim
