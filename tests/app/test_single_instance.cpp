/*
 * Checks how a newly started program hands a callback URL or a plain activation to the instance
 * already running, over a local socket, and how that instance guards its lock, socket and folder.
 * Most tests open a SingleInstanceChannel in this process, start the peer program through
 * runPeer(), and compare the peer's exit code with the signals the channel emitted. The codes
 * expected are 0 for delivered, 1 for a tray start that was not taken, 2 for no instance and 4 for
 * a refused request. Each test gets its own TestEnvironment, so no socket or lock carries over.
 */
#include "app/SingleInstanceChannel.h"
#include "app/TrayApplication.h"
#include "platform/utilities/InstanceLock.h"
#include "support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>

#include <sys/inotify.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void socketLivesInAPrivateRuntimeFolder();
    void handOverBetweenProcesses_data();
    void handOverBetweenProcesses();
    void noInstanceAnswers();
    void trayStartHandsOverBeforeStartingUp_data();
    void trayStartHandsOverBeforeStartingUp();
    void trayStartThatIsNotTakenEnds_data();
    void trayStartThatIsNotTakenEnds();
    void oversizedRequestIsRefused();
    void requestAtTheLimit_data();
    void requestAtTheLimit();
    void secondListenerIsRefused();
    void staleSocketFileIsReplaced();
    void watchesItsOwnFolderOnly();
    void removedFolderIsNoticedWithoutAWatch();
    void requests_data();
    void requests();
    void callbackURLArgument_data();
    void callbackURLArgument();

private:
    // Given explicitly to both the channel and the peer in the handover tests. The tests that
    // start the peer as a tray pass no path and meet it at defaultSocketPath() instead.
    QString socketPath() const { return m_env->runtime() + QStringLiteral("/app/instance.sock"); }
    int runPeer(const QStringList &args);

    // Exists only between init() and cleanup(). Qt Test calls the _data functions before init(),
    // so those must not use m_env or socketPath().
    std::unique_ptr<TestEnvironment> m_env;
};

void TestSingleInstance::init()
{
    m_env = std::make_unique<TestEnvironment>();
}

void TestSingleInstance::cleanup()
{
    m_env.reset();
}

// Runs the peer program named by APP_TEST_PEER and returns its exit code, or -1 when it did not
// start and -2 when it crashed. No test expects a negative value, so both show up as a failed
// comparison.
int TestSingleInstance::runPeer(const QStringList &args)
{
    QProcess peer;
    peer.start(qEnvironmentVariable("APP_TEST_PEER"), args);
    if (!peer.waitForStarted(10000))
        return -1;
    // The listener answers from this process's event loop while the peer waits.
    QDeadlineTimer deadline(30000);
    // Event processing and waiting take turns in steps of 20 ms. One long waitForFinished() would
    // keep the channel in this process from answering, while the peer waits for that very answer.
    while (peer.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        peer.waitForFinished(20);
    }
    return peer.exitStatus() == QProcess::NormalExit ? peer.exitCode() : -2;
}

void TestSingleInstance::socketLivesInAPrivateRuntimeFolder()
{
    const QString path = SingleInstanceChannel::defaultSocketPath();
    QVERIFY(path.startsWith(m_env->runtime() + QLatin1Char('/')));
    SingleInstanceChannel channel;
    QCOMPARE(channel.socketPath(), path);
    QVERIFY(channel.listen());
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // Only the group and other bits are kept by the mask, and none may be set. A folder with mode
    // 0700 passes; 0750 fails because group read and execute remain.
    QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFileDevice::Permissions());
}

void TestSingleInstance::handOverBetweenProcesses_data()
{
    QTest::addColumn<QString>("url");
    // An empty url stands for an activation; the test then leaves the argument out altogether.
    QTest::newRow("callback URL") << QStringLiteral(
        "orvelquadevyse://login.example.com/callback?code=abc&state=1");
    QTest::newRow("activation") << QString();
}

void TestSingleInstance::handOverBetweenProcesses()
{
    QFETCH(QString, url);
    SingleInstanceChannel channel(socketPath());
    QVERIFY(channel.listen());
    QSignalSpy urls(&channel, &SingleInstanceChannel::callbackURLReceived);
    QSignalSpy activations(&channel, &SingleInstanceChannel::activationRequested);

    QStringList args{QStringLiteral("handover"), socketPath()};
    if (!url.isEmpty())
        args << url;
    QCOMPARE(runPeer(args), 0);
    // Each request must raise exactly one signal of its own kind and none of the other, so a URL
    // that also counted as an activation would fail.
    if (url.isEmpty()) {
        QCOMPARE(activations.size(), 1);
        QCOMPARE(urls.size(), 0);
    } else {
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls.first().first().toString(), url);
        QCOMPARE(activations.size(), 0);
    }
}

