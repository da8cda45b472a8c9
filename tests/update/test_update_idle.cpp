#include "UpdateDoubles.h"

#include "platform/idle/SessionIdleTimeSource.h"
#include "services/updateservice/EventMonitor.h"
#include "services/updateservice/IdleManager.h"
#include "shared/TimeProvider.h"
#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QtTest>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(EventType)
Q_DECLARE_METATYPE(EventTypes)

namespace {

// One idle manager on a fake clock, with the reports it made and when.
struct IdleFixture
{
    explicit IdleFixture(EventTypes types, double timeout = 300)
        : monitor(std::make_shared<FakeEventMonitor>(std::move(types))),
          timeProvider(std::make_shared<TimeProvider>(scheduler.clock(), scheduler)),
          manager(
              monitor, timeout, timeProvider, [this](bool idle) { reports << qMakePair(idle, seconds()); },
              processes.detector())
    {
        start = scheduler.clock().secondsSince1970();
    }

    double seconds() { return scheduler.clock().secondsSince1970() - start; }
    void advance(std::chrono::milliseconds step) { scheduler.advance(step); }

    FakeScheduler scheduler;
    FakeProcessTable processes;
    std::shared_ptr<FakeEventMonitor> monitor;
    std::shared_ptr<TimeProvider> timeProvider;
    QList<QPair<bool, double>> reports;
    IdleManager manager;
    double start = 0;
};

using Reports = QList<QPair<bool, double>>;

} // namespace

class TestUpdateIdle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesToStartWithoutTimeout_data();
    void refusesToStartWithoutTimeout();
    void reportsIdleOnceAtFirstCheckPastTimeout_data();
    void reportsIdleOnceAtFirstCheckPastTimeout();
    void activityAfterIdleReportsActiveAtOnce();
    void pauseDuringSleepOrLock_data();
    void pauseDuringSleepOrLock();
    void unlockAfterIdleReportsActive();
    void meetingsWithholdIdle_data();
    void meetingsWithholdIdle();
    void meetingEndsThenIdle();
    void monitorWithoutMediaNeverLooksForMeetings();
    void startTwiceKeepsOneTimer();
    void reconfigureOnlyChangesTimeout();
    void stopWhileIdleThenStartIsSilentlyActive();
    void destroyedManagerIgnoresLateEvents();

    void eventMonitorReportsSessionInput();
    void eventMonitorCountsUnknownIdleTimeAsActivity();
    void eventMonitorAsksOneQuestionAtATime();
    void activeUserIsNotPolled();
    void withoutIdleSourceNothingPolls_data();
    void withoutIdleSourceNothingPolls();
    void routineChecksStayOutOfTheLog();
    void eventMonitorSessionEvents_data();
    void eventMonitorSessionEvents();
    void eventMonitorApplicationInput();

private:
    TestEnvironment m_environment;
};

void TestUpdateIdle::refusesToStartWithoutTimeout_data()
{
    QTest::addColumn<double>("timeout");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -5.0;
    QTest::newRow("nan") << std::nan("");
}

void TestUpdateIdle::refusesToStartWithoutTimeout()
{
    QFETCH(double, timeout);
    IdleFixture f({EventType::mouseKeyboard}, timeout);
    f.manager.startMonitoring();
    QVERIFY(!f.manager.isMonitoring());
    QCOMPARE(f.monitor->starts, 0);
    QCOMPARE(f.scheduler.pendingCount(), 0);
}

void TestUpdateIdle::reportsIdleOnceAtFirstCheckPastTimeout_data()
{
    QTest::addColumn<double>("timeout");
    QTest::addColumn<double>("reportedAt");
    QTest::newRow("300 s on the 5 s grid") << 300.0 << 300.0;
    QTest::newRow("7 s waits for the next check") << 7.0 << 10.0;
    QTest::newRow("shorter than one check") << 1.0 << 5.0;
}

void TestUpdateIdle::reportsIdleOnceAtFirstCheckPastTimeout()
{
    QFETCH(double, timeout);
    QFETCH(double, reportedAt);
    IdleFixture f({EventType::mouseKeyboard}, timeout);
    f.manager.startMonitoring();
    QVERIFY(f.manager.isMonitoring());
    QCOMPARE(f.monitor->starts, 1);

    f.advance(std::chrono::milliseconds(qint64(reportedAt * 1000)) - 1ms);
    QVERIFY(f.reports.isEmpty());
    f.advance(1ms);
    QCOMPARE(f.reports, (Reports{{true, reportedAt}}));
    f.advance(3600s);
    QCOMPARE(f.reports.size(), 1);
    QVERIFY(f.manager.isCurrentlyIdle());
}

