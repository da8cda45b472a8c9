// The link against the real stand-in daemon (kestrovad-sim --control) started as a process.

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/utilities/NotificationCenter.h"
#include "support/TestEnvironment.h"

#include "CallLog.h"
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QtEndian>

#include <QtTest>

#include <mutex>

using namespace daemonlink;
using namespace std::chrono_literals;

namespace {

// Logs only the connected and disconnected callbacks; the rest are empty because the interface
// requires them. The log is held by reference, so it has to outlive any callback delivered to this
// object.
class VpnStatus : public ZQVPNConnectionStatusUpdatesDelegate
{
public:
    explicit VpnStatus(CallLog &log) : m_log(log) {}
    void onConnectedToVPN() override
    {
        // State is read back through KestrovaXPC inside the callback, so the entry records what
        // the link held at the moment of delivery. State 2 with the flag set gives "connected
        // state=2 flag=1".
        m_log.add(QStringLiteral("connected state=%1 flag=%2")
                      .arg(int(KestrovaXPC::connectionState()))
                      .arg(KestrovaXPC::isConnectedToVPN()));
    }
    void onConnectingToVPN(bool) override {}
    void onDisconnectedFromVPN(bool, bool) override { m_log.add(QStringLiteral("disconnected")); }
    void onReConnectingToVPN() override {}
    void onErrorConnectingToVPN(const XQVPNConnectionError &) override {}
    void onConnectionTimeUpdated(double) override {}
    void onRegionNameAvailable(const QString &) override {}
    void connectionToVPNInterrupted(const std::optional<ZQError> &) override {}
    void onTrustedWiredNetworkStatusUpdated() override {}
    void onAlwaysOnStatusChanged(bool) override {}

private:
    CallLog &m_log;
};

// Turns an asynchronous request into a blocking one by polling for the outcome, 500 rounds of 10
// ms or about five seconds. An error and a timeout both come back as an object with a "failed"
// key, which is what callers look for.
QJsonObject call(DaemonClient &client, const QString &method, const QJsonObject &params = {})
{
    // The callback shares ownership of the result and the mutex, so an answer that comes after the
    // timeout still writes to live memory.
    auto result = std::make_shared<std::optional<RequestOutcome>>();
    auto mutex = std::make_shared<std::mutex>();
    client.request(method, params, [result, mutex](const RequestOutcome &outcome) {
        std::lock_guard lock(*mutex);
        *result = outcome;
    });
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard lock(*mutex);
            if (*result)
                return (*result)->ok ? (*result)->result
                                     : QJsonObject{{QStringLiteral("failed"), (*result)->errorCode}};
        }
        // The lock has been released by now, so the callback can store its outcome during the
        // wait. qWait also keeps this thread's event loop running.
        QTest::qWait(10);
    }
    return {{QStringLiteral("failed"), QStringLiteral("no answer")}};
}

} // namespace