void TestSingleInstance::noInstanceAnswers()
{
    // Nothing listens at the path in this fresh environment. Exit code 2 lets a caller tell this
    // apart from a refusal, which is 4.
    QCOMPARE(
        runPeer({QStringLiteral("handover"), socketPath(), QStringLiteral("orvelquadevyse://x/callback")}),
        2);
}

void TestSingleInstance::trayStartHandsOverBeforeStartingUp_data()
{
    // Uses the same rows, so a tray start is held to the same two requests as a bare handover.
    handOverBetweenProcesses_data();
}

void TestSingleInstance::trayStartHandsOverBeforeStartingUp()
{
    QFETCH(QString, url);
    // The environment's runtime folder is XDG_RUNTIME_DIR.
    SingleInstanceChannel running;
    QVERIFY(running.listen());
    QSignalSpy urls(&running, &SingleInstanceChannel::callbackURLReceived);
    QSignalSpy activations(&running, &SingleInstanceChannel::activationRequested);

    // The started process must end with 0 at once, without reaching the daemon or the
    // conflicting-instance check.
    QStringList args{QStringLiteral("tray")};
    if (!url.isEmpty())
        args << url;
    QCOMPARE(runPeer(args), 0);
    QCOMPARE(urls.size(), url.isEmpty() ? 0 : 1);
    QCOMPARE(activations.size(), url.isEmpty() ? 1 : 0);
    if (!url.isEmpty())
        QCOMPARE(urls.first().first().toString(), url);
}

void TestSingleInstance::trayStartThatIsNotTakenEnds_data()
{
    QTest::addColumn<bool>("answering");
    QTest::addColumn<QString>("url");
    // The 70000 letters push the request past the channel's limit, so this row tests a refusal by
    // an instance that does answer.
    const QString longURL = QStringLiteral("orvelquadevyse://login.example.com/callback?id_token=") +
                            QString(70000, u'A') + QStringLiteral("&tenant_id=acme");
    QTest::newRow("callback URL over the limit") << true << longURL;
    QTest::newRow("instance does not answer")
        << false << QStringLiteral("orvelquadevyse://x/callback?code=1");
}

// A start whose hand-over the running instance refuses, or never answers, ends with status 1: it
// never becomes a second tray beside the running one.
void TestSingleInstance::trayStartThatIsNotTakenEnds()
{
    QFETCH(bool, answering);
    QFETCH(QString, url);
    // The environment's runtime folder is XDG_RUNTIME_DIR.
    const QString path = SingleInstanceChannel::defaultSocketPath();
    // In the row that does not answer, this channel never listens and only supplies the lock path.
    SingleInstanceChannel running;
    QLocalServer silent; // takes connections, never reads them
    if (answering) {
        QVERIFY(running.listen());
    } else {
        // A stopped instance: it holds the lock and takes connections.
        QCOMPARE(oqutilities::InstanceLock::take(running.lockPath()).state,
                 oqutilities::InstanceLock::State::held);
        // A listening local socket accepts connections at system level, so the peer connects
        // successfully and then waits for an answer that does not come.
        QVERIFY(silent.listen(path));
    }
    QSignalSpy urls(&running, &SingleInstanceChannel::callbackURLReceived);

    // Both rows end in the same status, whether the peer was refused or gave up waiting.
    QCOMPARE(runPeer({QStringLiteral("tray"), url}), 1);
    QCOMPARE(urls.size(), 0);
}

// The channel answers a request longer than it reads with a refusal before it closes.
void TestSingleInstance::oversizedRequestIsRefused()
{
    SingleInstanceChannel channel(socketPath());
    QVERIFY(channel.listen());
    QSignalSpy urls(&channel, &SingleInstanceChannel::callbackURLReceived);
    QLocalSocket peer;
    peer.connectToServer(socketPath());
    QVERIFY(peer.waitForConnected(5000));
    // Written through a raw socket rather than the peer program, so that the exact bytes of the
    // answer can be compared.
    peer.write(SingleInstanceChannel::encodeRequest(QStringLiteral("orvelquadevyse://x/callback?id_token=") +
                                                    QString(70000, u'A')));
    QByteArray answer;
    // The macro evaluates its condition repeatedly, so each pass has to append to answer;
    // assigning would lose bytes from an earlier pass. Either a full line or a closed connection
    // ends the wait.
    QTRY_VERIFY_WITH_TIMEOUT(
        (answer += peer.readAll()).contains('\n') || peer.state() == QLocalSocket::UnconnectedState, 5000);
    // Picks up bytes that arrived after the last pass, so the comparison covers all that was
    // received so far.
    answer += peer.readAll();
    QCOMPARE(answer, QByteArray(SingleInstanceClient::refusedAnswer));
    QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(urls.size(), 0);
}