void TestUpdateIdle::activityAfterIdleReportsActiveAtOnce()
{
    IdleFixture f({EventType::mouseKeyboard});
    f.manager.startMonitoring();
    f.advance(302s);
    QCOMPARE(f.reports, (Reports{{true, 300.0}}));

    f.monitor->emitActivity(EventType::mouseKeyboard);
    QCOMPARE(f.reports, (Reports{{true, 300.0}, {false, 302.0}}));
    QCOMPARE(f.manager.lastActivityTime(), f.scheduler.clock().secondsSince1970());
    // Further input while active reports nothing; idle again 300 s after the last input.
    f.advance(100s);
    f.monitor->emitActivity(EventType::mouseKeyboard);
    QCOMPARE(f.reports.size(), 2);
    f.advance(300s); // the check at 700 s is 2 s short
    QCOMPARE(f.reports.size(), 2);
    f.advance(5s);
    QCOMPARE(f.reports.last(), qMakePair(true, 705.0));
}

void TestUpdateIdle::pauseDuringSleepOrLock_data()
{
    QTest::addColumn<EventType>("pause");
    QTest::addColumn<EventType>("resume");
    QTest::newRow("screen lock") << EventType::screenLock << EventType::screenUnlock;
    QTest::newRow("system sleep") << EventType::systemSleep << EventType::systemWake;
}

void TestUpdateIdle::pauseDuringSleepOrLock()
{
    QFETCH(EventType, pause);
    QFETCH(EventType, resume);
    IdleFixture f({EventType::mouseKeyboard, EventType::systemSleep, EventType::systemWake,
                   EventType::screenLock, EventType::screenUnlock});
    f.manager.startMonitoring();
    f.advance(100s);
    f.monitor->emitActivity(pause);
    QVERIFY(f.manager.isIdleDetectionPaused());
    const double before = f.manager.lastActivityTime();
    f.advance(1800s);
    f.monitor->emitActivity(EventType::mouseKeyboard); // ignored while paused
    QCOMPARE(f.manager.lastActivityTime(), before);
    f.advance(1800s);
    QVERIFY(f.reports.isEmpty());

    f.monitor->emitActivity(resume); // at 3700 s the clock restarts
    QVERIFY(!f.manager.isIdleDetectionPaused());
    QVERIFY(f.reports.isEmpty());
    f.advance(299s);
    QVERIFY(f.reports.isEmpty());
    f.advance(1s);
    QCOMPARE(f.reports, (Reports{{true, 4000.0}}));
}

void TestUpdateIdle::unlockAfterIdleReportsActive()
{
    IdleFixture f({EventType::mouseKeyboard, EventType::screenLock, EventType::screenUnlock});
    f.manager.startMonitoring();
    f.advance(300s);
    f.monitor->emitActivity(EventType::screenLock);
    QCOMPARE(f.reports.size(), 1);
    f.advance(60s);
    f.monitor->emitActivity(EventType::screenUnlock);
    QCOMPARE(f.reports, (Reports{{true, 300.0}, {false, 360.0}}));
}

void TestUpdateIdle::meetingsWithholdIdle_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<int>("sockets");
    QTest::addColumn<bool>("idleReported");
    QTest::newRow("zoom with 2 sockets") << QStringLiteral("/opt/zoom/zoom") << 2 << false;
    QTest::newRow("zoom with 1 socket") << QStringLiteral("/opt/zoom/zoom") << 1 << true;
    QTest::newRow("Teams with 4 sockets") << QStringLiteral("/Applications/Microsoft Teams") << 4 << false;
    QTest::newRow("Teams with exactly 3") << QStringLiteral("/Applications/Microsoft Teams") << 3 << true;
    QTest::newRow("linux teams with 4") << QStringLiteral("/usr/share/teams/teams") << 4 << false;
    QTest::newRow("teams-for-linux with 4")
        << QStringLiteral("/opt/teams-for-linux/teams-for-linux") << 4 << false;
    QTest::newRow("lower-case teams inside another name")
        << QStringLiteral("/usr/lib/steam/steamservice") << 9 << true;
    QTest::newRow("teams only in the folder") << QStringLiteral("/usr/share/teams/updater") << 9 << true;
    QTest::newRow("name only in the folder") << QStringLiteral("/opt/zoom/launcher") << 9 << true;
    QTest::newRow("case matters for zoom") << QStringLiteral("/opt/Zoom/ZOOM") << 9 << true;
}

