/*
 * Checks the daemon link's wire format against JSON frames kept on disk. A frame is read, packed
 * into bytes and unpacked, parsed into a message and rebuilt, and then the records named for it
 * are passed through their C++ types and back; each step must give the same JSON. One table lists
 * the files with their expected kind and record paths, another maps a record's type name to the
 * function that decodes and encodes it. Two smaller tests compare the snapshot's state keys and
 * the folder's contents with the lists written here. Parsed values are compared, so whitespace and
 * key order in the files have no effect.
 */
#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/DPCResult.h"
#include "platform/daemonlink/types/FeatureData.h"
#include "platform/daemonlink/types/ServiceTermination.h"
#include "platform/daemonlink/types/Statistics.h"
#include "platform/daemonlink/types/ZQAppConfig.h"
#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/daemonlink/types/ZQExtendedAuthResult.h"
#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/daemonlink/types/ZQPublicIPInfo.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "platform/daemonlink/types/ZQWiFiNetwork.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"
#include "platform/vpnapi/RouteRecord.h"
#include "platform/vpnapi/TLVNConfig.h"
#include "platform/vpnapi/XQVPNConfig.h"
#include "platform/vpnapi/XQVPNConnectionError.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>
#include <QtTest>

#include <functional>
#include <map>

using namespace daemonlink;

