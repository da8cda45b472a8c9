/*
 * Drives DaemonClient against FakeDaemon over a real socket, with a clock that the test moves by
 * hand in place of timers. The link reports through a sink, reply handlers and notifications,
 * possibly on its own thread, so the helpers here record under a mutex and the checks poll.
 * Polling also spins the event loop that the fake daemon needs to read and answer. Where a test
 * shows that something did not happen, it usually flushes the link or makes a ping round trip
 * first, so that work still queued cannot hide a late call.
 */
#include "FakeDaemon.h"
#include "FakeLinkScheduler.h"

#include "platform/daemonlink/DaemonClient.h"
#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"
#include "platform/utilities/NotificationCenter.h"
#include "support/LogCapture.h"
#include "support/ShortTemporaryDir.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QtEndian>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <unistd.h>

using namespace daemonlink;
using namespace std::chrono_literals;

namespace {

// Records what the link reports, from whichever thread it reports on.
class Recorder : public EventSink
{
public:
    void deliverEvent(const LinkEvent &event) override
    {
        QString seen;
        // The probe runs before the lock is taken, so it can call into the client without holding
        // this mutex.
        if (m_probe)
            seen = m_probe();
        // Name and probe result are stored under one lock, so a test that sees two events also
        // finds two probe results, in the same order.
        std::lock_guard lock(m_mutex);
        m_events.append(event.callback);
        m_seen.append(seen);
        // Kept instead of called, so the test decides when, and how often, an event is completed.
        if (event.complete)
            m_completions.append(event.complete);
    }

    void record(const QString &name)
    {
        std::lock_guard lock(m_mutex);
        m_notes.append(name);
    }

    QStringList events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    QStringList seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    QStringList notes() const
    {
        std::lock_guard lock(m_mutex);
        return m_notes;
    }
    QList<std::function<void()>> completions() const
    {
        std::lock_guard lock(m_mutex);
        return m_completions;
    }
    // Called inside each delivery, e.g. to read the mirror.
    void setProbe(std::function<QString()> probe) { m_probe = std::move(probe); }

private:
    mutable std::mutex m_mutex;
    QStringList m_events;
    QStringList m_seen;
    QStringList m_notes;
    QList<std::function<void()>> m_completions;
    // Not covered by the mutex, so it has to be set before the recorder is installed as the sink.
    std::function<QString()> m_probe;
};

// Collects the outcomes of one or more requests. The handlers point back to this object, so it has
// to outlive the requests they were given to.
struct Outcomes
{
    std::mutex mutex;
    QList<RequestOutcome> list;

    ReplyHandler handler()
    {
        return [this](const RequestOutcome &outcome) {
            std::lock_guard lock(mutex);
            list.append(outcome);
        };
    }
    int count()
    {
        std::lock_guard lock(mutex);
        return int(list.size());
    }
    RequestOutcome first()
    {
        std::lock_guard lock(mutex);
        // An empty list gives a default outcome instead of failing, so wait for the count before
        // reading it.
        return list.value(0);
    }
};

// Returns once the link thread ran everything queued before.
void flush(DaemonClient &client)
{
    // Shared with the posted task, which may still run and set the flag after the wait below has
    // given up.
    auto done = std::make_shared<std::atomic<bool>>(false);
    client.post([done]() { *done = true; });
    // On a time-out this marks the test as failed but returns from this helper only; the calling
    // test goes on.
    QTRY_VERIFY(done->load());
}

// A ping round trip: every frame either side sent before it has been handled.
bool pingRoundTrip(DaemonClient &client)
{
    // -1 means no answer yet, 0 a failed ping and 1 a good one. It is shared because the
    // completion may come after this function has returned.
    auto result = std::make_shared<std::atomic<int>>(-1);
    client.ping([result](bool ok) { *result = ok ? 1 : 0; });
    // Waits up to about five seconds, 500 rounds of 10 ms. qWait runs the event loop, without
    // which the fake daemon on this thread could not answer. A ping still open at the end counts
    // as failed.
    for (int i = 0; i < 500 && *result < 0; ++i)
        QTest::qWait(10);
    return *result == 1;
}

// Builds just the four-byte big-endian length that starts a frame, so a test can announce any size
// without sending the body.
QByteArray header(quint32 length)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(length, bytes.data());
    return bytes;
}

} // namespace

class TestDaemonClient : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    int m_socketNumber = 0;

    // The counter goes up on each call, giving d1.sock, then d2.sock, so the daemons of different
    // tests do not meet on one path.
    QString nextSocketPath() { return m_environment.path(QStringLiteral("d%1.sock").arg(++m_socketNumber)); }

    DaemonClientOptions optionsFor(const FakeDaemon &daemon, NotificationCenter *center,
                                   std::shared_ptr<FakeLinkScheduler> scheduler = {})
    {
        DaemonClientOptions options;
        options.socketPath = daemon.path();
        options.notificationCenter = center;
        // Without a scheduler from the caller the client gets one that nobody advances: its
        // retries and time limits then stay pending for the whole test.
        options.scheduler = scheduler ? scheduler : std::make_shared<FakeLinkScheduler>();
        return options;
    }

    // Puts the three connection notifications into one list, so their order can be compared as
    // well as their number. The recorder is held by reference and has to outlive the last
    // notification.
    static void observe(NotificationCenter &center, Recorder &recorder)
    {
        for (QLatin1String name :
             {daemonConnectionRetrying, daemonConnectionFailed, daemonConnectionSucceeded}) {
            center.addObserver(name, nullptr,
                               [&recorder, name](const QVariantMap &) { recorder.record(QString(name)); });
        }
    }