void TestUpdateIdle::meetingsWithholdIdle()
{
    QFETCH(QString, executable);
    QFETCH(int, sockets);
    QFETCH(bool, idleReported);
    IdleFixture f({EventType::mouseKeyboard, EventType::mediaActivity});
    f.processes.processes = {{4242, executable, sockets}};
    f.manager.startMonitoring();
    f.advance(300s);
    QCOMPARE(!f.reports.isEmpty(), idleReported);
}

void TestUpdateIdle::meetingEndsThenIdle()
{
    IdleFixture f({EventType::mouseKeyboard, EventType::mediaActivity});
    f.processes.processes = {{10, QStringLiteral("/opt/zoom/zoom"), 2}};
    f.manager.startMonitoring();
    f.advance(295s);
    QCOMPARE(f.processes.listCalls, 0); // not looked at before the time-out
    f.advance(5s);
    // Teams first, then Zoom: two looks per check while the meeting runs.
    QCOMPARE(f.processes.listCalls, 2);
    f.advance(10s);
    QCOMPARE(f.processes.listCalls, 6);
    QVERIFY(f.reports.isEmpty());

    f.processes.processes[0].udpSockets = 1;
    f.advance(5s);
    QCOMPARE(f.reports, (Reports{{true, 315.0}}));
}

void TestUpdateIdle::monitorWithoutMediaNeverLooksForMeetings()
{
    IdleFixture f({EventType::mouseKeyboard});
    f.processes.processes = {{10, QStringLiteral("/opt/zoom/zoom"), 20}};
    f.manager.startMonitoring();
    f.advance(300s);
    QCOMPARE(f.processes.listCalls, 0);
    QCOMPARE(f.reports.size(), 1);
}

void TestUpdateIdle::startTwiceKeepsOneTimer()
{
    IdleFixture f({EventType::mouseKeyboard});
    f.manager.startMonitoring();
    f.manager.startMonitoring();
    QCOMPARE(f.scheduler.pendingCount(), 1);
    f.manager.stopMonitoring();
    QCOMPARE(f.scheduler.pendingCount(), 0);
    QVERIFY(!f.manager.isMonitoring());
    QVERIFY(!f.monitor->running);
    f.advance(1000s);
    QVERIFY(f.reports.isEmpty());
}

void TestUpdateIdle::reconfigureOnlyChangesTimeout()
{
    IdleFixture f({EventType::mouseKeyboard});
    f.manager.startMonitoring();
    f.advance(20s);
    f.manager.reconfigure(false, 60);
    QVERIFY(f.manager.isMonitoring());
    QCOMPARE(f.manager.idleTimeout(), 60.0);
    f.advance(40s);
    QCOMPARE(f.reports, (Reports{{true, 60.0}}));
}

void TestUpdateIdle::stopWhileIdleThenStartIsSilentlyActive()
{
    IdleFixture f({EventType::mouseKeyboard});
    f.manager.startMonitoring();
    f.advance(300s);
    QCOMPARE(f.reports.size(), 1);
    f.manager.stopMonitoring();
    QVERIFY(f.manager.isCurrentlyIdle());
    f.manager.startMonitoring();
    QVERIFY(!f.manager.isCurrentlyIdle());
    QCOMPARE(f.reports.size(), 1);
    f.advance(300s);
    QCOMPARE(f.reports, (Reports{{true, 300.0}, {true, 600.0}}));
}

void TestUpdateIdle::destroyedManagerIgnoresLateEvents()
{
    FakeScheduler scheduler;
    auto monitor = std::make_shared<FakeEventMonitor>(EventTypes{EventType::mouseKeyboard});
    int reports = 0;
    {
        IdleManager manager(monitor, 10, std::make_shared<TimeProvider>(scheduler.clock(), scheduler),
                            [&](bool) { ++reports; });
        manager.startMonitoring();
    }
    QCOMPARE(monitor->stops, 1);
    monitor->emitActivity(EventType::mouseKeyboard);
    scheduler.advance(60s);
    QCOMPARE(reports, 0);
}

// --- event monitor -------------------------------------------------------------------------

