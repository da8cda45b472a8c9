// The two local sockets of the tray application (single instance, GUI services) under load:
// floods of idle connections, silent peers, oversized requests and a server that stops.
#include "app/SingleInstanceChannel.h"
#include "platform/codesign/ZQCodeSignValidator.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"
#include "services/guiservices/GUIServiceLogging.h"
#include "services/guiservices/GUIServicesProvider.h"
#include "shared/LocalServerGuard.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include <sys/resource.h>
#include <unistd.h>

namespace wire = daemonlink::wire;

namespace {

// Built from the uid of the test process, which its own sockets and the peer processes it starts
// run under as well.
std::shared_ptr<const ZQCodeSignValidatorProtocol> sameUser()
{
    return std::make_shared<ZQCodeSignValidator>(codesign::PeerValidator({uint(::getuid())}));
}

// Completes every request at once with std::nullopt and opens nothing; OpenUrlPeer counts on an ok
// reply to that.
GUIServicesProvider::UrlOpener openingBrowser()
{
    return [](const QUrl &, GUIServicesProvider::OpenResult done) { done(std::nullopt); };
}

// A daemon-like peer: connects, asks for a page, collects the reply (event driven).
class OpenUrlPeer
{
public:
    // The handler is attached before connectToServer, because a local socket can connect, and emit
    // the signal, within that very call.
    explicit OpenUrlPeer(const QString &endpoint)
    {
        QObject::connect(&m_socket, &QLocalSocket::connected, [this] {
            m_socket.write(wire::encodeFrame(
                wire::makeRequest(1, QStringLiteral("openURL"),
                                  {{QStringLiteral("url"), QStringLiteral("https://example.org")}})));
        });
        m_socket.connectToServer(endpoint);
    }
    // Meant to be polled by QTRY_VERIFY, which runs the event loop between calls. Bytes of an
    // unfinished frame stay in the decoder, and until a whole frame is there the earlier result is
    // returned, so a good answer once seen stays seen.
    bool answered()
    {
        m_decoder.append(m_socket.readAll());
        QJsonObject object;
        if (m_decoder.next(&object) != wire::FrameDecoder::Status::Frame)
            return m_answered;
        wire::Message message;
        QString why;
        // The id must be the 1 sent in the request; a well-formed error reply does not count as an
        // answer.
        m_answered = wire::parseMessage(object, &message, &why) && message.ok && message.id == 1;
        return m_answered;
    }

private:
    QLocalSocket m_socket;
    wire::FrameDecoder m_decoder;
    bool m_answered = false;
};

} // namespace

// Both servers live in the test process, so nothing is accepted, read or closed by them unless its
// event loop runs. That is why the tests wait with the QTRY macros and why handOver() processes
// events itself. Each test gets its own TestEnvironment, and with it its own socket paths.
class TestLocalSocketLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void floodLeavesBothSocketsAnswering();
    void silentConnectionsAreClosed();
    void quitConnectionOutlivesTheIdleLimit();
    void oversizedFrameIsNotHeld();
    void oversizedLineIsNotHeld();
    void requestFloodIsLoggedInBrief_data();
    void requestFloodIsLoggedInBrief();
    void stoppedServerListensAgain();

private:
    QString instancePath() const { return m_env->runtime() + QStringLiteral("/app/instance.sock"); }
    // Starts a process that opens count idle connections; waits until it made them all.
    QProcess *startFlood(const QString &path, int count);
    // Sends url through a separate peer process and gives its exit code, 0 being the success the
    // tests expect; -1 means that it could not be started, -2 that it crashed.
    int handOver(const QString &url);

    std::unique_ptr<TestEnvironment> m_env;
    // Owned here and deleted in cleanup(), which QtTest also runs after a failed check, so no
    // flooder outlives its test.
    QList<QProcess *> m_floods;
    rlimit m_savedLimit{};
};

void TestLocalSocketLimits::initTestCase()
{
    panekit::configureGUIServiceLogging(std::make_shared<panekit::Logger>());
    // The usual per-process limit of open files; the flooders inherit it.
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &m_savedLimit), 0);
    // Only the soft limit changes, so cleanupTestCase() can raise it again. It may not exceed the
    // hard limit: with a hard limit of 4096 the result is 1024, with one of 512 it is 512.
    rlimit lowered = m_savedLimit;
    lowered.rlim_cur = std::min<rlim_t>(1024, m_savedLimit.rlim_max);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
}