namespace {

// The frames under golden/ are written by hand from docs/daemon-protocol.md; each must decode
// and encode back to exactly itself, envelope and records alike.
QString goldenDir()
{
    // GOLDEN_FRAMES_DIR has to be a quoted string literal set by the build, because QStringLiteral
    // works on literals and not on a pointer variable.
    return QStringLiteral(GOLDEN_FRAMES_DIR);
}

// An unopenable file, invalid JSON and a top-level array all come back as an empty object, so
// callers cannot tell these cases apart. frames() stops on an empty result before it uses the
// frame.
QJsonObject readFrame(const QString &name)
{
    QFile file(goldenDir() + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Decodes a record with its type's fromJson and encodes it again.
using Codec = std::function<QJsonValue(const QJsonValue &)>;

// T needs a static fromJson taking a QJsonObject, and a toJson whose result converts to
// QJsonValue. A key that T does not keep is absent from the result, and that is how the comparison
// in frames() notices it. Input that is not an object reaches T as an empty object.
template <class T> Codec record()
{
    return [](const QJsonValue &json) -> QJsonValue { return T::fromJson(json.toObject()).toJson(); };
}

// Decodes and encodes an array element by element, keeping order and length, so a reordered or
// shortened list would not compare equal. An element that is not an object is decoded from an
// empty object.
template <class T> Codec listOf()
{
    return [](const QJsonValue &json) -> QJsonValue {
        QJsonArray out;
        for (const QJsonValue &item : json.toArray())
            out.append(T::fromJson(item.toObject()).toJson());
        return out;
    };
}

// The keys must match the text after '=' in the goldenFrames() records letter for letter, brackets
// included for lists. A type used there without an entry here makes its row fail with the type's
// name.
const std::map<QString, Codec> &codecs()
{
    // Built once, on the first call. Returning a reference to this one map also lets frames()
    // compare an iterator from one codecs() call with end() from another.
    static const std::map<QString, Codec> table{
        {QStringLiteral("AnalyticsEvent"), record<AnalyticsEvent>()},
        {QStringLiteral("DPCResult"), record<DPCResult>()},
        {QStringLiteral("ExtensiveLogsCollectionStatus"), record<ExtensiveLogsCollectionStatus>()},
        {QStringLiteral("RouteRecord"), record<RouteRecord>()},
        {QStringLiteral("ServiceTerminationDecision"), record<ServiceTerminationDecision>()},
        {QStringLiteral("SIAFeatureData"), record<SIAFeatureData>()},
        {QStringLiteral("StatisticsMeasurementReply"), record<StatisticsMeasurementReply>()},
        {QStringLiteral("StatisticsSnapshot"), record<StatisticsSnapshot>()},
        {QStringLiteral("TLVNConfig"), record<TLVNConfig>()},
        {QStringLiteral("XQVPNConfig"), record<XQVPNConfig>()},
        {QStringLiteral("XQVPNConnectionError"), record<XQVPNConnectionError>()},
        {QStringLiteral("ZQAppConfig"), record<ZQAppConfig>()},
        {QStringLiteral("ZQEndpointConfig"), record<ZQEndpointConfig>()},
        {QStringLiteral("ZQError"), record<ZQError>()},
        {QStringLiteral("ZQExtendedAuthResult"), record<ZQExtendedAuthResult>()},
        {QStringLiteral("ZQNetworkItem"), record<ZQNetworkItem>()},
        {QStringLiteral("ZQNetworksModel"), record<ZQNetworksModel>()},
        {QStringLiteral("ZQPublicIPInfo"), record<ZQPublicIPInfo>()},
        {QStringLiteral("ZQSettings"), record<ZQSettings>()},
        {QStringLiteral("ZQSSOFeatureData"), record<ZQSSOFeatureData>()},
        {QStringLiteral("[ZQWiFiNetwork]"), listOf<ZQWiFiNetwork>()},
    };
    return table;
}

// "params/config" → the value at that path.
QJsonValue at(const QJsonObject &frame, const QString &path)
{
    // For "params/config" the value is first the whole frame, then its "params", then the "config"
    // inside that. A missing key gives an undefined value, whose toObject() is empty, so the
    // remaining steps stay undefined instead of failing. Array elements cannot be reached, since
    // each step looks up an object key.
    QJsonValue value = frame;
    for (const QString &key : path.split(u'/'))
        value = value.toObject().value(key);
    return value;
}

// Rebuilds the envelope from the parsed message alone, never from the original JSON. Whatever
// parseMessage() did not store is therefore missing from the result and shows up as a difference
// in frames(). A new message kind needs a case here, or its frames come back as an empty object.
QJsonObject reencode(const wire::Message &m)
{
    switch (m.kind) {
    case wire::MessageKind::Hello:
        return wire::makeHello(m.agentType, m.isReconnect, m.protocol);
    case wire::MessageKind::Snapshot:
        return wire::makeSnapshot(m.state);
    case wire::MessageKind::Request:
        return wire::makeRequest(m.id, m.method, m.params);
    case wire::MessageKind::Reply:
        // A reply carries either a result or an error code with its message, and the ok flag
        // decides which of the two is rebuilt.
        return m.ok ? wire::makeReply(m.id, m.result)
                    : wire::makeErrorReply(m.id, m.errorCode, m.errorMessage);
    case wire::MessageKind::State:
        return wire::makeStateChange(m.state);
    case wire::MessageKind::Event:
        return wire::makeEvent(m.delegate, m.callback, m.params);
    case wire::MessageKind::Unknown:
        break;
    }
    return {};
}

// Every field of the daemon's state, as the protocol lists them.
const QStringList kStateFields = {
    QStringLiteral("isLoggedIn"),
    QStringLiteral("connectionState"),
    QStringLiteral("isConnectedToVPN"),
    QStringLiteral("vpnConnectedDateTime"),
    QStringLiteral("wasVPNStartedOnLaunch"),
    QStringLiteral("dpcComplianceStatus"),
    QStringLiteral("settings"),
    QStringLiteral("unappliedSettings"),
    QStringLiteral("networks"),
    QStringLiteral("currentNetwork"),
    QStringLiteral("currentAutomaticNetwork"),
    QStringLiteral("appConfig"),
    QStringLiteral("ssoFeatureData"),
    QStringLiteral("siaFeatureData"),
    QStringLiteral("featureFlags"),
    QStringLiteral("isForcedUpdateAvailable"),
    QStringLiteral("isSilentUpdateAvailable"),
    QStringLiteral("isUpdateAvailable"),
    QStringLiteral("enableAlwaysON"),
    QStringLiteral("enableKillSwitch"),
    QStringLiteral("enableWiFiSecurity"),
    QStringLiteral("wifiSecurityActivated"),
    QStringLiteral("isStandaloneTrustedNetworkConnected"),
    QStringLiteral("isStandaloneTnSwgPaused"),
    QStringLiteral("hasStandaloneTrustedNetworkPolicy"),
    QStringLiteral("isTrustedWiredNetwork"),
    QStringLiteral("isLimitedNetwork"),
    QStringLiteral("shouldLaunchFastLogin"),
    QStringLiteral("doesFastLoginAvailable"),
    QStringLiteral("shouldStartTenantAwarenessOnLaunch"),
    QStringLiteral("softLogoutPerformed"),
    QStringLiteral("recentEndpointConfig"),
    QStringLiteral("config"),
    QStringLiteral("recentUserEmail"),
    QStringLiteral("recentWorkspace"),
    QStringLiteral("recentUserName"),
    QStringLiteral("isEnterpriseAccount"),
    QStringLiteral("publicIPAddress"),
    QStringLiteral("internalIPAddress"),
    QStringLiteral("latestRegionName"),
    QStringLiteral("currentVPNProtocol"),
    QStringLiteral("isStatisticsPageEnabled"),
    QStringLiteral("extensiveLogsCollectionStatus"),
    QStringLiteral("appManagementRecoveryState"),
};

// One hand-written frame: its file, its kind, and "path=Type" for each record it carries.
struct Golden
{
    // Name relative to the golden folder; it also serves as the test row's name.
    QString file;
    // The kind as text, compared with the message's kindName.
    QString kind;
    // Paths start at the root of the frame and use '/' between keys. When the list is empty, the
    // frame still goes through the framing and envelope checks.
    QStringList records;
};

// The order of rows does not matter, but a file may appear only once, because everyFrameIsListed()
// compares this list with the folder and a duplicate would make the two differ.
const QList<Golden> &goldenFrames()
{
    auto s = [](const char *text) { return QString::fromLatin1(text); };
    static const QList<Golden> table{
        {s("hello.json"), s("hello"), {}},
        {s("hello-cli-reconnect.json"), s("hello"), {}},
        {s("snapshot.json"),
         s("snapshot"),
         {s("state/settings=ZQSettings"), s("state/unappliedSettings=ZQSettings"),
          s("state/networks=ZQNetworksModel"), s("state/currentNetwork=ZQNetworkItem"),
          s("state/appConfig=ZQAppConfig"), s("state/ssoFeatureData=ZQSSOFeatureData"),
          s("state/siaFeatureData=SIAFeatureData"), s("state/recentEndpointConfig=ZQEndpointConfig"),
          s("state/config=ZQEndpointConfig"),
          s("state/extensiveLogsCollectionStatus=ExtensiveLogsCollectionStatus")}},
        {s("state.json"), s("state"), {}},
        {s("request-ping.json"), s("request"), {}},
        {s("request-setupWithConfig.json"), s("request"), {s("params/config=ZQEndpointConfig")}},
        {s("request-externalAuthSuccess.json"), s("request"), {s("params/authData=ZQExtendedAuthResult")}},
        {s("request-sendAnalytics.json"), s("request"), {s("params/event=AnalyticsEvent")}},
        {s("request-manualConnect.json"), s("request"), {s("params/config=XQVPNConfig")}},
        {s("request-setCurrentNetwork.json"), s("request"), {s("params/network=ZQNetworkItem")}},
        {s("request-changeVPNProtocol.json"), s("request"), {}},
        {s("request-userUpdateTrustedNetworks.json"), s("request"), {s("params/networks=[ZQWiFiNetwork]")}},
        {s("request-resetAgent.json"), s("request"), {}},
        {s("reply-ok.json"), s("reply"), {}},
        {s("reply-error.json"), s("reply"), {}},
        {s("reply-shouldServiceTerminate.json"), s("reply"), {s("result=ServiceTerminationDecision")}},
        {s("reply-statisticsConnectionDetails.json"), s("reply"), {s("result/snapshot=StatisticsSnapshot")}},
        {s("reply-statisticsLiveMeasurement.json"),
         s("reply"),
         {s("result/reply=StatisticsMeasurementReply")}},
        {s("event-onLoginError.json"), s("event"), {s("params/error=ZQError")}},
        {s("event-onDPCResultChanged.json"), s("event"), {s("params/result=DPCResult")}},
        {s("event-onSessionExpiryNotice.json"), s("event"), {}},
        {s("event-onDisconnectedFromVPN.json"), s("event"), {}},
        {s("event-onErrorConnectingToVPN.json"), s("event"), {s("params/error=XQVPNConnectionError")}},
        {s("event-connectionToVPNInterrupted.json"), s("event"), {s("params/error=ZQError")}},
        {s("event-onDefaultGatewayChanged.json"), s("event"), {s("params/route=RouteRecord")}},
        {s("event-onApplicationDataLoaded.json"), s("event"), {s("params/networks=ZQNetworksModel")}},
        {s("event-onApplicationConfigLoaded.json"), s("event"), {s("params/config=TLVNConfig")}},
        {s("event-onPublicIpInfoLoaded.json"), s("event"), {s("params/publicIpInfo=ZQPublicIPInfo")}},
        {s("event-requestedProxyStateChange.json"), s("event"), {}},
        {s("event-recoveryStateDidChange.json"), s("event"), {}},
    };
    return table;
}

} // namespace

// Qt Test runs the private slots as test functions, with frames_data() supplying the rows for
// frames().
class TestGoldenFrames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Column names and types must agree with the QFETCH lines in frames(), which look them up by
    // name at run time.
    void frames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("records");
        for (const Golden &golden : goldenFrames())
            QTest::newRow(qPrintable(golden.file)) << golden.file << golden.kind << golden.records;
    }