namespace {

struct MonitorFixture
{
    explicit MonitorFixture(EventTypes types, bool watchApplicationInput = false)
    {
        EventMonitorSources sources;
        sources.idleTime = idleSource;
        sources.session = session;
        sources.timeProvider = std::make_shared<TimeProvider>(scheduler.clock(), scheduler);
        sources.watchApplicationInput = watchApplicationInput;
        monitor = std::make_unique<EventMonitor>(
            std::move(types), [this](EventType type) { seen << type; }, std::move(sources));
    }

    FakeScheduler scheduler;
    std::shared_ptr<FakeIdleTimeSource> idleSource = std::make_shared<FakeIdleTimeSource>();
    std::shared_ptr<FakeSessionEvents> session = std::make_shared<FakeSessionEvents>();
    std::unique_ptr<EventMonitor> monitor;
    QList<EventType> seen;
};

} // namespace

void TestUpdateIdle::eventMonitorReportsSessionInput()
{
    MonitorFixture f({EventType::mouseKeyboard});
    f.monitor->startMonitoring();
    // The session's idle time keeps growing: nobody touched anything.
    f.idleSource->idle = 10000ms;
    f.scheduler.advance(2s);
    f.idleSource->idle = 12000ms;
    f.scheduler.advance(2s);
    QVERIFY(f.seen.isEmpty());
    // It went down: input since the last poll.
    f.idleSource->idle = 500ms;
    f.scheduler.advance(2s);
    QCOMPARE(f.seen, QList<EventType>{EventType::mouseKeyboard});

    f.monitor->stopMonitoring();
    const int calls = f.idleSource->calls;
    f.idleSource->idle = 0ms;
    f.scheduler.advance(10s);
    QCOMPARE(f.idleSource->calls, calls);
    QCOMPARE(f.seen.size(), 1);
}

void TestUpdateIdle::eventMonitorCountsUnknownIdleTimeAsActivity()
{
    MonitorFixture f({EventType::mouseKeyboard});
    f.monitor->startMonitoring();
    f.scheduler.advance(6s);
    QCOMPARE(f.seen.size(), 3);

    // Wired to an idle manager: nobody is taken for idle while input cannot be seen.
    FakeScheduler scheduler;
    EventMonitorSources sources;
    sources.idleTime = f.idleSource;
    auto timeProvider = std::make_shared<TimeProvider>(scheduler.clock(), scheduler);
    sources.timeProvider = timeProvider;
    sources.watchApplicationInput = false;
    auto monitor = std::make_shared<EventMonitor>(EventTypes{EventType::mouseKeyboard},
                                                  EventMonitor::OnActivityDetected{}, sources);
    int idleReports = 0;
    IdleManager manager(monitor, 30, timeProvider, [&](bool idle) { idleReports += idle ? 1 : 0; });
    manager.startMonitoring();
    scheduler.advance(600s);
    QCOMPARE(idleReports, 0);
}

void TestUpdateIdle::eventMonitorAsksOneQuestionAtATime()
{
    // A desktop service that is slow to answer: the poll returns at once and waits for it.
    MonitorFixture f({EventType::mouseKeyboard});
    f.idleSource->holdAnswers = true;
    f.idleSource->idle = 100ms;
    f.monitor->startMonitoring();
    f.scheduler.advance(2s);
    QCOMPARE(f.idleSource->calls, 1);
    QVERIFY(f.seen.isEmpty());
    // Polls while the question is open do not ask again.
    f.scheduler.advance(4s);
    QCOMPARE(f.idleSource->calls, 1);
    f.idleSource->release();
    QCOMPARE(f.seen, QList<EventType>{EventType::mouseKeyboard});
    f.scheduler.advance(2s);
    QCOMPARE(f.idleSource->calls, 2);

    // An answer that arrives after monitoring stopped is dropped.
    f.monitor->stopMonitoring();
    f.idleSource->release();
    QCOMPARE(f.seen.size(), 1);
}

