/*
 * Runs an AgentHealthMonitorAppCompanion on a fake scheduler and checks which analytics events it
 * sends, queues or suppresses. Failures reach the monitor by direct calls, by notifications posted
 * to a private center, and by pings whose completions the fixture collects so that a test can
 * answer them. Sent events land in a list; those raised while the link is unreachable wait in the
 * monitor's queue. Time moves just when a test advances the scheduler, so the 30 s grace, the 5 s
 * ping time-out and the 60 s pause can be tested to the millisecond.
 */
#include "healthmonitor/AgentHealthMonitorAppCompanion.h"
#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/utilities/NotificationCenter.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include <QtTest>

using namespace std::chrono_literals;
using Monitor = AgentHealthMonitorAppCompanion;
using Outcome = AgentHealthMonitorAppCompanion::Outcome;

// Lets Outcome travel in a QVariant, which the data column of graceEdge needs. The macro
// specializes a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(AgentHealthMonitorAppCompanion::Outcome)

namespace {
// Owns the monitor together with the fakes it talks to. Members are built in declaration order and
// environment() hands out pointers to scheduler and center, so monitor has to stay last: it is
// then built after them and destroyed before them. The callbacks capture this, so a copied fixture
// would still write into the old one.
struct Fixture
{
    FakeScheduler scheduler;
    NotificationCenter center;
    bool reachable = true;
    int transactions = 0;
    QList<AnalyticsEvent> sent;
    QList<std::function<void(bool)>> pings;
    Monitor monitor{[this](const AnalyticsEvent &event) { sent << event; }, environment()};

    AgentHealthMonitorEnvironment environment()
    {
        AgentHealthMonitorEnvironment env;
        env.clock = &scheduler.clock();
        env.scheduler = &scheduler;
        env.xpcReachableProvider = [this] { return reachable; };
        // Counts up before formatting, so the first event built in a test carries tx-1 and the
        // second tx-2.
        env.transactionIDProvider = [this] { return QStringLiteral("tx-%1").arg(++transactions); };
        // Keeps the completion instead of answering it, which lets a test choose the moment of the
        // answer or leave the ping open until it times out.
        env.pingExecutor = [this](std::function<void(bool)> completion) { pings << completion; };
        env.notificationCenter = &center;
        return env;
    }

    // Starts and moves past the launch grace without sending a ping.
    void startPastGrace()
    {
        monitor.start();
        scheduler.advance(30s);
    }
    // Moves to the next ping (they run 60 s apart once the grace is over).
    void advanceToNextPing()
    {
        const int before = int(pings.size());
        // Jumps to whatever is due next. An open ping must be answered or timed out before this,
        // or the jump would end at its time-out and the count below would not have grown.
        scheduler.advance(scheduler.nextDueIn());
        QCOMPARE(pings.size(), before + 1);
    }
    // The completion stays in the list, so a test can still call it after the time-out or after
    // stop().
    void answerLastPing(bool answered) { pings.last()(answered); }

    // A missing key yields an invalid QVariant and so an empty string, which fails a comparison
    // with the non-empty texts expected here.
    static QString param(const AnalyticsEvent &event, AnalyticsParameter key)
    {
        return event.parameters.value(key).toString();
    }
};
} // namespace

class TestHealthMonitor : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;