class TestLinkWithSim : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    QString m_socket;
    std::unique_ptr<QProcess> m_sim;
    NotificationCenter m_center;
    // Guards m_notes, which the notification observers append to and the test body reads.
    std::mutex m_notesMutex;
    QStringList m_notes;

    // Returns a copy taken under the lock. The QTRY macros evaluate their expression again on each
    // try, so each try sees a fresh copy.
    QStringList notes()
    {
        std::lock_guard lock(m_notesMutex);
        return m_notes;
    }

    // A started process may not be listening yet, so this also waits up to about five seconds for
    // the socket file. The path must be free beforehand: a file left from an earlier run would end
    // the wait at once.
    bool startSim()
    {
        m_sim = std::make_unique<QProcess>();
        // Merged channels let the readAll in cleanup return error output along with standard
        // output.
        m_sim->setProcessChannelMode(QProcess::MergedChannels);
        m_sim->start(QStringLiteral(KESTROVAD_SIM_BINARY),
                     {QStringLiteral("--socket"), m_socket, QStringLiteral("--control")});
        if (!m_sim->waitForStarted(5000))
            return false;
        for (int i = 0; i < 500 && !QFile::exists(m_socket); ++i)
            QTest::qWait(10);
        return QFile::exists(m_socket);
    }

    // A killed process gets no chance to tidy up, so the socket file is removed here, after the
    // process has ended. Otherwise the next startSim would take the old file for a ready daemon.
    void killSim()
    {
        if (!m_sim)
            return;
        m_sim->kill();
        m_sim->waitForFinished(5000);
        QFile::remove(m_socket);
    }

    // The control connection: a plain client of its own.
    std::unique_ptr<DaemonClient> controlClient()
    {
        DaemonClientOptions options;
        options.socketPath = m_socket;
        options.agentType = 1;
        // Keeps this connection out of the notifications, since the tests compare the exact notes
        // of the GUI link.
        options.postNotifications = false;
        options.name = QStringLiteral("control");
        auto client = std::make_unique<DaemonClient>(options);
        client->start();
        return client;
    }

    // Returns once the launch callback has run, so tests can read mirrored state straight
    // afterwards.
    void launchGui()
    {
        auto launched = std::make_shared<std::atomic<bool>>(false);
        KestrovaXPC::launchClientXPCConnection(KestrovaAgentType::gui, false,
                                               [launched]() { *launched = true; });
        QTRY_VERIFY(launched->load());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_socket = m_environment.path(QStringLiteral("kestrovad.sock"));
        for (QLatin1String name :
             {daemonConnectionRetrying, daemonConnectionFailed, daemonConnectionSucceeded}) {
            // The observers are registered once for the whole run, and init empties the list
            // between tests. The name is captured by value because the loop variable is gone when
            // a notification arrives.
            m_center.addObserver(name, this, [this, name](const QVariantMap &) {
                std::lock_guard lock(m_notesMutex);
                m_notes.append(QString(name));
            });
        }
        DaemonLinkHub::shared().setOptionsFactory([this](int) {
            DaemonClientOptions options;
            options.socketPath = m_socket;
            options.notificationCenter = &m_center;
            // Short delays keep the reconnect tests quick. The three quick retries are what
            // daemonKilledAndRestarted counts as three retrying notes before the failed one.
            options.retryInitialDelay = 20ms;
            options.retryMaxDelay = 80ms;
            options.quickRetries = 3;
            return options;
        });
    }

    void init()
    {
        QVERIFY(startSim());
        std::lock_guard lock(m_notesMutex);
        m_notes.clear();
    }

    void cleanup()
    {
        // The link goes down before the daemon does; in the other order it would see the loss and
        // start retrying between tests.
        DaemonLinkHub::shared().reset();
        if (QTest::currentTestFailed() && m_sim)
            qWarning().noquote() << "kestrovad-sim log:\n" << m_sim->readAll();
        killSim();
    }

    void mirrorsTheScenarioAndAnswers()
    {
        launchGui();
        QVERIFY(KestrovaXPC::isDaemonWorking());
        QVERIFY(!KestrovaXPC::isLoggedIn());
        QVERIFY(KestrovaXPC::appConfig().latestAppVersion.has_value()); // the scenario's update offer

        // Starts at -1 so that no answer yet, a failed ping (0) and a good one (1) stay distinct.
        auto answered = std::make_shared<std::atomic<int>>(-1);
        KestrovaXPC::pingDaemon([answered](bool ok) { *answered = ok ? 1 : 0; });
        QTRY_COMPARE(answered->load(), 1);
        auto decided = std::make_shared<std::atomic<bool>>(false);
        KestrovaXPC::shouldServiceTerminateAsync(
            ServiceTerminationAction::quit, [decided](std::optional<ServiceTerminationDecision> decision) {
                *decided = decision.has_value();
            });
        QTRY_VERIFY(decided->load());
        // A first connection that succeeds straight away posts nothing, not even the succeeded
        // note.
        QVERIFY(notes().isEmpty());
    }

    void controlledEventArrivesAfterItsState()
    {
        CallLog log;
        auto vpn = std::make_shared<VpnStatus>(log);
        launchGui();
        KestrovaXPC::setVpnStatusUpdatesDelegate(vpn);
        auto control = controlClient();
        QTRY_VERIFY(control->isConnected());
        // The state changes and the callback go out in one request. The expected log entry appears
        // only if the changes are applied before the delegate is called.
        const QJsonObject result =
            call(*control, QStringLiteral("control.event"),
                 {
                     {QStringLiteral("delegate"), QStringLiteral("vpnStatusUpdates")},
                     {QStringLiteral("callback"), QStringLiteral("onConnectedToVPN")},
                     {QStringLiteral("params"), QJsonObject{}},
                     {QStringLiteral("changes"), QJsonObject{{QStringLiteral("connectionState"), 2},
                                                             {QStringLiteral("isConnectedToVPN"), true}}},
                 });
        QVERIFY2(!result.contains(QStringLiteral("failed")), QJsonDocument(result).toJson().constData());
        QTRY_COMPARE(log.entries(), QStringList{QStringLiteral("connected state=2 flag=1")});
    }

    void brokenFrameFailsPendingAndRecovers()
    {
        launchGui();
        auto control = controlClient();
        QTRY_VERIFY(control->isConnected());
        // The daemon is told to swallow one reply before the request is made, so the request is
        // still pending when the broken frame arrives.
        QVERIFY(!call(*control, QStringLiteral("control.dropReply"),
                      {{QStringLiteral("method"), QStringLiteral("currentWiFiSSID")},
                       {QStringLiteral("count"), 1}})
                     .contains(QStringLiteral("failed")));
        // 0 means not answered, 1 answered without a value, 2 answered with a network name.
        auto ssidAnswered = std::make_shared<std::atomic<int>>(0);
        KestrovaXPC::currentWiFiSSID(
            [ssidAnswered](std::optional<QString> ssid) { *ssidAnswered = ssid ? 2 : 1; });

        // A frame header announcing more than 16 MiB, to every client but the control connection.
        QByteArray oversize(4, '\0');
        // One byte over 16 MiB is 16777217, sent big-endian as 01 00 00 01. No body follows, so
        // the length alone has to break the connection. Base64 carries the bytes through the JSON
        // request.
        qToBigEndian<quint32>(16 * 1024 * 1024 + 1, oversize.data());
        QVERIFY(!call(*control, QStringLiteral("control.sendRaw"),
                      {{QStringLiteral("base64"), QString::fromLatin1(oversize.toBase64())}})
                     .contains(QStringLiteral("failed")));
        QTRY_COMPARE(ssidAnswered->load(), 1); // completed once, without a value
        QTRY_VERIFY(notes().contains(QStringLiteral("daemonConnectionRetrying")));
        // Only the last note is checked, as the number of retries may vary. On an empty list
        // value(-1) gives an empty string, so the comparison simply tries again.
        QTRY_COMPARE(notes().value(notes().size() - 1), QStringLiteral("daemonConnectionSucceeded"));
        QVERIFY(KestrovaXPC::isDaemonWorking());
        QVERIFY(control->isConnected()); // the sender's own connection was left alone
    }

    void daemonKilledAndRestarted()
    {
        CallLog log;
        auto vpn = std::make_shared<VpnStatus>(log);
        launchGui();
        KestrovaXPC::setVpnStatusUpdatesDelegate(vpn);

        killSim();
        QTRY_VERIFY(!KestrovaXPC::isDaemonWorking());
        // One note for each of the three quick retries, then a single failure.
        QTRY_COMPARE(notes(), (QStringList{QStringLiteral("daemonConnectionRetrying"),
                                           QStringLiteral("daemonConnectionRetrying"),
                                           QStringLiteral("daemonConnectionRetrying"),
                                           QStringLiteral("daemonConnectionFailed")}));

        // The new daemon listens on the same path, and the link has to find it without another
        // launch, which shows that it keeps trying after the failed note.
        QVERIFY(startSim());
        QTRY_VERIFY(KestrovaXPC::isDaemonWorking());
        // Three retrying notes, one failed and one succeeded; later attempts after the failure
        // must add none.
        QTRY_COMPARE(notes().size(), 5);
        QCOMPARE(notes().last(), QStringLiteral("daemonConnectionSucceeded"));

        auto control = controlClient();
        QTRY_VERIFY(control->isConnected());
        // The answer is not looked at here; the delegate's log entry below proves that the event
        // arrived.
        call(*control, QStringLiteral("control.event"),
             {
                 {QStringLiteral("delegate"), QStringLiteral("vpnStatusUpdates")},
                 {QStringLiteral("callback"), QStringLiteral("onDisconnectedFromVPN")},
                 {QStringLiteral("params"), QJsonObject{{QStringLiteral("intentional"), true},
                                                        {QStringLiteral("triggeredByUser"), true}}},
             });
        QTRY_COMPARE(log.entries(),
                     QStringList{QStringLiteral("disconnected")}); // the delegate stayed installed
    }
};

QTEST_GUILESS_MAIN(TestLinkWithSim)
#include "test_link_with_sim.moc"