    // Framing, envelope and every record of the frame survive a decode and an encode unchanged.
    void frames()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QStringList, records);

        const QJsonObject frame = readFrame(file);
        QVERIFY2(!frame.isEmpty(), qPrintable(file + QStringLiteral(" is missing or not a JSON object")));

        // Framing: 4-byte big-endian length, then the JSON.
        const QByteArray bytes = wire::encodeFrame(frame);
        // Serialised separately from encodeFrame(), to give an independent expected length. A
        // payload of 100 bytes must produce 104 bytes starting with 00 00 00 64.
        const QByteArray payload = QJsonDocument(frame).toJson(QJsonDocument::Compact);
        QCOMPARE(bytes.size(), payload.size() + 4);
        // The size check above has already shown that at least four bytes are there to read.
        QCOMPARE(qFromBigEndian<quint32>(bytes.constData()), quint32(payload.size()));
        wire::FrameDecoder decoder;
        decoder.append(bytes);
        QJsonObject unframed;
        // The bytes went in as one piece, so the first next() must already yield the complete
        // frame.
        QCOMPARE(decoder.next(&unframed), wire::FrameDecoder::Status::Frame);
        QCOMPARE(unframed, frame);

        // Envelope.
        wire::Message message;
        QString error;
        QVERIFY2(wire::parseMessage(frame, &message, &error), qPrintable(error));
        QCOMPARE(message.kindName, kind);
        // Checked apart from the name: kindName could hold the expected text while the enum value
        // was still Unknown, for which reencode() returns an empty object.
        QVERIFY(message.kind != wire::MessageKind::Unknown);
        // Compares the whole envelope, so a top-level key that the parser ignores fails here too.
        QCOMPARE(reencode(message), frame);

        // Records.
        for (const QString &entry : records) {
            // "params/networks=[ZQWiFiNetwork]" splits into the path "params/networks" and the
            // type "[ZQWiFiNetwork]".
            const QString path = entry.section(u'=', 0, 0);
            const QString type = entry.section(u'=', 1);
            const auto codec = codecs().find(type);
            // The macro returns from the test on failure, so the end iterator is never
            // dereferenced below.
            QVERIFY2(codec != codecs().end(), qPrintable(type));
            const QJsonValue json = at(frame, path);
            // Catches a path that leads nowhere. Without this check, the codec would decode an
            // empty object or array and the failure would look like a fault in the type.
            QVERIFY2(json.isObject() || json.isArray(), qPrintable(path));
            const QJsonValue again = codec->second(json);
            // The final check reports just the path and type, so both versions are printed first
            // to show which field differs.
            if (again != json) {
                // QJsonDocument takes an object or an array at the top level, not a bare
                // QJsonValue, so the value is wrapped under "v" to print either sort the same way.
                qWarning().noquote()
                    << path << "frame:  "
                    << QJsonDocument(QJsonObject{{QStringLiteral("v"), json}}).toJson(QJsonDocument::Compact);
                qWarning().noquote() << path << "again:  "
                                     << QJsonDocument(QJsonObject{{QStringLiteral("v"), again}})
                                            .toJson(QJsonDocument::Compact);
            }
            QVERIFY2(again == json, qPrintable(path + u' ' + type));
        }
    }

    // The golden snapshot carries every state field, so a field the protocol adds is added here.
    void snapshotHasEveryStateField()
    {
        // Only the key names are compared, not their values. An unreadable snapshot gives an empty
        // list, which fails against the expected one.
        QStringList fields =
            readFrame(QStringLiteral("snapshot.json")).value(QStringLiteral("state")).toObject().keys();
        // A copy, because the shared list is const and sort() works in place.
        QStringList expected = kStateFields;
        fields.sort();
        expected.sort();
        QCOMPARE(fields, expected);
    }

    // Every file in the folder is in the table, and every row has its file.
    void everyFrameIsListed()
    {
        // Takes files directly in the folder, without descending into subfolders.
        QStringList files = QDir(goldenDir()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        QStringList listed;
        for (const Golden &golden : goldenFrames())
            listed << golden.file;
        // Sorting both lists with the same comparison leaves only their contents to matter,
        // whatever order the table or the directory listing uses.
        files.sort();
        listed.sort();
        QCOMPARE(files, listed);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include has to follow the class,
// since the generated code needs its full definition.
QTEST_GUILESS_MAIN(TestGoldenFrames)
#include "test_golden_frames.moc"