void TestLocalSocketLimits::cleanupTestCase()
{
    ::setrlimit(RLIMIT_NOFILE, &m_savedLimit);
}

void TestLocalSocketLimits::init()
{
    m_env = std::make_unique<TestEnvironment>();
}

void TestLocalSocketLimits::cleanup()
{
    // Closing the write channel gives the flooder the end of its input as the sign to leave; after
    // five seconds it is killed. The environment goes last, since the flooders are connected to
    // sockets in its folder.
    for (QProcess *flood : std::as_const(m_floods)) {
        flood->closeWriteChannel();
        if (!flood->waitForFinished(5000))
            flood->kill();
        delete flood;
    }
    m_floods.clear();
    m_env.reset();
}

QProcess *TestLocalSocketLimits::startFlood(const QString &path, int count)
{
    // Listed before it starts, so that cleanup() deletes it even if the start fails. This returns
    // at once: it is the caller that waits for the line beginning with "ready ".
    auto *flood = new QProcess;
    m_floods << flood;
    flood->start(qEnvironmentVariable("APP_TEST_PEER"),
                 {QStringLiteral("flood"), path, QString::number(count)});
    return flood;
}

int TestLocalSocketLimits::handOver(const QString &url)
{
    QProcess peer;
    peer.start(qEnvironmentVariable("APP_TEST_PEER"), {QStringLiteral("handover"), instancePath(), url});
    if (!peer.waitForStarted(10000))
        return -1;
    QDeadlineTimer deadline(30000);
    // The peer talks to a server in this same process. Waiting for its end in one blocking call
    // would keep that server from reading the request, so short waits alternate with event
    // processing.
    while (peer.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        peer.waitForFinished(20);
    }
    return peer.exitStatus() == QProcess::NormalExit ? peer.exitCode() : -2;
}

void TestLocalSocketLimits::floodLeavesBothSocketsAnswering()
{
    SingleInstanceChannel channel(instancePath());
    QVERIFY(channel.listen());
    QSignalSpy urls(&channel, &SingleInstanceChannel::callbackURLReceived);
    GUIServicesProvider services(sameUser(), openingBrowser(), m_env->runtime());
    QVERIFY(services.isListening());

    // About 1,100 idle connections on each socket, from processes of the same user.
    const QList<QProcess *> floods{startFlood(instancePath(), 550), startFlood(instancePath(), 550),
                                   startFlood(services.endpoint(), 550),
                                   startFlood(services.endpoint(), 550)};
    for (QProcess *flood : floods) {
        // The wait runs the event loop in which both servers take in the connections. Together the
        // four flooders open 2,200, and 1,100 held on one socket would already exceed the 1,024
        // descriptors this process may have.
        QTRY_VERIFY_WITH_TIMEOUT(flood->canReadLine(), 60000);
        QVERIFY(flood->readLine().startsWith("ready "));
    }

    // A QLocalServer closes when accept fails, for instance for lack of descriptors, so its state
    // is checked before the sockets are tried with real requests.
    QVERIFY(channel.isListening());
    QVERIFY(services.isListening());
    const QString url = QStringLiteral("orvelquadevyse://login.example.com/callback?code=abc&state=1");
    QCOMPARE(handOver(url), 0);
    QTRY_COMPARE(urls.size(), 1);
    OpenUrlPeer daemon(services.endpoint());
    QTRY_VERIFY(daemon.answered());
}

void TestLocalSocketLimits::silentConnectionsAreClosed()
{
    LocalServerGuard::Limits limits = SingleInstanceChannel::defaultLimits();
    limits.idleTimeout = std::chrono::milliseconds(100);
    SingleInstanceChannel channel(instancePath());
    // Set before listen(), so that the short limit is in force when the first connection arrives.
    channel.setLimits(limits);
    QVERIFY(channel.listen());
    // The lambda is called on the spot: it starts from the provider's own defaults and takes over
    // the idle timeout alone, since the other limits of the two servers may differ.
    GUIServicesProvider services(sameUser(), openingBrowser(), m_env->runtime(), nullptr, [limits] {
        LocalServerGuard::Limits l = GUIServicesProvider::defaultLimits();
        l.idleTimeout = limits.idleTimeout;
        return l;
    }());

    QLocalSocket toInstance;
    toInstance.connectToServer(instancePath());
    QLocalSocket toServices;
    toServices.connectToServer(services.endpoint());
    // The kernel completes a local connection from the listen queue, so this succeeds although the
    // servers have had no event loop to accept it yet.
    QVERIFY(toInstance.waitForConnected(5000));
    QVERIFY(toServices.waitForConnected(5000));
    QTRY_COMPARE(toInstance.state(), QLocalSocket::UnconnectedState);
    QTRY_COMPARE(toServices.state(), QLocalSocket::UnconnectedState);
}

