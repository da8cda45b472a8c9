/*
 * Checks the sign-out after idle time: IdleSignoutService takes a policy, sets up an idle detector
 * with it and, on an idle report, sends an analytics event, requests the logout and stops the
 * detector. Fakes write their calls into one shared journal, so a single comparison covers both
 * the calls and their order. Two tests put the real IdleManager on a fake clock instead, to check
 * when the sign-out comes. A policy arrives from the daemon's provider at start or through
 * handleConfigurationChange, and it outlives a stop.
 */
#include "support/AuthDoubles.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/idle/IdleTimeSource.h"
#include "services/idlesignoutservice/IdleSignoutService.h"
#include "services/idlesignoutservice/SystemLogoutService.h"
#include "services/updateservice/EventMonitor.h"
#include "services/updateservice/EventMonitorProtocol.h"
#include "services/updateservice/IdleManager.h"
#include "shared/TimeProvider.h"
#include "support/FakeScheduler.h"

#include <QtTest>

#include <limits>

using namespace std::chrono_literals;

namespace {

// Connects the service to fakes that share one journal. The journal is declared first because the
// fakes are built with it, and the service last so that it is released before the members its
// callbacks use. Those callbacks capture this, so the fixture has to stay where it was built.
struct Fixture
{
    Journal journal;
    std::shared_ptr<FakeIdleManager> idle = std::make_shared<FakeIdleManager>(journal);
    std::shared_ptr<RecordingAuthService> auth = std::make_shared<RecordingAuthService>(journal);
    QList<AnalyticsEvent> events;
    std::shared_ptr<IdleSignoutService> service;

    // The default provider stands for a daemon that has no settings yet, so a test using it has to
    // deliver a policy itself.
    explicit Fixture(IdleSignoutService::CurrentConfigProvider daemonConfig = [] { return std::nullopt; })
    {
        auto logout =
            std::make_shared<SystemLogoutService>([this]() -> AuthServiceUIProtocol * { return auth.get(); });
        service = IdleSignoutService::create(
            idle, logout,
            [this](const AnalyticsEvent &e) {
                events << e;
                // Noted in the journal as well as in events, so that a test can see whether the
                // event came before or after the logout call.
                journal << QStringLiteral("analytics");
            },
            std::move(daemonConfig));
    }
};

// Reports no activity of its own. The test calls the stored callback to play the user's input at a
// chosen time.
class SilentMonitor : public EventMonitorProtocol
{
public:
    OnActivityDetected onActivity;
    EventTypes eventTypes() const override { return {EventType::mouseKeyboard}; }
    void setOnActivityDetected(OnActivityDetected callback) override { onActivity = std::move(callback); }
    void startMonitoring() override {}
    void stopMonitoring() override {}
};

// The desktop's idle time: the time since `lastInput` on the scheduler's clock.
class ClockIdleTime : public IdleTimeSource
{
public:
    explicit ClockIdleTime(FakeScheduler &scheduler) : m_scheduler(scheduler) {}
    QString name() const override { return QStringLiteral("clock"); }
    void requestSessionIdleTime(Answer answer) override
    {
        ++reads;
        // Answers before the call returns. The clock counts in seconds, so the difference is
        // scaled and cut to whole milliseconds: 120.5 s since the last input gives 120500 ms.
        answer(std::chrono::milliseconds(qint64((now() - lastInput) * 1000.0)));
    }
    double now() const { return m_scheduler.clock().secondsSince1970(); }

    // In seconds since 1970, like now(). It has to be set before use, since 0 would mean an idle
    // time of decades.
    double lastInput = 0;
    int reads = 0;

private:
    FakeScheduler &m_scheduler;
};

} // namespace

class TestIdleSignout : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    std::unique_ptr<LogCapture> m_log;

