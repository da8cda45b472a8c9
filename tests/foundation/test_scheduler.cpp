/*
 * Tests timers in two ways: a fake scheduler whose clock moves only when advance() is called, and
 * the real Qt scheduler, which needs the event loop. The fake cases can therefore check exact
 * milliseconds, also through TimeProvider, which works in seconds on top of it. The real cases
 * check threads, cancelling and context objects, and wait with QTRY_COMPARE, which processes
 * events until the value matches or time runs out.
 */
#include "shared/MainQueue.h"
#include "shared/QtScheduler.h"
#include "shared/TimeProvider.h"
#include "support/FakeScheduler.h"

#include <QtTest>

#include <limits>
#include <thread>

using namespace std::chrono_literals;

class TestScheduler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fakeRunsInTimeOrder();
    void fakeRepeatingAndInvalidate();
    void fakeContextAndNesting();
    void timeProviderOverFakes();
    void realSchedulerFromAnotherThread();
    void realSchedulerCancelAndContext();
    void runOnMainFromAnyThread();
};

void TestScheduler::fakeRunsInTimeOrder()
{
    FakeScheduler scheduler;
    QStringList order;
    QList<qint64> seenAt;
    // Makes a callback that notes its name and the clock at that moment. The name is captured by
    // value, because the parameter of the outer lambda is gone when the timer fires.
    auto record = [&](const char *name) {
        return [&, name] {
            order.append(QLatin1String(name));
            seenAt.append(scheduler.clock().monotonic().count());
        };
    };
    scheduler.scheduleAfter(300ms, record("c"));
    scheduler.scheduleAfter(100ms, record("a"));
    scheduler.scheduleAfter(200ms, record("b1"));
    scheduler.scheduleAfter(200ms, record("b2")); // same time: scheduling order
    // A negative delay counts as due at once: it runs first and sees time 0.
    scheduler.scheduleAfter(-5ms, record("now"));

    scheduler.advance(150ms);
    QCOMPARE(order, (QStringList{QStringLiteral("now"), QStringLiteral("a")}));
    QCOMPARE(scheduler.clock().monotonic(), 150ms);
    QCOMPARE(scheduler.pendingCount(), 3);
    // The clock stands at 150 ms and the next timer is due at 200 ms.
    QCOMPARE(scheduler.nextDueIn(), 50ms);

    scheduler.advance(1000ms);
    QCOMPARE(order, (QStringList{QStringLiteral("now"), QStringLiteral("a"), QStringLiteral("b1"),
                                 QStringLiteral("b2"), QStringLiteral("c")}));
    // Each callback saw the clock at its own due time.
    QCOMPARE(seenAt, (QList<qint64>{0, 100, 200, 200, 300}));
    QCOMPARE(scheduler.clock().monotonic(), 1150ms);
    QCOMPARE(scheduler.pendingCount(), 0);
    // With nothing pending the answer is -1 ms, which cannot be mistaken for a timer due now.
    QCOMPARE(scheduler.nextDueIn(), -1ms);
}

// Covers the life of a handle: a one-shot turns invalid after firing, a repeating timer stays
// valid until it is invalidated.
void TestScheduler::fakeRepeatingAndInvalidate()
{
    FakeScheduler scheduler;
    int ticks = 0;
    QList<qint64> oneShotAt;
    auto repeating = scheduler.scheduleRepeating(5000ms, [&] { ++ticks; });
    auto oneShot =
        scheduler.scheduleAfter(12000ms, [&] { oneShotAt.append(scheduler.clock().monotonic().count()); });
    auto cancelled = scheduler.scheduleAfter(1000ms, [] { QFAIL("cancelled timer ran"); });
    cancelled->invalidate();
    QVERIFY(!cancelled->isValid());

    // Stops one millisecond short of the period to show that the first tick comes after a full
    // interval and not at the start.
    scheduler.advance(4999ms);
    QCOMPARE(ticks, 0);
    scheduler.advance(1ms);
    QCOMPARE(ticks, 1);
    scheduler.advance(20000ms); // 10 s, 15 s, 20 s, 25 s
    QCOMPARE(ticks, 5);
    QCOMPARE(oneShotAt, QList<qint64>{12000});
    QVERIFY(!oneShot->isValid());
    QVERIFY(repeating->isValid());

    repeating->invalidate();
    repeating->invalidate(); // idempotent
    scheduler.advance(60000ms);
    QCOMPARE(ticks, 5);
    // Invalidated timers must also leave the pending count, not just stay silent.
    QCOMPARE(scheduler.pendingCount(), 0);
}