void TestSingleInstance::requestAtTheLimit_data()
{
    QTest::addColumn<int>("overLimit"); // bytes of the request beyond the limit
    QTest::addColumn<int>("exitCode");  // of the hand-over: 0 delivered, 4 refused
    QTest::newRow("at the limit") << 0 << 0;
    QTest::newRow("one byte over") << 1 << 4;
}

// The longest request still goes through; one byte more is refused, and the instance hears nothing.
void TestSingleInstance::requestAtTheLimit()
{
    QFETCH(int, overLimit);
    QFETCH(int, exitCode);
    const QString prefix = QStringLiteral("orvelquadevyse://x/callback?code=");
    // Measures the prefix together with what the encoding wraps around it. Each added 'a' needs no
    // escaping and so costs one byte. If the limit were 100 and the frame 60, 40 letters would
    // reach the limit exactly and 41 would exceed it by one.
    const qsizetype frame = SingleInstanceChannel::encodeRequest(prefix).size();
    const QString url = prefix + QString(SingleInstanceChannel::maximumRequestSize - frame + overLimit, u'a');
    // Confirms the arithmetic first. If the encoding changed, this would fail here instead of
    // silently testing a size away from the limit.
    QCOMPARE(SingleInstanceChannel::encodeRequest(url).size(),
             SingleInstanceChannel::maximumRequestSize + overLimit);
    SingleInstanceChannel channel(socketPath());
    QVERIFY(channel.listen());
    QSignalSpy urls(&channel, &SingleInstanceChannel::callbackURLReceived);
    QCOMPARE(runPeer({QStringLiteral("handover"), socketPath(), url}), exitCode);
    QCOMPARE(urls.size(), exitCode == 0 ? 1 : 0);
}

void TestSingleInstance::secondListenerIsRefused()
{
    SingleInstanceChannel first(socketPath());
    QVERIFY(first.listen());
    SingleInstanceChannel second(socketPath());
    QVERIFY(!second.listen());
    // The refused attempt must leave the first listener working, not take its socket away.
    QVERIFY(first.isListening());
}

void TestSingleInstance::staleSocketFileIsReplaced()
{
    {
        // The inner block ends this channel's life before the leftover file is made, so the later
        // listen() competes with no live owner.
        SingleInstanceChannel crashed(socketPath());
        QVERIFY(crashed.listen());
    }
    // Creates the socket's folder again in case it is not there, since opening the file below
    // needs it.
    QFileInfo(socketPath()).dir().mkpath(QStringLiteral("."));
    // An ordinary file at the socket's path plays the leftover: it occupies the name, but nothing
    // can answer on it.
    QFile stale(socketPath());
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstanceChannel channel(socketPath());
    QVERIFY(channel.listen());
}