void TestLocalSocketLimits::quitConnectionOutlivesTheIdleLimit()
{
    LocalServerGuard::Limits limits = SingleInstanceChannel::defaultLimits();
    limits.idleTimeout = std::chrono::milliseconds(50);
    SingleInstanceChannel channel(instancePath());
    channel.setLimits(limits);
    QVERIFY(channel.listen());
    QSignalSpy quits(&channel, &SingleInstanceChannel::quitRequested);

    QLocalSocket asker;
    asker.connectToServer(instancePath());
    QVERIFY(asker.waitForConnected(5000));
    asker.write(SingleInstanceClient::encode({SingleInstanceClient::Request::Kind::quit, {}}));
    // The request has to be taken in before the silent connection is opened. The asker has then
    // been quiet for longer than the silent one by the time that one is closed, which makes the
    // last check meaningful.
    QTRY_COMPARE(quits.size(), 1);
    // The asker learns of the end of the process by the end of this connection, nothing else:
    // a silent connection opened after it is closed by the idle limit, the asker's stays.
    QLocalSocket silent;
    silent.connectToServer(instancePath());
    QVERIFY(silent.waitForConnected(5000));
    QTRY_COMPARE(silent.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(asker.state(), QLocalSocket::ConnectedState);
}

void TestLocalSocketLimits::oversizedFrameIsNotHeld()
{
    GUIServicesProvider services(sameUser(), openingBrowser(), m_env->runtime());
    QLocalSocket peer;
    peer.connectToServer(services.endpoint());
    QVERIFY(peer.waitForConnected(5000));
    // A frame of the largest size the format allows, sent slowly: the provider must not wait for it.
    QByteArray header(4, '\0');
    // The length goes out as four big-endian bytes: 16 * 1024 * 1024 is 0x01000000, so the header
    // reads 01 00 00 00.
    qToBigEndian<quint32>(16 * 1024 * 1024, header.data());
    peer.write(header);
    // Goes 1,024 bytes past what the provider may keep pending while the announced frame is still
    // incomplete, so the close must come from the amount held.
    peer.write(QByteArray(GUIServicesProvider::defaultLimits().maxPendingBytes + 1024, 'x'));
    QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);

    // Others are still served.
    OpenUrlPeer daemon(services.endpoint());
    QTRY_VERIFY(daemon.answered());
}