// Where the desktop tells its idle time, an active user costs no polling: the idle time is read
// once at the moment the user could first be idle (last input plus the time-out), and idleness is
// reported exactly then; only while idle does the monitor poll, to see the return.
void TestUpdateIdle::activeUserIsNotPolled()
{
    FakeScheduler scheduler;
    auto idleSource = std::make_shared<FakeIdleTimeSource>();
    double lastInput = scheduler.clock().secondsSince1970();
    const double start = lastInput;
    idleSource->follow = [&] {
        return std::optional(
            std::chrono::milliseconds(qint64((scheduler.clock().secondsSince1970() - lastInput) * 1000.0)));
    };
    EventMonitorSources sources;
    sources.idleTime = idleSource;
    auto timeProvider = std::make_shared<TimeProvider>(scheduler.clock(), scheduler);
    sources.timeProvider = timeProvider;
    sources.watchApplicationInput = false;
    auto monitor = std::make_shared<EventMonitor>(EventTypes{EventType::mouseKeyboard},
                                                  EventMonitor::OnActivityDetected{}, sources);
    Reports reports;
    const auto at = [&] { return scheduler.clock().secondsSince1970() - start; };
    IdleManager manager(monitor, 600, timeProvider, [&](bool idle) { reports << qMakePair(idle, at()); });
    manager.startMonitoring();
    QVERIFY(!monitor->isPolling());

    // Input at 300 s moves the moment: the read at 600 s finds 300 s idle and waits 300 s more.
    scheduler.advance(300s);
    lastInput = scheduler.clock().secondsSince1970();
    scheduler.advance(299s);
    QCOMPARE(idleSource->calls, 0);
    scheduler.advance(2s);
    QCOMPARE(idleSource->calls, 1);
    QVERIFY(reports.isEmpty());
    scheduler.advance(298s);
    QVERIFY(reports.isEmpty());
    scheduler.advance(2s);
    QCOMPARE(idleSource->calls, 2);
    QCOMPARE(reports, (Reports{{true, 900}}));

    // Idle: polled, so the return is seen within one poll; then no polling again.
    QVERIFY(monitor->isPolling());
    scheduler.advance(10s);
    lastInput = scheduler.clock().secondsSince1970();
    scheduler.advance(2s);
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.last().first, false);
    QVERIFY(reports.last().second <= 912);
    QVERIFY(!monitor->isPolling());
    const int calls = idleSource->calls;
    scheduler.advance(500s);
    QCOMPARE(idleSource->calls, calls);

    manager.stopMonitoring();
    scheduler.advance(3600s);
    QCOMPARE(idleSource->calls, calls);
    QCOMPARE(reports.size(), 2);
}

void TestUpdateIdle::withoutIdleSourceNothingPolls_data()
{
    QTest::addColumn<bool>("knownAtStart");
    QTest::newRow("known before monitoring starts") << true;
    QTest::newRow("found out at the first poll") << false;
}

void TestUpdateIdle::withoutIdleSourceNothingPolls()
{
    QFETCH(bool, knownAtStart);
    LogCapture log(m_environment.path(QStringLiteral("logs")), QStringLiteral("nosource"));
    // The desktop's choice among no candidates that answer.
    auto silent = std::make_shared<FakeIdleTimeSource>();
    auto source = std::make_shared<SessionIdleTimeSource>(std::vector<SessionIdleTimeSource::Candidate>{
        [silent] { return silent; }, [] { return std::shared_ptr<IdleTimeSource>(); }});
    if (knownAtStart)
        source->requestSessionIdleTime({});
    QCOMPARE(source->canTell(), !knownAtStart);

    FakeScheduler scheduler;
    EventMonitorSources sources;
    sources.idleTime = source;
    auto timeProvider = std::make_shared<TimeProvider>(scheduler.clock(), scheduler);
    sources.timeProvider = timeProvider;
    sources.watchApplicationInput = false;
    auto monitor = std::make_shared<EventMonitor>(EventTypes{EventType::mouseKeyboard, EventType::screenLock},
                                                  EventMonitor::OnActivityDetected{}, sources);
    QList<bool> reports;
    IdleManager manager(monitor, 30, timeProvider, [&](bool idle) { reports << idle; });
    manager.startMonitoring();
    QVERIFY(manager.isMonitoring());
    scheduler.advance(600s);

    // Nobody is taken for idle, nothing wakes up any more, and the desktop was asked once.
    QVERIFY(reports.isEmpty());
    QVERIFY(!monitor->isPolling());
    QCOMPARE(scheduler.pendingCount(), 0);
    QCOMPARE(silent->calls, 1);
    QVERIFY(!source->canTell());
    int warnings = 0;
    for (const QString &line : log.lines())
        warnings += line.contains(QStringLiteral("[warning]")) ? 1 : 0;
    QCOMPARE(warnings, 1);
    QVERIFY(log.containsText(QStringLiteral("IdleTime: no session idle time on this desktop")));

    // Monitoring again starts no timer either.
    manager.stopMonitoring();
    manager.startMonitoring();
    QCOMPARE(scheduler.pendingCount(), 0);
}