// The parent is shared with the session's other programs: it is watched only while the
// application's folder is missing, and what they do there does not wake the instance.
void TestSingleInstance::watchesItsOwnFolderOnly()
{
    const QString folder = QFileInfo(socketPath()).absolutePath();
    SingleInstanceChannel channel(socketPath());
    int added = 0;
    // Counts the watches while still adding them for real, so the channel goes on receiving
    // genuine notifications. It is installed before listen(), which already adds the first one.
    channel.setWatchAdder([&added](int fd, const QString &path, quint32 mask) {
        ++added;
        return ::inotify_add_watch(fd, QFile::encodeName(path).constData(), mask);
    });
    QVERIFY(channel.listen());
    QCOMPARE(channel.watchedFolder(), folder);
    // A single watch after listen() shows that the parent was not watched as well, as the folder
    // already exists by then.
    QCOMPARE(added, 1);
    // Another program's files beside it.
    QFile other(m_env->runtime() + QStringLiteral("/other-program.sock"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    QVERIFY(other.remove());
    // Gives a notification about the neighbouring file the chance to be handled before the watched
    // folder is compared again.
    QCoreApplication::processEvents();
    QCOMPARE(channel.watchedFolder(), folder);

    // Deletes the lock and the socket along with the folder. The channel has to recreate them on
    // its own, with no further call from the test.
    QVERIFY(QDir(folder).removeRecursively());
    QTRY_VERIFY2(channel.isListening() && QFileInfo::exists(channel.lockPath()) &&
                     QFileInfo(socketPath()).exists(),
                 "the removed folder's lock and socket did not come back");
    // Waited for separately, because the watch may return to the folder a little later than the
    // files do.
    QTRY_COMPARE(channel.watchedFolder(), folder);
}

// No inotify watch left: the loss is seen by a slow check.
void TestSingleInstance::removedFolderIsNoticedWithoutAWatch()
{
    const QString folder = QFileInfo(socketPath()).absolutePath();
    SingleInstanceChannel channel(socketPath());
    // Imitates inotify_add_watch() at the user's watch limit: it returns -1 with errno set to
    // ENOSPC.
    channel.setWatchAdder([](int, const QString &, quint32) {
        errno = ENOSPC;
        return -1;
    });
    // Shortened to 100 ms so that several checks fit into the default wait of QTRY_VERIFY2, which
    // is five seconds.
    channel.setSlowCheckInterval(std::chrono::milliseconds(100));
    QVERIFY(channel.listen());
    QVERIFY(channel.slowCheckActive());
    // An empty name means that no watch is in place, so the recovery below can only come from the
    // slow check.
    QCOMPARE(channel.watchedFolder(), QString());
    QVERIFY(QDir(folder).removeRecursively());
    QTRY_VERIFY2(QFileInfo::exists(channel.lockPath()) && QFileInfo(socketPath()).exists(),
                 "the removed folder's lock and socket did not come back without a watch");
    // The lock file's presence alone proves little; the query shows that the lock is held again.
    QCOMPARE(oqutilities::InstanceLock::query(channel.lockPath()).state,
             oqutilities::InstanceLock::State::held);
    // Connecting shows that a live listener stands behind the new socket file.
    QLocalSocket peer;
    peer.connectToServer(socketPath());
    QVERIFY2(peer.waitForConnected(5000), qPrintable(peer.errorString()));
}

void TestSingleInstance::requests_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("url"); // empty: activation
    QTest::newRow("url") << SingleInstanceChannel::encodeRequest(QStringLiteral("orvelquadevyse://a")) << true
                         << QStringLiteral("orvelquadevyse://a");
    QTest::newRow("activate") << SingleInstanceChannel::encodeRequest(std::nullopt) << true << QString();
    QTest::newRow("not json") << QByteArray("hello\n") << false << QString();
    // Well-formed JSON is not enough: a request name the channel does not know is rejected.
    QTest::newRow("unknown request") << QByteArray("{\"request\":\"quit\"}\n") << false << QString();
    // The request name is a known one, but the number 5 must not be converted to the text "5".
    QTest::newRow("url not text") << QByteArray("{\"request\":\"callbackURL\",\"url\":5}\n") << false
                                  << QString();
    QTest::newRow("too long") << QByteArray(SingleInstanceChannel::maximumRequestSize + 1, ' ') << false
                              << QString();
}

void TestSingleInstance::requests()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, valid);
    QFETCH(QString, url);
    // The result is an optional inside an optional. The outer one is empty for an invalid line;
    // the inner one is empty for a valid activation, which value_or() turns into the empty url of
    // the row.
    const auto decoded = SingleInstanceChannel::decodeRequest(line);
    QCOMPARE(decoded.has_value(), valid);
    if (valid)
        QCOMPARE(decoded->value_or(QString()), url);
}

void TestSingleInstance::callbackURLArgument_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    const QString app = QStringLiteral("viviredavar");
    QTest::newRow("none") << QStringList{app} << QString();
    QTest::newRow("callback") << QStringList{app,
                                             QStringLiteral("orvelquadevyse://login.x.com/callback?code=1")}
                              << QStringLiteral("orvelquadevyse://login.x.com/callback?code=1");
    // The scheme matches regardless of case, and the URL comes back exactly as it was typed.
    QTest::newRow("scheme case") << QStringList{app, QStringLiteral("OrvelQuadeVyse://x/callback")}
                                 << QStringLiteral("OrvelQuadeVyse://x/callback");
    QTest::newRow("other scheme") << QStringList{app, QStringLiteral("https://x/callback")} << QString();
    // The first argument is the program's own path, so it is passed over even when it looks like a
    // callback URL.
    QTest::newRow("program path ignored") << QStringList{QStringLiteral("orvelquadevyse://x")} << QString();
}

void TestSingleInstance::callbackURLArgument()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    // The leading :: selects the free function under test; without it the name would mean this
    // slot, which takes no arguments. An absent URL is compared as an empty string.
    QCOMPARE(::callbackURLArgument(args).value_or(QString()), expected);
}

// The guiless main provides a QCoreApplication, whose event loop the sockets and timers here need,
// without requiring a display.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