// A line longer than any request, its end still to come, is closed at once, not after the
// idle limit.
void TestLocalSocketLimits::oversizedLineIsNotHeld()
{
    SingleInstanceChannel channel(instancePath());
    QVERIFY(channel.listen());
    QLocalSocket peer;
    peer.connectToServer(instancePath());
    QVERIFY(peer.waitForConnected(5000));
    QElapsedTimer clock;
    clock.start();
    peer.write(QByteArray(SingleInstanceChannel::maximumRequestSize + 4096, 'x'));
    QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
    // Half the idle limit is the proof that the length of the line closed the connection and not
    // the idle timer.
    QVERIFY2(clock.elapsed() < SingleInstanceChannel::defaultLimits().idleTimeout.count() / 2,
             qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(handOver(QStringLiteral("orvelquadevyse://x/callback?code=1")), 0);
}

void TestLocalSocketLimits::requestFloodIsLoggedInBrief_data()
{
    // The line is looked for as a part of each logged line, so a row may give just the beginning
    // of the message.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("line");
    QTest::newRow("activation") << SingleInstanceClient::encode(
                                       {SingleInstanceClient::Request::Kind::activate, {}})
                                << QStringLiteral("SingleInstance: activation requested by another process");
    QTest::newRow("malformed") << QByteArray("hello\n")
                               << QStringLiteral("SingleInstance: malformed request ignored");
    QTest::newRow("oversized") << QByteArray(SingleInstanceChannel::maximumRequestSize + 16, 'x')
                               << QStringLiteral("SingleInstance: unfinished request");
}

// Every request of a flood is accounted for, but only the first few each second have a line of
// their own: the log grows by a few lines a second, not by one a request.
void TestLocalSocketLimits::requestFloodIsLoggedInBrief()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, line);
    // Made before the channel, so that the capture is in place for everything the channel logs.
    LogCapture log(m_env->path(QStringLiteral("logs")), QStringLiteral("ui"));
    SingleInstanceChannel channel(instancePath());
    QVERIFY(channel.listen());

    constexpr int requests = 600;
    QElapsedTimer clock;
    clock.start();
    QObject peers;
    for (int i = 0; i < requests; ++i) {
        auto *peer = new QLocalSocket(&peers);
        peer->connectToServer(instancePath());
        QVERIFY(peer->waitForConnected(5000));
        peer->write(request);
        // Pushes the bytes out now; otherwise they could stay in the socket's buffer until a later
        // turn of the event loop.
        peer->flush();
        // The channel takes each connection in as it comes, as in a running tray.
        QCoreApplication::processEvents();
    }

    const QRegularExpression summary(QStringLiteral("SingleInstance: (\\d+) more lines about requests"));
    int own = 0;
    int counted = 0;
    // Called again and again by the QTRY macro, so both counters restart at zero each time. A
    // logged line adds one, a summary adds its number: 20 own lines with summaries of 380 and 200
    // make 600.
    const auto tally = [&] {
        own = 0;
        counted = 0;
        for (const QString &text : log.lines()) {
            if (text.contains(line))
                ++own;
            else if (const QRegularExpressionMatch match = summary.match(text); match.hasMatch())
                counted += match.captured(1).toInt();
        }
        return own + counted;
    };
    // Summaries may come after the last request, hence the wait. A request that is lost or counted
    // twice keeps the sum away from 600 and fails the test.
    QTRY_COMPARE_WITH_TIMEOUT(tally(), requests, 20000);
    // Rounds up: 2,300 ms give 3. The check allows one more second's worth of lines, as the
    // channel's seconds need not begin with this clock.
    const qint64 seconds = clock.elapsed() / 1000 + 1;
    QVERIFY2(own <= SingleInstanceChannel::maxLoggedRequests * (seconds + 1),
             qPrintable(QStringLiteral("%1 lines in %2 s").arg(own).arg(seconds)));
    // Without this, a run too slow to reach the limit would pass without having tested the
    // summaries.
    QVERIFY(counted > 0);
    // The channel still answers.
    QCOMPARE(handOver(QStringLiteral("orvelquadevyse://x/callback?code=1")), 0);
}

void TestLocalSocketLimits::stoppedServerListensAgain()
{
    LogCapture log(m_env->path(QStringLiteral("logs")), QStringLiteral("ui"));
    LocalServerGuard::Limits limits = SingleInstanceChannel::defaultLimits();
    limits.listenCheckInterval = std::chrono::milliseconds(20);
    SingleInstanceChannel channel(instancePath());
    channel.setLimits(limits);
    QVERIFY(channel.listen());
    GUIServicesProvider services(sameUser(), openingBrowser(), m_env->runtime(), nullptr, limits);
    const QString endpoint = services.endpoint();

    // What Qt does when accept fails: the server closes and its socket file goes.
    channel.findChild<QLocalServer *>()->close();
    services.findChild<QLocalServer *>()->close();
    QVERIFY(!channel.isListening());

    QTRY_VERIFY(channel.isListening());
    QTRY_VERIFY(services.isListening());
    // Peers keep the endpoint they were told, so the provider has to come back under the same
    // path.
    QCOMPARE(services.endpoint(), endpoint);
    QTRY_VERIFY(log.containsText(QStringLiteral("SingleInstance: stopped listening")));
    QVERIFY(log.containsText(QStringLiteral("SingleInstance: listening again")));
    QCOMPARE(handOver(QStringLiteral("orvelquadevyse://x/callback?code=1")), 0);
    OpenUrlPeer daemon(endpoint);
    QTRY_VERIFY(daemon.answered());
}

QTEST_GUILESS_MAIN(TestLocalSocketLimits)
#include "test_local_socket_limits.moc"