private Q_SLOTS:
    void graceEdge_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("events");

        // The two rows pin the edge: 100 ms before the end a failure is still swallowed, at
        // exactly 30 s it already counts.
        QTest::newRow("29.9 s: suppressed") << 29900 << Outcome::suppressedInGrace << 0;
        QTest::newRow("30.0 s: emitted") << 30000 << Outcome::willEmit << 1;
    }
    void graceEdge()
    {
        QFETCH(int, afterMs);
        Fixture f;
        f.monitor.start();
        f.scheduler.advance(std::chrono::milliseconds(afterMs));
        QTEST(f.monitor.handleXPCFailure(), "outcome");
        QTEST(int(f.sent.size()), "events");
        QVERIFY(f.pings.isEmpty()); // the first cycle fell in the grace period
    }

    void brokenLinkEvent()
    {
        Fixture f;
        f.startPastGrace();
        QCOMPARE(f.monitor.handleXPCFailure(), Outcome::willEmit);
        QCOMPARE(f.sent.size(), 1);
        const AnalyticsEvent &event = f.sent.first();
        QCOMPARE(event.category, 2);
        QCOMPARE(event.type, 192);
        // The trigger has to be present and empty; an event with no trigger at all (nullopt) would
        // not compare equal.
        QCOMPARE(event.triggeredBy, std::optional(AnalyticsTrigger::empty()));
        // The eight lookups below cover the whole map, so a parameter added to the event must be
        // added to this test too.
        QCOMPARE(event.parameters.size(), 8);
        QCOMPARE(Fixture::param(event, AnalyticsParameter::healthCheckType), QStringLiteral("xpc_broken"));
        QCOMPARE(Fixture::param(event, AnalyticsParameter::agentErrorCode),
                 QStringLiteral("xpc_invalidated"));
        QCOMPARE(Fixture::param(event, AnalyticsParameter::agentErrorMessage),
                 QStringLiteral("App↔Daemon XPC connection invalidated"));
        QCOMPARE(Fixture::param(event, AnalyticsParameter::transactionID), QStringLiteral("tx-1"));
        QCOMPARE(Fixture::param(event, AnalyticsParameter::currentVpnState), QStringLiteral("unknown"));
        QCOMPARE(event.parameters.value(AnalyticsParameter::retryAttempts), QVariant(0));
        QCOMPARE(event.parameters.value(AnalyticsParameter::stateAge), QVariant(0));
        // The fake clock stands at 12:00:00 when the test begins, and startPastGrace() moves it on
        // by 30 s.
        QCOMPARE(Fixture::param(event, AnalyticsParameter::eventTimeV2),
                 QStringLiteral("2024-01-01T12:00:30.000Z"));
    }

    void oneEventPerEpisode()
    {
        Fixture f;
        f.startPastGrace();
        // Two notifications and one direct call tell of the same broken link and may yield one
        // event between them. The success notification ends the episode, so the next failure is
        // reported again.
        f.center.post(daemonConnectionRetrying);
        f.center.post(daemonConnectionFailed);
        QCOMPARE(f.monitor.handleXPCFailure(), Outcome::suppressedDuplicate);
        QCOMPARE(f.sent.size(), 1);
        f.center.post(daemonConnectionSucceeded);
        QCOMPARE(f.monitor.handleXPCFailure(), Outcome::willEmit);
        QCOMPARE(f.sent.size(), 2);
    }

    void brokenLinkEventWaitsForTheLink()
    {
        Fixture f;
        f.startPastGrace();
        f.reachable = false;
        f.center.post(daemonConnectionFailed);
        QVERIFY(f.sent.isEmpty());
        QCOMPARE(f.monitor.pendingEventCount(), 1);
        // The link is reachable again before success is posted. The queue must empty during that
        // post, as the checks below follow without advancing the clock.
        f.reachable = true;
        f.center.post(daemonConnectionSucceeded);
        QCOMPARE(f.sent.size(), 1);
        QCOMPARE(f.monitor.pendingEventCount(), 0);
    }

    // One ping after the grace, answered (or not) after the given time.
    void pingTiming_data()
    {
        QTest::addColumn<int>("answerAfterMs"); // -1: never
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message"); // empty: no event

        QTest::newRow("answered after 4.9 s: healthy") << 4900 << true << QString();
        QTest::newRow("answered at once: healthy") << 0 << true << QString();
        QTest::newRow("never answered: timed out at 5 s")
            << -1 << true << QStringLiteral("ping latency 5000ms");
        // The time-out at 5000 ms has already produced the event, so the answer at 6000 ms must
        // neither change its latency nor add a second one.
        QTest::newRow("answered after the limit: timed out at 5 s")
            << 6000 << true << QStringLiteral("ping latency 5000ms");
        QTest::newRow("answered false at once: failed") << 0 << false << QStringLiteral("ping latency 0ms");
        QTest::newRow("answered false after 1.2345 s")
            << 1234 << false << QStringLiteral("ping latency 1234ms");
    }
    void pingTiming()
    {
        QFETCH(int, answerAfterMs);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        Fixture f;
        f.startPastGrace();
        f.advanceToNextPing();
        // 10 s is past the time-out but well short of the next ping, so just one ping can have
        // failed.
        if (answerAfterMs < 0) {
            f.scheduler.advance(10s);
        } else {
            f.scheduler.advance(std::chrono::milliseconds(answerAfterMs));
            f.answerLastPing(answer);
        }
        if (message.isEmpty()) {
            QVERIFY(f.sent.isEmpty());
            return;
        }
        QCOMPARE(f.sent.size(), 1);
        const AnalyticsEvent &event = f.sent.first();
        QCOMPARE(Fixture::param(event, AnalyticsParameter::healthCheckType),
                 QStringLiteral("service_unhealthy"));
        QCOMPARE(Fixture::param(event, AnalyticsParameter::agentErrorCode), QStringLiteral("ping_timeout"));
        QCOMPARE(Fixture::param(event, AnalyticsParameter::agentErrorMessage), message);
    }

    void slowPingsReportOncePerEpisode()
    {
        Fixture f;
        f.startPastGrace();
        // Letting each ping run into its time-out also closes its cycle, so the next
        // advanceToNextPing() finds a new ping.
        for (int i = 0; i < 3; ++i) {
            f.advanceToNextPing();
            f.scheduler.advance(5s); // time-out
        }
        QCOMPARE(f.sent.size(), 1);
        f.advanceToNextPing();
        f.answerLastPing(true); // healthy: re-arms the report
        f.advanceToNextPing();
        f.scheduler.advance(5s);
        QCOMPARE(f.sent.size(), 2);
    }

    void pingsFollowTheEndOfTheCycle()
    {
        Fixture f;
        f.startPastGrace();
        QCOMPARE(f.scheduler.nextDueIn(), 30s); // 60 s after the first (grace) cycle
        f.advanceToNextPing();
        f.scheduler.advance(3s);
        f.answerLastPing(true);
        // The start is at 0 s, the ping at 60 s and its answer at 63 s, so the next is due at 123
        // s, not 120 s. It also shows that the time-out of the answered ping, 2 s ahead, is no
        // longer scheduled.
        QCOMPARE(f.scheduler.nextDueIn(), 60s); // measured from the answer
    }

    void noPingWhileDaemonDown()
    {
        Fixture f;
        f.reachable = false;
        f.monitor.start();
        // Long enough for several 60 s cycles, each of which finds the link unreachable and leaves
        // the executor alone.
        f.scheduler.advance(300s);
        QVERIFY(f.pings.isEmpty());
        QVERIFY(f.sent.isEmpty());
    }

    void queueKeepsTheNewest32()
    {
        Fixture f;
        f.monitor.start();
        f.reachable = false;
        // Calling deliver() directly goes round the grace and the one-event-per-episode rule,
        // which would stop these at 0 s. IDs are given when an event is built, so tx-1 to tx-33
        // are queued and the oldest, tx-1, is pushed out; the flush then sends tx-2 to tx-33 in
        // order.
        for (int i = 0; i < 33; ++i)
            f.monitor.deliver(f.monitor.buildEvent(Monitor::HealthCheckType::xpcBroken, std::nullopt));
        QCOMPARE(f.monitor.pendingEventCount(), 32);
        f.reachable = true;
        f.center.post(daemonConnectionSucceeded);
        QCOMPARE(f.sent.size(), 32);
        for (int i = 0; i < 32; ++i)
            QCOMPARE(Fixture::param(f.sent.at(i), AnalyticsParameter::transactionID),
                     QStringLiteral("tx-%1").arg(i + 2));
    }

    void stopDropsQueueAndObservers()
    {
        Fixture f;
        f.startPastGrace();
        f.reachable = false;
        f.center.post(daemonConnectionFailed);
        QCOMPARE(f.monitor.pendingEventCount(), 1);
        f.monitor.stop();
        QCOMPARE(f.monitor.pendingEventCount(), 0);
        QCOMPARE(f.center.observerCount(daemonConnectionFailed), 0);
        QCOMPARE(f.monitor.handleXPCFailure(), Outcome::stopped);
        f.reachable = true;
        f.center.post(daemonConnectionSucceeded);
        f.scheduler.advance(600s);
        QVERIFY(f.sent.isEmpty());
        QVERIFY(f.pings.isEmpty());
        // Nothing may stay scheduled, neither the ping loop nor a time-out.
        QCOMPARE(f.scheduler.pendingCount(), 0);
    }

    void stopDuringAPingReportsNothing()
    {
        Fixture f;
        f.startPastGrace();
        f.advanceToNextPing();
        f.monitor.stop();
        // The answer arrives after stop(). Even a false one must be ignored, and it must not start
        // another cycle.
        f.answerLastPing(false);
        f.scheduler.advance(600s);
        QVERIFY(f.sent.isEmpty());
        QCOMPARE(f.pings.size(), 1);
    }

    void secondStartChangesNothing()
    {
        Fixture f;
        f.monitor.start();
        f.scheduler.advance(10s);
        f.monitor.start(); // does not restart the grace either
        QCOMPARE(f.center.observerCount(daemonConnectionFailed), 1);
        QCOMPARE(f.center.observerCount(daemonConnectionSucceeded), 1);
        // 10 s and 20 s add up to the 30 s grace of the first start; a grace begun anew by the
        // second start would last until 40 s.
        f.scheduler.advance(20s);
        QCOMPARE(f.monitor.handleXPCFailure(), Outcome::willEmit);
        f.scheduler.advance(30s);
        QCOMPARE(f.pings.size(), 1); // one loop
    }

    void restartBeginsANewGrace()
    {
        Fixture f;
        f.startPastGrace();
        f.monitor.stop();
        f.monitor.start();
        f.scheduler.advance(10s);
        // This is 40 s after the first start but 10 s after the second, so the grace must be
        // counted from the latter.
        QCOMPARE(f.monitor.handleXPCFailure(), Outcome::suppressedInGrace);
        // Ends 130 s after the restart, which leaves room for both pings even if the unanswered
        // first one holds its cycle open until the time-out.
        f.scheduler.advance(120s);
        QCOMPARE(f.pings.size(), 2); // one loop, at 60 s and 120 s after the restart
    }

    void destructionRemovesObservers()
    {
        // Center and scheduler live outside the inner block, so they outlast the monitor and would
        // reveal an observer or a scheduled task that its destructor left behind. The monitor goes
        // out of scope without a call to stop().
        NotificationCenter center;
        FakeScheduler scheduler;
        {
            AgentHealthMonitorEnvironment env;
            env.clock = &scheduler.clock();
            env.scheduler = &scheduler;
            env.xpcReachableProvider = [] { return true; };
            env.pingExecutor = [](std::function<void(bool)>) {};
            env.notificationCenter = &center;
            Monitor monitor([](const AnalyticsEvent &) {}, env);
            monitor.start();
        }
        QCOMPARE(center.observerCount(daemonConnectionRetrying), 0);
        center.post(daemonConnectionFailed);
        scheduler.advance(600s); // nothing left to run
    }
};

QTEST_GUILESS_MAIN(TestHealthMonitor)
#include "test_health_monitor.moc"