private Q_SLOTS:
    // Qt Test calls this once before the first test, so the tests share one capture. m_env is
    // declared before m_log and therefore outlives it.
    void initTestCase() { m_log = std::make_unique<LogCapture>(m_env.path(u"logs"_qs), u"auth"_qs); }

    void configFromMinutes_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("usable");
        QTest::newRow("15 minutes") << qint64(15) << 900.0 << true;
        QTest::newRow("zero") << qint64(0) << 0.0 << false;
        QTest::newRow("negative") << qint64(-5) << -300.0 << false;
        // The upper limit is inclusive: 43200 minutes, or 2592000 s, is usable, and one minute
        // more, 2592060 s, is not.
        QTest::newRow("30 days") << qint64(30 * 24 * 60) << 30.0 * 24 * 3600 << true;
        QTest::newRow("beyond 30 days") << qint64(30 * 24 * 60 + 1) << (30.0 * 24 * 60 + 1) * 60 << false;
        // Sixty times the largest qint64 does not fit, so the product stops at the type's limit
        // instead of wrapping round to a value that might look usable. The smallest qint64 is held
        // at the lower limit in the same way.
        QTest::newRow("overflowing product saturates")
            << std::numeric_limits<qint64>::max() << double(std::numeric_limits<qint64>::max()) << false;
        QTest::newRow("overflowing negative")
            << std::numeric_limits<qint64>::min() << double(std::numeric_limits<qint64>::min()) << false;
    }
    void configFromMinutes()
    {
        QFETCH(qint64, minutes);
        QFETCH(double, seconds);
        QFETCH(bool, usable);
        const auto config = IdleSignoutConfig::fromMinutes(true, minutes);
        QCOMPARE(config.idleTimeout, seconds);
        QCOMPARE(config.hasUsableTimeout(), usable);
    }

    void armedWhenStartedSignedIn_data()
    {
        QTest::addColumn<std::optional<IdleSignoutConfig>>("daemonHolds");
        QTest::addColumn<Journal>("journal");
        QTest::addColumn<bool>("monitoring");
        QTest::newRow("policy on") << std::optional(IdleSignoutConfig::fromMinutes(true, 15))
                                   << Journal{u"idle.reconfigure(true,900)"_qs, u"idle.start"_qs} << true;
        // A disabled policy is still passed to the detector, but it is not started. An unusable
        // time, as in the next row, does not even get that far.
        QTest::newRow("policy off") << std::optional(IdleSignoutConfig::fromMinutes(false, 15))
                                    << Journal{u"idle.reconfigure(false,900)"_qs} << false;
        QTest::newRow("unusable time")
            << std::optional(IdleSignoutConfig::fromMinutes(true, 0)) << Journal{} << false;
        QTest::newRow("no daemon yet") << std::optional<IdleSignoutConfig>() << Journal{} << false;
    }
    void armedWhenStartedSignedIn()
    {
        // The daemon's settings came with its first state, before anyone listened for updates:
        // a sign-in found at start arms the policy the daemon already holds.
        QFETCH(std::optional<IdleSignoutConfig>, daemonHolds);
        QFETCH(Journal, journal);
        QFETCH(bool, monitoring);
        int asked = 0;
        // Captures locals by reference; they are declared before the fixture and so outlive the
        // service that holds this provider.
        Fixture f([&] {
            ++asked;
            return daemonHolds;
        });
        f.service->start();
        QCOMPARE(f.journal, journal);
        QCOMPARE(f.idle->monitoring, monitoring);
        // One start without a delivered policy asks the daemon once, whatever the answer.
        QCOMPARE(asked, 1);

        // Once a policy was delivered, it is the one in force.
        if (monitoring) {
            // The service is stopped first, so the new policy arrives while the detector is at
            // rest and the start that follows has to choose. Asking the daemon again would bring
            // back the enabled policy, so the unchanged count and the idle detector show that the
            // delivered one won.
            f.service->stop();
            f.service->handleConfigurationChange(IdleSignoutConfig::fromMinutes(false, 15));
            f.service->start();
            QVERIFY(!f.idle->monitoring);
            QCOMPARE(asked, 1);
        }
    }

    void configurationChanges()
    {
        Fixture f;
        m_log->mark();
        f.service->handleConfigurationChange(IdleSignoutConfig::fromMinutes(true, 15));
        QVERIFY(m_log->contains(
            u"Handling configuration change: enabled=true, timeout=900.0 seconds (15.00 minutes)"_qs));
        // The detector must know its time before it starts, hence this order.
        QCOMPARE(f.journal, (Journal{u"idle.reconfigure(true,900)"_qs, u"idle.start"_qs}));
        QVERIFY(m_log->contains(u"Starting with timeout 900.0 seconds"_qs));

        f.journal.clear();
        f.service->handleConfigurationChange(IdleSignoutConfig::fromMinutes(true, 15));
        QVERIFY(m_log->contains(u"Configuration unchanged - no action needed"_qs));
        QVERIFY(f.journal.isEmpty());

        // Out-of-range times leave the policy in force.
        for (double bad :
             {0.0, -60.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
              IdleSignoutConfig::maximumIdleTimeout + 1}) {
            m_log->mark();
            f.service->handleConfigurationChange(IdleSignoutConfig(true, bad));
            QVERIFY(m_log->contains(u"Invalid configuration provided - discarding config"_qs));
        }
        QVERIFY(f.journal.isEmpty());
        QCOMPARE(f.service->currentConfig()->idleTimeout, 900.0);

        // Only the time changes: the running detector is reconfigured, not restarted.
        f.service->handleConfigurationChange(IdleSignoutConfig::fromMinutes(true, 30));
        QCOMPARE(f.journal, (Journal{u"idle.reconfigure(true,1800)"_qs}));

        f.journal.clear();
        f.service->handleConfigurationChange(IdleSignoutConfig::fromMinutes(false, 30));
        // Switching off hands over the disabled policy first and then stops the running detector.
        // The policy is kept, which is why the start() below refuses to run.
        QCOMPARE(f.journal, (Journal{u"idle.reconfigure(false,1800)"_qs, u"idle.stop"_qs}));
        m_log->mark();
        f.service->start();
        QVERIFY(m_log->contains(u"Cannot start - not enabled or no config"_qs));
        QVERIFY(!f.idle->monitoring);
    }

    void startStop()
    {
        Fixture f;
        // No policy has been delivered and the default provider has none, so this start has
        // nothing to arm. The change that follows starts the detector without another start().
        f.service->start();
        QVERIFY(!f.idle->monitoring);
        f.service->handleConfigurationChange(IdleSignoutConfig::fromMinutes(true, 1));
        QVERIFY(f.idle->monitoring);
        m_log->mark();
        f.service->start();
        QVERIFY(m_log->contains(u"IdleManager already monitoring - no action needed"_qs));
        f.service->stop();
        QVERIFY(!f.idle->monitoring);
        m_log->mark();
        f.service->stop();
        QVERIFY(m_log->contains(u"stop ignored - not currently monitoring"_qs));
        f.service->start(); // resumes with the same policy
        QVERIFY(f.idle->monitoring);
    }

    void idleReports()
    {
        Fixture f;
        f.service->handleConfigurationChange(IdleSignoutConfig::fromMinutes(true, 15));
        f.journal.clear();
        f.idle->callback(false); // activity again: nothing
        QVERIFY(f.journal.isEmpty());
        f.idle->callback(true);
        // The event goes out before the logout is requested, and the detector is stopped last.
        QCOMPARE(f.journal, (Journal{u"analytics"_qs, u"auth.performLogout(1)"_qs, u"idle.stop"_qs}));
        QCOMPARE(f.events.size(), 1);
        QCOMPARE(f.events[0].type, int(AnalyticsEventType::idleAutoLogout));
        // The event carries the idle time in minutes: 15 minutes became 900 s in the policy and is
        // 15 again here.
        QCOMPARE(f.events[0].parameters.first().toDouble(), 15.0);

        // A report after the service is gone does nothing.
        auto callback = f.idle->callback;
        f.service.reset();
        f.journal.clear();
        if (callback)
            callback(true);
        QVERIFY(f.journal.isEmpty());
    }

    // The real detector on a fake clock: signed out between the idle time and one check later.
    void signsOutAfterIdleTimeOnFakeClock()
    {
        Journal journal;
        FakeScheduler scheduler;
        auto monitor = std::make_shared<SilentMonitor>();
        // Built with a time of 0 and no callback; the service supplies both when the policy
        // arrives below.
        auto idle = std::make_shared<IdleManager>(
            monitor, 0.0, std::make_shared<TimeProvider>(scheduler.clock(), scheduler),
            IdleManager::OnIdleStateChanged{}, nullptr);
        auto auth = std::make_shared<RecordingAuthService>(journal);
        auto service = IdleSignoutService::create(
            idle,
            std::make_shared<SystemLogoutService>([auth]() -> AuthServiceUIProtocol * { return auth.get(); }),
            [](const AnalyticsEvent &) {});
        service->handleConfigurationChange(IdleSignoutConfig::fromMinutes(true, 1));
        QVERIFY(idle->isMonitoring());

        scheduler.advance(30s);
        if (monitor->onActivity)
            monitor->onActivity(EventType::mouseKeyboard); // input at 30 s
        // Now at 85 s. Without the input at 30 s the one-minute limit would have passed at 60 s;
        // with it, the earliest sign-out is at 90 s.
        scheduler.advance(55s);
        QVERIFY(journal.isEmpty());
        // checkInterval is in seconds. 5 s lead to the limit at 90 s, and one more interval gives
        // the check that notices it time to run.
        scheduler.advance(std::chrono::milliseconds(qint64(IdleManager::checkInterval * 1000) + 5000));
        QCOMPARE(journal, (Journal{u"auth.performLogout(1)"_qs}));
        QVERIFY(!idle->isMonitoring());
        // Ten more idle minutes must not cause a second logout, since the detector was stopped by
        // the first.
        scheduler.advance(10min);
        QCOMPARE(journal.size(), 1);
    }

    // A new idle time sent while monitoring runs takes effect from the next check, and where the
    // desktop tells its idle time that check comes no later than the new time allows (the check
    // planned for the old time would come up to an hour late).
    void newIdleTimeTakesEffectAtTheNextCheck_data()
    {
        QTest::addColumn<int>("fromMinutes");
        QTest::addColumn<int>("toMinutes");
        QTest::addColumn<int>("changeAt");    // seconds after the last input
        QTest::addColumn<int>("signedOutAt"); // earliest; the sign-out comes within one check of it
        // signedOutAt is the later of the change and the new limit: the change at 120 s comes
        // after the 60 s limit in the first row, 300 s comes after 120 s in the second, and 3600 s
        // after 30 s in the third.
        QTest::newRow("60 to 1 min, idle for longer already") << 60 << 1 << 120 << 120;
        QTest::newRow("60 to 5 min, idle for less") << 60 << 5 << 120 << 300;
        QTest::newRow("1 to 60 min, before the old time") << 1 << 60 << 30 << 3600;
    }
    void newIdleTimeTakesEffectAtTheNextCheck()
    {
        QFETCH(int, fromMinutes);
        QFETCH(int, toMinutes);
        QFETCH(int, changeAt);
        QFETCH(int, signedOutAt);
        Journal journal;
        FakeScheduler scheduler;
        auto idleTime = std::make_shared<ClockIdleTime>(scheduler);
        // The last input is set to the present once and not moved again, so seconds since start
        // and seconds of idle time are the same number.
        idleTime->lastInput = idleTime->now();
        const double start = idleTime->now();
        auto timeProvider = std::make_shared<TimeProvider>(scheduler.clock(), scheduler);
        EventMonitorSources sources;
        sources.idleTime = idleTime;
        // Monitor, detector and idle time source have to run on the same fake clock, or their
        // times could not be compared.
        sources.timeProvider = timeProvider;
        sources.watchApplicationInput = false;
        auto monitor = std::make_shared<EventMonitor>(EventTypes{EventType::mouseKeyboard},
                                                      EventMonitor::OnActivityDetected{}, sources);
        auto idle = std::make_shared<IdleManager>(monitor, 0.0, timeProvider,
                                                  IdleManager::OnIdleStateChanged{}, nullptr);
        auto auth = std::make_shared<RecordingAuthService>(journal);
        auto service = IdleSignoutService::create(
            idle,
            std::make_shared<SystemLogoutService>([auth]() -> AuthServiceUIProtocol * { return auth.get(); }),
            [](const AnalyticsEvent &) {});
        service->handleConfigurationChange(IdleSignoutConfig::fromMinutes(true, fromMinutes));
        QVERIFY(idle->isMonitoring());
        std::optional<double> signedOut;
        // Takes a time counted from start, not a distance, and moves there in steps of 0.5 s. It
        // ends at the first journal entry, so signedOut is at most one step later than the logout
        // itself.
        const auto advanceTo = [&](double seconds) {
            while (!signedOut && idleTime->now() - start < seconds) {
                scheduler.advance(500ms);
                if (!journal.isEmpty())
                    signedOut = idleTime->now() - start;
            }
        };

        advanceTo(changeAt);
        QVERIFY(!signedOut);
        service->handleConfigurationChange(IdleSignoutConfig::fromMinutes(true, toMinutes));
        QVERIFY(idle->isMonitoring());
        // The additional second leaves room for the 0.5 s steps. In the second row the sign-out
        // may come from 300 s up to one check interval and a second later.
        advanceTo(signedOutAt + IdleManager::checkInterval + 1);
        QVERIFY(signedOut);
        QVERIFY2(*signedOut >= signedOutAt && *signedOut <= signedOutAt + IdleManager::checkInterval + 1,
                 qPrintable(QString::number(*signedOut)));
        QCOMPARE(journal, (Journal{u"auth.performLogout(1)"_qs}));
    }

    void withoutRouterOnlyTheEventIsSent()
    {
        Journal journal;
        auto idle = std::make_shared<FakeIdleManager>(journal);
        int events = 0;
        // The provider returns no auth service, so there is nobody to carry out the logout. The
        // event must still be sent and the detector still stopped.
        auto service = IdleSignoutService::create(
            idle, std::make_shared<SystemLogoutService>([]() -> AuthServiceUIProtocol * { return nullptr; }),
            [&events](const AnalyticsEvent &) { ++events; });
        service->handleConfigurationChange(IdleSignoutConfig::fromMinutes(true, 2));
        idle->callback(true);
        QCOMPARE(events, 1);
        QVERIFY(!idle->monitoring);
    }
};

QTEST_GUILESS_MAIN(TestIdleSignout)
#include "test_idle_signout.moc"