private Q_SLOTS:
    // Each row is one way for a pending request to end. Code 0 stands for success, and the other
    // codes are what the handler has to receive.
    void completesExactlyOnce_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("code");
        QTest::newRow("answer") << QStringLiteral("answer") << 0;
        QTest::newRow("error reply") << QStringLiteral("error") << int(wire::PolicyRefused);
        QTest::newRow("connection drop") << QStringLiteral("drop") << int(wire::ConnectionLost);
        QTest::newRow("time-out, then a late answer") << QStringLiteral("timeout") << int(wire::TimedOut);
        QTest::newRow("daemon stops listening") << QStringLiteral("close") << int(wire::ConnectionLost);
    }

    void completesExactlyOnce()
    {
        QFETCH(QString, ending);
        QFETCH(int, code);
        FakeDaemon daemon(nextSocketPath());
        QVERIFY(daemon.listen());
        // Leaves the request open, so that the ending chosen by the row is what completes it.
        daemon.setAnswer(QStringLiteral("work"), [](const FakeDaemon::Request &) { return std::nullopt; });
        NotificationCenter center;
        auto scheduler = std::make_shared<FakeLinkScheduler>();
        DaemonClient client(optionsFor(daemon, &center, scheduler));
        client.start();
        QTRY_VERIFY(client.isConnected());

        Outcomes outcomes;
        client.request(QStringLiteral("work"), {{QStringLiteral("n"), 1}}, outcomes.handler(), 2000ms);
        // The request has to reach the daemon first: its connection number and id are needed for
        // the reply, and a drop before that would test something else.
        QTRY_COMPARE(daemon.requests(QStringLiteral("work")).size(), 1);
        const FakeDaemon::Request request = daemon.requests(QStringLiteral("work")).first();
        QCOMPARE(request.params.value(QStringLiteral("n")).toInt(), 1);

        if (ending == QLatin1String("answer"))
            daemon.reply(request, {{QStringLiteral("value"), 42}});
        else if (ending == QLatin1String("error"))
            daemon.replyError(request, wire::PolicyRefused, QStringLiteral("enforced"));
        else if (ending == QLatin1String("drop"))
            daemon.dropConnections();
        else if (ending == QLatin1String("close"))
            daemon.close();
        else {
            // The link's thread may still be setting the request's time limit after the write.
            flush(client);
            scheduler->advance(1999ms);
        }

        if (ending == QLatin1String("timeout")) {
            // Any completion set off by the 1999 ms step gets its chance to run before the count
            // is checked. The one further millisecond then reaches the 2000 ms limit exactly.
            flush(client);
            QCOMPARE(outcomes.count(), 0); // nothing fires before the limit
            scheduler->advance(1ms);
        }
        QTRY_COMPARE(outcomes.count(), 1);
        const RequestOutcome outcome = outcomes.first();
        QCOMPARE(outcome.ok, code == 0);
        QCOMPARE(outcome.errorCode, code);
        if (code == 0)
            QCOMPARE(outcome.result.value(QStringLiteral("value")).toInt(), 42);

        // Whatever happens next, the completion does not fire again. A second or late reply is
        // dropped without breaking the connection.
        daemon.reply(request, {});
        const bool stillConnected = ending == QLatin1String("answer") || ending == QLatin1String("error") ||
                                    ending == QLatin1String("timeout");
        // After a drop or close the ping has to fail: the retry waits on the fake clock, which has
        // not moved since, so there is no new link yet. That is also why one hello is expected in
        // every row.
        QCOMPARE(pingRoundTrip(client), stillConnected);
        QCOMPARE(daemon.hellos().size(), 1);
        // Goes well past the 2000 ms limit, so a timer left over from the completed request would
        // fire here and raise the count.
        scheduler->advance(10s);
        daemon.dropConnections();
        flush(client);
        QCOMPARE(client.pendingCount(), 0);
        QCOMPARE(outcomes.count(), 1);
    }

    void requestWhileDisconnectedFailsAtOnce()
    {
        FakeDaemon daemon(nextSocketPath()); // not listening
        NotificationCenter center;
        // The client is not started either, so the request finds no link and has to fail with
        // NotConnected instead of waiting for one.
        DaemonClient client(optionsFor(daemon, &center));
        Outcomes outcomes;
        client.request(QStringLiteral("ping"), {}, outcomes.handler());
        QTRY_COMPARE(outcomes.count(), 1);
        QCOMPARE(outcomes.first().errorCode, int(wire::NotConnected));

        // Starts as true, so reading false below proves that the completion ran and did so before
        // ping returned.
        bool answered = true;
        client.stop();
        client.ping([&answered](bool ok) { answered = ok; });
        QCOMPARE(answered, false); // after stop the completion runs on the caller's thread
    }

    void stopFailsPendingRequests()
    {
        FakeDaemon daemon(nextSocketPath());
        QVERIFY(daemon.listen());
        daemon.setDefaultAnswer([](const FakeDaemon::Request &) { return std::nullopt; });
        NotificationCenter center;
        // Declared outside the inner block, because the handlers write to it while the client is
        // being destroyed.
        Outcomes outcomes;
        {
            DaemonClient client(optionsFor(daemon, &center));
            client.start();
            QTRY_VERIFY(client.isConnected());
            for (int i = 0; i < 3; ++i)
                client.request(QStringLiteral("slow"), {}, outcomes.handler());
            // All three requests are at the daemon and unanswered, so leaving the block destroys a
            // client with pending work.
            QTRY_COMPARE(daemon.requests().size(), 3);
        }
        // Compared without waiting: the completions have to be done by the time the destructor
        // returns.
        QCOMPARE(outcomes.count(), 3);
        // Read without the lock, as the client that called the handlers is gone.
        for (const RequestOutcome &outcome : outcomes.list)
            QCOMPARE(outcome.errorCode, int(wire::ConnectionLost));
    }

    void connectCompletionWaitsForSnapshot()
    {
        FakeDaemon daemon(nextSocketPath());
        QVERIFY(daemon.listen());
        // Holds the launch between hello and snapshot, the state in which the client must not yet
        // count as connected.
        daemon.setSendsSnapshot(false);
        NotificationCenter center;
        DaemonClient client(optionsFor(daemon, &center));
        std::atomic<int> calls{0};
        std::atomic<bool> loggedInAtCompletion{false};
        client.start([&]() {
            // Reads the mirror inside the completion, which shows that the snapshot was applied
            // before the completion was called.
            loggedInAtCompletion = client.mirror().boolValue(QStringLiteral("isLoggedIn"));
            ++calls;
        });
        QTRY_COMPARE(daemon.hellos().size(), 1);
        QCOMPARE(daemon.hellos().first().agentType, 0);
        QCOMPARE(daemon.hellos().first().isReconnect, false);
        // The hello has arrived and the link has worked off its queue, yet neither the completion
        // nor isConnected may report success.
        flush(client);
        QCOMPARE(calls.load(), 0);
        QVERIFY(!client.isConnected());

        // Sends by hand the snapshot that was held back. It gets through because the connection
        // already counts as greeted after its hello.
        daemon.sendRaw(wire::encodeFrame(wire::makeSnapshot({{QStringLiteral("isLoggedIn"), true}})));
        QTRY_COMPARE(calls.load(), 1);
        QVERIFY(loggedInAtCompletion);
        QVERIFY(client.isConnected());

        // A later launch on a standing link completes soon, once.
        client.start([&]() { ++calls; });
        QTRY_COMPARE(calls.load(), 2);
        // Gives a wrongly repeated completion time to run before the count is compared again.
        flush(client);
        QCOMPARE(calls.load(), 2);
    }

    void stateReachesMirrorBeforeTheEvent()
    {
        FakeDaemon daemon(nextSocketPath());
        QVERIFY(daemon.listen());
        // Starts at 0, a value neither event may see, so the 1 and 2 read below can come only from
        // the state changes.
        daemon.setSnapshot({{QStringLiteral("connectionState"), 0}});
        NotificationCenter center;
        DaemonClient client(optionsFor(daemon, &center));
        Recorder recorder;
        // Reads the mirror from inside the callback: must not block and must see the new value.
        recorder.setProbe([&client]() {
            return QString::number(client.mirror().intValue(QStringLiteral("connectionState")));
        });
        client.setEventSink(&recorder);
        client.start();
        QTRY_VERIFY(client.isConnected());

        daemon.sendState({{QStringLiteral("connectionState"), 1}});
        daemon.sendEvent(QStringLiteral("vpnStatusUpdates"), QStringLiteral("onConnectingToVPN"),
                         {{QStringLiteral("intentional"), true}});
        daemon.sendState({{QStringLiteral("connectionState"), 2}});
        daemon.sendEvent(QStringLiteral("vpnStatusUpdates"), QStringLiteral("onConnectedToVPN"));
        QTRY_COMPARE(recorder.events().size(), 2);
        QCOMPARE(recorder.events(),
                 (QStringList{QStringLiteral("onConnectingToVPN"), QStringLiteral("onConnectedToVPN")}));
        // Each event has to see the state sent just before it. Events delivered ahead of their
        // state would read 0 and 1, and a mirror that ran ahead would give 2 for the first event.
        QCOMPARE(recorder.seen(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }

    void eventCompletionIsSentOnce()
    {
        FakeDaemon daemon(nextSocketPath());
        QVERIFY(daemon.listen());
        NotificationCenter center;
        DaemonClient client(optionsFor(daemon, &center));
        Recorder recorder;
        client.setEventSink(&recorder);
        client.start();
        QTRY_VERIFY(client.isConnected());
        // The callbackId asks for an answer: the sink gets a completion function, and calling it
        // sends a completeCallback request with the same id, here 77.
        daemon.sendEvent(QStringLiteral("remoteUI"), QStringLiteral("requestedProxyStateChange"),
                         {{QStringLiteral("state"), 1}, {QStringLiteral("callbackId"), 77}});
        QTRY_COMPARE(recorder.completions().size(), 1);
        recorder.completions().first()();
        // The second call has to do nothing. The ping that follows uses the same connection, so a
        // second completeCallback would have been recorded before the ping is answered.
        recorder.completions().first()();
        QVERIFY(pingRoundTrip(client));
        QCOMPARE(daemon.requests(QStringLiteral("completeCallback")).size(), 1);
        QCOMPARE(daemon.requests(QStringLiteral("completeCallback"))
                     .first()
                     .params.value(QStringLiteral("callbackId"))
                     .toInt(),
                 77);

        // Without a sink the daemon is told at once.
        client.setEventSink(nullptr);
        // With nobody to run the completion, the client itself has to answer id 78; otherwise the
        // daemon would wait for it. The count of two includes the earlier answer for 77.
        daemon.sendEvent(QStringLiteral("remoteUI"), QStringLiteral("requestedProxyStateChange"),
                         {{QStringLiteral("callbackId"), 78}});
        QTRY_COMPARE(daemon.requests(QStringLiteral("completeCallback")).size(), 2);
    }

    void pastEventsAreNotReplayed()
    {
        FakeDaemon daemon(nextSocketPath());
        QVERIFY(daemon.listen());
        NotificationCenter center;
        DaemonClient early(optionsFor(daemon, &center));
        Recorder earlyEvents;
        early.setEventSink(&earlyEvents);
        early.start();
        QTRY_VERIFY(early.isConnected());
        daemon.sendState({{QStringLiteral("connectionState"), 2}});
        daemon.sendEvent(QStringLiteral("vpnStatusUpdates"), QStringLiteral("onConnectedToVPN"));
        // Once the early client has the event, it is certainly in the past when the late client
        // connects.
        QTRY_COMPARE(earlyEvents.events().size(), 1);

        DaemonClient late(optionsFor(daemon, &center));
        Recorder lateEvents;
        late.setEventSink(&lateEvents);
        late.start();
        QTRY_VERIFY(late.isConnected());
        QCOMPARE(late.mirror().intValue(QStringLiteral("connectionState")), 2); // state, not history
        daemon.sendEvent(QStringLiteral("login"), QStringLiteral("onDaemonStateChanged"));
        // The whole list is compared, so a replayed onConnectedToVPN would show up as an extra
        // first entry.
        QTRY_COMPARE(lateEvents.events(), QStringList{QStringLiteral("onDaemonStateChanged")});
    }

    void twoConnectionsInOneProcess()
    {
        FakeDaemon daemon(nextSocketPath());
        QVERIFY(daemon.listen());
        NotificationCenter center;
        DaemonClientOptions guiOptions = optionsFor(daemon, &center);
        DaemonClientOptions cliOptions = optionsFor(daemon, &center);
        cliOptions.agentType = 1;
        DaemonClient gui(guiOptions);
        DaemonClient cli(cliOptions);
        Recorder guiEvents;
        Recorder cliEvents;
        gui.setEventSink(&guiEvents);
        cli.setEventSink(&cliEvents);
        gui.start();
        // The second client starts only after the first has connected, which fixes the order of
        // the hellos: index 0 is gui and index 1 is cli throughout the test.
        QTRY_VERIFY(gui.isConnected());
        cli.start();
        QTRY_VERIFY(cli.isConnected());
        QCOMPARE(daemon.hellos().size(), 2);
        QCOMPARE(daemon.hellos().at(0).agentType, 0);
        QCOMPARE(daemon.hellos().at(1).agentType, 1);

        const int cliConnection = daemon.hellos().at(1).connection;
        // Each event goes to one connection only. Comparing the complete lists shows that each
        // client got its own event and not the other's.
        daemon.sendEvent(QStringLiteral("login"), QStringLiteral("onLoginSuccess"), {}, cliConnection);
        daemon.sendEvent(QStringLiteral("login"), QStringLiteral("onLogoutFinished"), {},
                         daemon.hellos().at(0).connection);
        QTRY_COMPARE(cliEvents.events(), QStringList{QStringLiteral("onLoginSuccess")});
        QTRY_COMPARE(guiEvents.events(), QStringList{QStringLiteral("onLogoutFinished")});

        // Requests travel on their own connection; ids are per client.
        Outcomes outcomes;
        gui.request(QStringLiteral("fromGui"), {}, outcomes.handler());
        cli.request(QStringLiteral("fromCli"), {}, outcomes.handler());
        // No answer is configured, so the daemon replies to both with an empty result, each on the
        // connection the request came from.
        QTRY_COMPARE(outcomes.count(), 2);
        QCOMPARE(daemon.requests(QStringLiteral("fromGui")).first().connection,
                 daemon.hellos().at(0).connection);
        QCOMPARE(daemon.requests(QStringLiteral("fromCli")).first().connection, cliConnection);

        // One connection dropping leaves the other standing.
        cli.stop();
        QVERIFY(!cli.isConnected());
        Outcomes more;
        gui.request(QStringLiteral("still"), {}, more.handler());
        QTRY_COMPARE(more.count(), 1);
        QVERIFY(more.first().ok);
    }

    // Clients given a thread keep their sockets there, side by side: the test's own thread (as
    // the command line does), or a thread both share, which stops before they are destroyed.
    void connectionsOnAGivenThread_data()
    {
        QTest::addColumn<bool>("onTestThread");
        QTest::newRow("this thread") << true;
        QTest::newRow("one shared thread") << false;
    }

    void connectionsOnAGivenThread()
    {
        QFETCH(bool, onTestThread);
        FakeDaemon daemon(nextSocketPath());
        QVERIFY(daemon.listen());
        NotificationCenter center;
        QThread shared;
        if (!onTestThread)
            shared.start();
        // When the link lives on the test's own thread, it makes progress only while the test
        // spins the event loop, as the polling macros and qWait do.
        QThread *const linkThread = onTestThread ? QThread::currentThread() : &shared;
        DaemonClientOptions guiOptions = optionsFor(daemon, &center);
        DaemonClientOptions cliOptions = optionsFor(daemon, &center);
        guiOptions.thread = linkThread;
        cliOptions.thread = linkThread;
        cliOptions.agentType = 1;
        auto gui = std::make_unique<DaemonClient>(guiOptions);
        auto cli = std::make_unique<DaemonClient>(cliOptions);
        // Asked from the test's thread, so it is true just for the row that puts the link there.
        QCOMPARE(gui->isLinkThread(), onTestThread);

        std::atomic<QThread *> connectedOn = nullptr;
        // Notes the thread the completion runs on, which has to be the given one and not a thread
        // the client made for itself.
        gui->start([&connectedOn] { connectedOn = QThread::currentThread(); });
        cli->start();
        QTRY_VERIFY(gui->isConnected() && cli->isConnected());
        QCOMPARE(connectedOn.load(), linkThread);
        QCOMPARE(daemon.hellos().size(), 2);

        std::mutex mutex;
        QList<QThread *> answeredOn;
        const auto handler = [&](const RequestOutcome &outcome) {
            // A failed check returns from this lambda only. The answer is then not recorded, and
            // the wait for two answers below fails as well.
            QVERIFY(outcome.ok);
            std::lock_guard lock(mutex);
            answeredOn.append(QThread::currentThread());
        };
        gui->request(QStringLiteral("fromGui"), {}, handler);
        cli->request(QStringLiteral("fromCli"), {}, handler);
        QTRY_COMPARE(daemon.requests(QStringLiteral("fromCli")).size(), 1);
        QCOMPARE(daemon.requests(QStringLiteral("fromCli")).first().connection,
                 daemon.hellos().at(1).connection);
        // Copies the list under the mutex, because in the shared-thread row the handlers append to
        // it on another thread.
        const auto answers = [&] {
            std::lock_guard lock(mutex);
            return answeredOn;
        };
        QTRY_COMPARE(answers().size(), 2);
        QCOMPARE(answers(), (QList<QThread *>{linkThread, linkThread}));

        // One client stopping leaves the other standing on the same thread.
        cli->stop();
        QVERIFY(!cli->isConnected());
        QVERIFY(pingRoundTrip(*gui));
        gui->stop();
        // The thread is ended after both clients have stopped and before they are destroyed, so
        // their destructors have to manage without a running link thread. Destroying a QThread
        // that still runs is fatal, which is why wait has to succeed before shared goes out of
        // scope.
        if (!onTestThread) {
            shared.quit();
            QVERIFY(shared.wait(5000));
        }
        gui.reset();
        cli.reset();
    }

    // A socket path longer than the local sockets take (the first length over the limit): the reason
    // is logged as an error once, not at every retry; the retries go on.
    void tooLongSocketPathIsLoggedOnce()
    {
        LogCapture log(m_environment.path(QStringLiteral("logs-too-long")), QStringLiteral("ui"));
        // sizeof counts the closing zero byte, so one is taken off. The remaining 7 are the
        // shortest ending the path below can have: a slash, one letter and .sock.
        const ShortTemporaryDir base(qsizetype(sizeof("/s.sock") - 1), QStringLiteral("l"));
        QVERIFY2(base.isValid(), qPrintable(base.errorString()));
        // The filler makes up for the length of the directory, so the total is 107 wherever the
        // directory is. With 20 characters it is 20 + 1 + 81 + 5.
        const QString path = base.path() + QLatin1Char('/') + QString(101 - int(base.path().size()), u's') +
                             QStringLiteral(".sock");
        // The limit counts bytes of the encoded name, not characters, so the encoded length is
        // what gets checked.
        QCOMPARE(QFile::encodeName(path).size(), 107);
        NotificationCenter center;
        auto scheduler = std::make_shared<FakeLinkScheduler>();
        DaemonClientOptions options;
        options.socketPath = path;
        options.notificationCenter = &center;
        options.scheduler = scheduler;
        // With two quick retries and five rounds below, the test also covers the slower retries
        // that follow the quick ones.
        options.quickRetries = 2;
        options.retryInitialDelay = 100ms;
        options.retryMaxDelay = 200ms;
        DaemonClient client(options);
        client.start();
        const auto faults = [&log] {
            int count = 0;
            for (const QString &line : log.lines())
                count += line.contains(QStringLiteral("[error]")) &&
                         line.contains(QStringLiteral("cannot connect: the socket path"));
            return count;
        };
        QTRY_COMPARE(faults(), 1);
        for (int retry = 0; retry < 5; ++retry) {
            // Waits until the link has scheduled its next attempt. On an empty schedule nextDelay
            // would return the largest duration, and advancing by that makes no sense.
            QTRY_COMPARE(scheduler->taskCount(), 1);
            scheduler->advance(scheduler->nextDelay());
        }
        flush(client);
        QTRY_VERIFY(log.containsText(QStringLiteral("is 107 bytes long, longer than the 106 bytes")));
        // Six attempts have been set off by now, the first one and five retries, and the error
        // still stands in the log once.
        QCOMPARE(faults(), 1);
        client.stop();
    }

    void reconnectsWithBackoffAndNotifiesInOrder()
    {
        FakeDaemon daemon(nextSocketPath());
        QVERIFY(daemon.listen());
        daemon.setSnapshot({{QStringLiteral("isLoggedIn"), true}});
        NotificationCenter center;
        Recorder recorder;
        observe(center, recorder);
        auto scheduler = std::make_shared<FakeLinkScheduler>();
        DaemonClientOptions options = optionsFor(daemon, &center, scheduler);
        options.quickRetries = 3;
        options.retryInitialDelay = 100ms;
        options.retryMaxDelay = 300ms;
        DaemonClient client(options);
        client.setEventSink(&recorder);
        client.start();
        QTRY_VERIFY(client.isConnected());
        QVERIFY(recorder.notes().isEmpty()); // a first connection is no recovery

        // Closing also stops the listening, so every retry fails until listen is called again.
        // Dropping the connections alone would let the first retry succeed.
        daemon.close(); // the daemon is killed
        QTRY_COMPARE(recorder.notes().size(), 1);
        QVERIFY(!client.isConnected());
        // Three announced retries with growing delays, then "failed" once.
        const QList<std::chrono::milliseconds> expectedDelays{100ms, 200ms, 300ms};
        // The loss itself has already posted one notification. Steps 0, 1 and 2 wait 100, 200 and
        // 300 ms and bring the count to 2, 3 and 4, the fourth being the failure.
        for (int step = 0; step < 3; ++step) {
            QTRY_COMPARE(scheduler->taskCount(), 1);
            QCOMPARE(scheduler->nextDelay(), expectedDelays.at(step));
            scheduler->advance(scheduler->nextDelay());
            QTRY_COMPARE(recorder.notes().size(), step + 2);
        }
        QCOMPARE(recorder.notes(), (QStringList{QStringLiteral("daemonConnectionRetrying"),
                                                QStringLiteral("daemonConnectionRetrying"),
                                                QStringLiteral("daemonConnectionRetrying"),
                                                QStringLiteral("daemonConnectionFailed")}));
        // Still trying at the longest interval, without more notifications.
        QTRY_COMPARE(scheduler->taskCount(), 1);
        // The delay stays at retryMaxDelay, and four notifications stay four until the daemon is
        // back.
        QCOMPARE(scheduler->nextDelay(), 300ms);

        // The daemon comes back with new state; the sink (delegates) stays installed.
        daemon.setSnapshot({{QStringLiteral("isLoggedIn"), false}});
        QVERIFY(daemon.listen());
        scheduler->advance(300ms);
        QTRY_VERIFY(client.isConnected());
        // Polled, since the notification may come a little after isConnected turns true.
        QTRY_COMPARE(recorder.notes().last(), QStringLiteral("daemonConnectionSucceeded"));
        QCOMPARE(recorder.notes().size(), 5);
        // The default passed here is true, so false can come only from the new snapshot and not
        // from a missing key.
        QCOMPARE(client.mirror().boolValue(QStringLiteral("isLoggedIn"), true), false);
        QCOMPARE(daemon.hellos().last().isReconnect, true);
        daemon.sendEvent(QStringLiteral("login"), QStringLiteral("onDaemonStateChanged"));
        QTRY_COMPARE(recorder.events(), QStringList{QStringLiteral("onDaemonStateChanged")});

        // A second loss starts a fresh episode with short delays again.
        daemon.dropConnections();
        QTRY_COMPARE(recorder.notes().size(), 6);
        QCOMPARE(recorder.notes().last(), QStringLiteral("daemonConnectionRetrying"));
        QTRY_COMPARE(scheduler->taskCount(), 1);
        QCOMPARE(scheduler->nextDelay(), 100ms);
    }

    // Each row is input after which the link has to be given up. Only the two oversized frames
    // also have a size to report.
    void brokenInputDropsAndRecovers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("tooLarge"); // the size daemonAnswerTooLarge reports; 0: not posted
        QTest::newRow("frame over 16 MiB") << header(quint32(wire::kMaxFrameSize + 1)) + QByteArray(64, 'x')
                                           << qint64(wire::kMaxFrameSize + 1);
        // Just the length is sent, 167772160 bytes, so the client has to judge the frame by its
        // header and cannot wait for the body.
        QTest::newRow("frame of 160 MiB") << header(quint32(160 * 1024 * 1024)) << qint64(160 * 1024 * 1024);
        QTest::newRow("malformed JSON") << wire::encodeRawFrame("{\"kind\":") << qint64(0);
        QTest::newRow("JSON that is not an object") << wire::encodeRawFrame("\"hello\"") << qint64(0);
        QTest::newRow("zero-length frame") << header(0) << qint64(0);
        QTest::newRow("unknown kind")
            << wire::encodeFrame({{QStringLiteral("kind"), QStringLiteral("gossip")}}) << qint64(0);
        // The client has not given out this id. That differs from the second and late replies in
        // completesExactlyOnce, whose id it did use and which leave the connection standing.
        QTest::newRow("reply to an unknown id") << wire::encodeFrame(wire::makeReply(987654)) << qint64(0);
        QTest::newRow("event without callback")
            << wire::encodeFrame({{QStringLiteral("kind"), QStringLiteral("event")},
                                  {QStringLiteral("delegate"), QStringLiteral("login")}})
            << qint64(0);
        QTest::newRow("request from the daemon")
            << wire::encodeFrame(wire::makeRequest(1, QStringLiteral("openURL"))) << qint64(0);
    }

    void brokenInputDropsAndRecovers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, tooLarge);
        FakeDaemon daemon(nextSocketPath());
        QVERIFY(daemon.listen());
        // Keeps one request pending, so the drop can be seen as a ConnectionLost outcome as well
        // as a notification.
        daemon.setAnswer(QStringLiteral("slow"), [](const FakeDaemon::Request &) { return std::nullopt; });
        NotificationCenter center;
        Recorder recorder;
        observe(center, recorder);
        Recorder tooLargeSizes;
        center.addObserver(daemonAnswerTooLarge, nullptr, [&tooLargeSizes](const QVariantMap &info) {
            tooLargeSizes.record(QString::number(info.value(QStringLiteral("bytes")).toLongLong()));
        });
        auto scheduler = std::make_shared<FakeLinkScheduler>();
        DaemonClient client(optionsFor(daemon, &center, scheduler));
        client.setEventSink(&recorder);
        client.start();
        QTRY_VERIFY(client.isConnected());
        Outcomes outcomes;
        client.request(QStringLiteral("slow"), {}, outcomes.handler());
        QTRY_COMPARE(daemon.requests().size(), 1);

        daemon.sendRaw(bytes);
        QTRY_COMPARE(outcomes.count(), 1);
        QCOMPARE(outcomes.first().errorCode, int(wire::ConnectionLost));
        QTRY_COMPARE(recorder.notes(), QStringList{QStringLiteral("daemonConnectionRetrying")});
        // Compared without waiting, so the size has to be reported by the time the retrying
        // notification is seen. For rows with 0 the list has to stay empty.
        QCOMPARE(tooLargeSizes.notes(), tooLarge ? QStringList{QString::number(tooLarge)} : QStringList{});
        // Nothing from the broken input may reach the sink, the event without a callback included.
        QVERIFY(recorder.events().isEmpty());

        QTRY_COMPARE(scheduler->taskCount(), 1);
        scheduler->advance(scheduler->nextDelay());
        QTRY_VERIFY(client.isConnected());
        // The second hello shows that a new connection was made and the old one was not reused.
        QCOMPARE(daemon.hellos().size(), 2);
        QTRY_COMPARE(recorder.notes().last(), QStringLiteral("daemonConnectionSucceeded"));
    }

    // A frame started and never finished (its length and no body, or a body dribbled in) holds
    // every later frame back: past the limit from its first bytes the link is dropped and made
    // again. One that completes in time, however split, is taken.
    void unfinishedFrameDropsAndRecovers_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("dribbled"); // pieces of the body, one each 500 ms afterwards
        QTest::addColumn<bool>("completed");
        const QByteArray state = wire::encodeFrame(wire::makeStateChange({{QStringLiteral("seen"), true}}));
        QTest::newRow("16 MiB announced, no body") << header(quint32(wire::kMaxFrameSize)) << 0 << false;
        // Announces 4096 bytes, of which only three arrive, so the frame stays unfinished although
        // bytes keep coming.
        QTest::newRow("dribbled a byte each 500 ms") << header(4096) << 3 << false;
        // Nine bytes cut the frame inside its body, after the four-byte length. The rest follows
        // in three pieces over 1500 ms, within the limit of two seconds.
        QTest::newRow("in pieces within the limit") << state.left(9) << 3 << true;
    }

    void unfinishedFrameDropsAndRecovers()
    {
        QFETCH(QByteArray, start);
        QFETCH(int, dribbled);
        QFETCH(bool, completed);
        FakeDaemon daemon(nextSocketPath());
        QVERIFY(daemon.listen());
        NotificationCenter center;
        Recorder recorder;
        observe(center, recorder);
        auto scheduler = std::make_shared<FakeLinkScheduler>();
        DaemonClientOptions options = optionsFor(daemon, &center, scheduler);
        options.frameCompletionLimit = 2s;
        DaemonClient client(options);
        client.start();
        QTRY_VERIFY(client.isConnected());
        // An idle link has nothing scheduled, so the single task seen after the first bytes has to
        // be the limit for the unfinished frame.
        QCOMPARE(scheduler->taskCount(), 0);

        daemon.sendRaw(start);
        QTRY_COMPARE(scheduler->taskCount(), 1); // the started frame is on the clock
        const QByteArray state = wire::encodeFrame(wire::makeStateChange({{QStringLiteral("seen"), true}}));
        // Either the true remainder of the state frame or filler bytes that are far too few to
        // complete the announced one.
        const QByteArray rest = completed ? state.mid(start.size()) : QByteArray(dribbled, ' ');
        // Rounds up, so the rest is sent in no more than the given number of pieces: 40 bytes in 3
        // pieces go as 14, 14 and 12. With nothing to dribble the size is 1, which avoids a
        // division by zero, and the loop below does not run.
        const qsizetype piece = dribbled > 0 ? (rest.size() + dribbled - 1) / dribbled : 1;
        auto elapsed = 0ms;
        for (qsizetype at = 0; at < rest.size(); at += piece) {
            // Time passes before each piece, so the first one comes 500 ms after the start of the
            // frame.
            scheduler->advance(500ms);
            elapsed += 500ms;
            daemon.sendRaw(rest.mid(at, piece));
            flush(client);
        }
        if (completed) {
            QTRY_VERIFY(client.mirror().boolValue(QStringLiteral("seen")));
            // Completing the frame has to cancel its limit. Moving the clock a further 2 s would
            // otherwise drop a healthy link.
            QTRY_COMPARE(scheduler->taskCount(), 0);
            scheduler->advance(2s);
            flush(client);
            QVERIFY(client.isConnected());
            QVERIFY(recorder.notes().isEmpty());
            return;
        }
        // Counted from the frame's first bytes, not from the last that came.
        scheduler->advance(2s - elapsed - 1ms);
        flush(client);
        QVERIFY(client.isConnected());
        scheduler->advance(1ms);
        QTRY_COMPARE(recorder.notes(), QStringList{QStringLiteral("daemonConnectionRetrying")});
        QVERIFY(!client.isConnected());
        // Makes the scheduled retry due. The daemon has been listening all along, so this attempt
        // succeeds.
        scheduler->advance(scheduler->nextDelay());
        QTRY_VERIFY(client.isConnected());
        QCOMPARE(daemon.hellos().size(), 2);
        // The new connection's frames are read again.
        daemon.sendState({{QStringLiteral("seen"), true}});
        QTRY_VERIFY(client.mirror().boolValue(QStringLiteral("seen")));
    }

    void refusedPeerIsNeverGreeted()
    {
        FakeDaemon daemon(nextSocketPath());
        QVERIFY(daemon.listen());
        NotificationCenter center;
        Recorder recorder;
        observe(center, recorder);
        auto scheduler = std::make_shared<FakeLinkScheduler>();
        DaemonClientOptions options = optionsFor(daemon, &center, scheduler);
        // The fake daemon runs in this process, so the peer's user id is our own, which the
        // validator given here does not accept.
        options.peerValidator = codesign::PeerValidator({uint(::getuid()) + 4242}); // not us, not root
        DaemonClient client(options);
        std::atomic<bool> launched{false};
        client.start([&]() { launched = true; });
        // A refused peer is handled like a lost connection: it is announced and tried again. The
        // second round shows that the retry repeats the check and does not let the peer through.
        QTRY_COMPARE(recorder.notes(), QStringList{QStringLiteral("daemonConnectionRetrying")});
        scheduler->advance(scheduler->nextDelay());
        QTRY_COMPARE(recorder.notes().size(), 2);
        QVERIFY(!client.isConnected());
        QVERIFY(!launched);
        QVERIFY(daemon.hellos().isEmpty()); // nothing, not even hello, went to the refused peer
    }
};

// An application object without a GUI is enough here, as the tests need only an event loop. The
// include that follows brings in the meta-object code for the Q_OBJECT class defined in this
// source.
QTEST_GUILESS_MAIN(TestDaemonClient)
#include "test_daemon_client.moc"