void TestScheduler::fakeContextAndNesting()
{
    FakeScheduler scheduler;
    QStringList order;
    {
        // The context dies at the end of this block, before any time passes, so "dead" must never
        // reach the list.
        QObject context;
        scheduler.scheduleAfter(
            100ms, [&] { order.append(QStringLiteral("dead")); }, &context);
    }
    // A callback that schedules more work and stops its own repeating timer.
    Scheduler::Handle repeating;
    int runs = 0;
    // The handle is declared beforehand and captured by reference, since the callback has to reach
    // the timer it belongs to.
    repeating = scheduler.scheduleRepeating(100ms, [&] {
        // The second run, at 200 ms, stops the timer and schedules new work for 250 ms. Its own
        // "tick" is still added first, and the nested callback runs within the same advance().
        if (++runs == 2) {
            repeating->invalidate();
            scheduler.scheduleAfter(50ms, [&] { order.append(QStringLiteral("nested")); });
        }
        order.append(QStringLiteral("tick"));
    });
    scheduler.advance(1000ms);
    QCOMPARE(order, (QStringList{QStringLiteral("tick"), QStringLiteral("tick"), QStringLiteral("nested")}));
    QCOMPARE(runs, 2);

    // Separate clock given by the test is the one that moves.
    FakeClock clock;
    FakeScheduler shared(&clock);
    const QDateTime start = clock.now();
    shared.advance(2500ms);
    QCOMPARE(start.msecsTo(clock.now()), 2500);
}

void TestScheduler::timeProviderOverFakes()
{
    FakeScheduler scheduler;
    TimeProvider provider(scheduler.clock(), scheduler);
    const double start = provider.currentTime();
    QCOMPARE(start, double(scheduler.clock().now().toMSecsSinceEpoch()) / 1000.0);

    int fired = 0;
    // Fires at 5, 10 and 15 seconds, then stops itself through the reference it is given.
    std::shared_ptr<TimerProtocol> timer = provider.scheduledTimer(5.0, true, [&](TimerProtocol &self) {
        if (++fired == 3)
            self.invalidate();
    });
    QVERIFY(timer->isValid());
    timer.reset(); // dropping the handle does not stop the timer
    scheduler.advance(60s);
    QCOMPARE(fired, 3);
    QCOMPARE(provider.currentTime() - start, 60.0);

    int once = 0;
    // 0.3 s must become exactly 300 ms: nothing happens at 299 ms and the timer fires on the next
    // one.
    auto single = provider.scheduledTimer(0.3, false, [&](TimerProtocol &) { ++once; });
    scheduler.advance(299ms);
    QCOMPARE(once, 0);
    scheduler.advance(1ms);
    QCOMPARE(once, 1);
    QVERIFY(!single->isValid());
}

// The worker thread has no event loop and has ended before the callback runs, so the callback can
// only come from the main thread's loop. The counters are touched on that thread alone and need no
// lock.
void TestScheduler::realSchedulerFromAnotherThread()
{
    QtScheduler scheduler;
    QThread *ranOn = nullptr;
    int runs = 0;
    std::thread worker([&] {
        scheduler.scheduleAfter(0ms, [&] {
            ranOn = QThread::currentThread();
            ++runs;
        });
    });
    worker.join();
    QTRY_COMPARE(runs, 1);
    QCOMPARE(ranOn, QCoreApplication::instance()->thread());
}

void TestScheduler::realSchedulerCancelAndContext()
{
    QtScheduler scheduler;
    int cancelledRuns = 0;
    auto cancelled = scheduler.scheduleAfter(0ms, [&] { ++cancelledRuns; });
    cancelled->invalidate();

    int contextRuns = 0;
    auto *context = new QObject;
    auto withContext = scheduler.scheduleRepeating(
        1ms, [&] { ++contextRuns; }, context);
    delete context;
    // Deleting the context invalidates the handle at once, without waiting for the event loop.
    QVERIFY(!withContext->isValid());

    int repeats = 0;
    Scheduler::Handle repeating = scheduler.scheduleRepeating(1ms, [&] {
        if (++repeats == 3)
            repeating->invalidate();
    });
    int marker = 0;
    QTRY_COMPARE(repeats, 3);
    // Leaves 5 ms in which a 1 ms timer that was not really stopped would fire again; only then do
    // the counts below prove anything.
    scheduler.scheduleAfter(5ms, [&] { marker = 1; });
    QTRY_COMPARE(marker, 1);
    QCOMPARE(repeats, 3);
    QCOMPARE(cancelledRuns, 0);
    QCOMPARE(contextRuns, 0);
}

// A fraction, a negative number and NaN as first argument must each still lead to one call on the
// main thread. The list is appended to only there, so it needs no lock.
void TestScheduler::runOnMainFromAnyThread()
{
    QList<QThread *> threads;
    std::thread worker([&] {
        runOnMain(0.9, [&] { threads.append(QThread::currentThread()); });
        runOnMain(-20, [&] { threads.append(QThread::currentThread()); });
        runOnMain(std::numeric_limits<double>::quiet_NaN(),
                  [&] { threads.append(QThread::currentThread()); });
    });
    worker.join();
    QTRY_COMPARE(threads.size(), 3);
    for (QThread *thread : threads)
        QCOMPARE(thread, QCoreApplication::instance()->thread());
}

QTEST_GUILESS_MAIN(TestScheduler)
#include "test_scheduler.moc"