void TestUpdateIdle::routineChecksStayOutOfTheLog()
{
    LogCapture log(m_environment.path(QStringLiteral("logs")), QStringLiteral("quiet"));
    IdleFixture f({EventType::mouseKeyboard, EventType::screenLock}, 300);
    f.manager.startMonitoring();
    log.mark();
    // Ten minutes of an active user, then of a locked screen: the checks write nothing.
    for (int i = 0; i < 60; ++i) {
        f.advance(5s);
        f.monitor->emitActivity(EventType::mouseKeyboard);
    }
    QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join(u'\n')));
    f.monitor->emitActivity(EventType::screenLock);
    log.mark();
    f.advance(600s);
    QCOMPARE(log.lines().size(), 1);
    QVERIFY(log.contains(QStringLiteral("IdleManager: Idle detection is paused - skipping check")));
    // Unlocked and left alone: the check that finds the user idle is logged.
    f.monitor->emitActivity(EventType::screenUnlock);
    log.mark();
    f.advance(305s);
    QVERIFY(log.containsText(QStringLiteral("IdleManager: Time since last activity: ")));
    QVERIFY(log.contains(QStringLiteral("IdleManager: Transitioning to idle state")));
    QCOMPARE(f.reports, (Reports{{true, 1200.0}}));
}

void TestUpdateIdle::eventMonitorSessionEvents_data()
{
    QTest::addColumn<EventTypes>("types");
    QTest::addColumn<QList<EventType>>("expected");
    QTest::newRow("all four") << EventTypes{EventType::systemSleep, EventType::screenLock}
                              << QList<EventType>{EventType::systemSleep, EventType::systemWake,
                                                  EventType::screenLock, EventType::screenUnlock};
    QTest::newRow("sleep pair only") << EventTypes{EventType::systemWake}
                                     << QList<EventType>{EventType::systemSleep, EventType::systemWake};
    QTest::newRow("lock pair only") << EventTypes{EventType::screenUnlock}
                                    << QList<EventType>{EventType::screenLock, EventType::screenUnlock};
    QTest::newRow("update's set ignores both")
        << EventTypes{EventType::mouseKeyboard, EventType::mediaActivity} << QList<EventType>{};
}

void TestUpdateIdle::eventMonitorSessionEvents()
{
    QFETCH(EventTypes, types);
    QFETCH(QList<EventType>, expected);
    MonitorFixture f(types);
    f.idleSource->idle = 3600000ms;
    auto emitAll = [&] {
        Q_EMIT f.session->systemWillSleep();
        Q_EMIT f.session->systemDidWake();
        Q_EMIT f.session->screenLocked();
        Q_EMIT f.session->screenUnlocked();
    };
    emitAll(); // before start: nothing
    QVERIFY(f.seen.isEmpty());
    f.monitor->startMonitoring();
    f.monitor->startMonitoring(); // observers are not doubled
    emitAll();
    QCOMPARE(f.seen, expected);
    f.monitor->stopMonitoring();
    emitAll();
    QCOMPARE(f.seen, expected);
}

void TestUpdateIdle::eventMonitorApplicationInput()
{
    MonitorFixture f({EventType::mouseKeyboard}, true);
    f.idleSource->idle = 3600000ms;
    QObject target;
    QEvent key(QEvent::KeyPress);
    QEvent move(QEvent::MouseMove);
    QEvent other(QEvent::Timer);

    QCoreApplication::sendEvent(&target, &key);
    QVERIFY(f.seen.isEmpty()); // not started
    f.monitor->startMonitoring();
    QCoreApplication::sendEvent(&target, &other);
    QVERIFY(f.seen.isEmpty());
    QCoreApplication::sendEvent(&target, &key);
    QCoreApplication::sendEvent(&target, &move); // within the same second: one report
    QCOMPARE(f.seen.size(), 1);
    f.scheduler.clock().advance(1s);
    QCoreApplication::sendEvent(&target, &move);
    QCOMPARE(f.seen.size(), 2);
    f.monitor->stopMonitoring();
    f.scheduler.clock().advance(5s);
    QCoreApplication::sendEvent(&target, &key);
    QCOMPARE(f.seen.size(), 2);
}

QTEST_GUILESS_MAIN(TestUpdateIdle)
#include "test_update_idle.moc"
