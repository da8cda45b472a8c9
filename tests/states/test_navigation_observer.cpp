/*
 * Drives a UINavigationObserver through changes of the authentication state and compares the calls
 * it makes with an expected list. The Fixture connects it to fakes that write into one shared
 * journal, so the order of calls across different services is checked along with their presence.
 * Time comes from a fake scheduler that the tests advance by hand, which makes the delayed step
 * exact and free of real waiting. Tests feed states in directly through Fixture::send or, to cover
 * registration and repeated notifications, through a GUIAppStateManager.
 */
#include "StateDoubles.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include "states/GUIAppStateManager.h"
#include "states/UINavigationObserver.h"

#include <QtTest>

// Allows AuthState as a column type in the transitions table.
Q_DECLARE_METATYPE(AuthState)

using namespace std::chrono_literals;

namespace {

// Expected on arrival at authenticated from another state. Lists are compared whole, so a
// reordered, missing or additional call fails the test.
const QStringList loginSuccess{
    u"menuService.dpcStatusUpdated"_qs,
    u"statistics.resetPostureFailure"_qs,
    u"navigator.navigateToMainWindowIfNeeded"_qs,
    u"router.startSilentUpdate"_qs,
    u"serviceLayer.startIdleSignoutMonitoring"_qs,
};
// Holds only the immediate calls. The opening of the status bar window follows 0.3 s later and is
// absent here.
const QStringList extendedAuth{
    u"navigator.changeAppMode(userAgent)"_qs,
    u"menuService.onExtendedAuthSucceed"_qs,
    u"analytics(0,1)"_qs,
};
const QStringList logout{u"serviceLayer.stopIdleSignoutMonitoring"_qs};

// Member order matters: the journal comes first because the fakes are built on it, and the
// observer comes last so that the fixture lets go of it before the fakes it points to. The lambdas
// capture this, so a Fixture must stay where it was built.
struct Fixture
{
    Journal journal;
    FakeScheduler scheduler;
    FakeServiceLayer serviceLayer{journal};
    FakeNavigator navigator{journal};
    FakeRouter router{journal};
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>(journal);
    // Read on each lookup and not at construction, so a test can switch a neighbour off after the
    // observer exists.
    bool hasNavigator = true;
    bool hasRouter = true;
    std::shared_ptr<UINavigationObserver> observer;

    Fixture()
    {
        UINavigationObserver::Neighbours neighbours;
        neighbours.serviceLayer = [this]() -> ServiceLayerStateServices * { return &serviceLayer; };
        neighbours.appNavigator = [this]() -> AppNavigatorStateRoutes * {
            return hasNavigator ? &navigator : nullptr;
        };
        neighbours.appRouter = [this]() -> AppRouterSilentUpdate * { return hasRouter ? &router : nullptr; };
        neighbours.analytics = analytics;
        neighbours.scheduler = &scheduler;
        observer = std::make_shared<UINavigationObserver>(neighbours);
    }

    // Bypasses the manager: the observer gets a fresh GUIAppState that carries just this auth
    // value.
    void send(const AuthState &auth) { observer->appStateDidChange(GUIAppState(auth)); }
};

} // namespace

class TestNavigationObserver : public QObject
{
    Q_OBJECT

private:
    // Declared before the log capture, so it is destroyed after it; the capture writes under a
    // path this object supplies.
    TestEnvironment m_env;
    std::unique_ptr<LogCapture> m_log;

private Q_SLOTS:
    void initTestCase()
    {
        m_log = std::make_unique<LogCapture>(m_env.path(QStringLiteral("logs")), QStringLiteral("states"));
    }

    void startsUnauthenticated()
    {
        // The mark has to precede the Fixture, because the line looked for is written while the
        // observer is constructed.
        m_log->mark();
        Fixture f;
        QCOMPARE(f.observer->authState(), AuthState::unauthenticated());
        QVERIFY(m_log->contains(u"UINavigationObserver: Initialized"_qs));
    }

    // From one state to another: what runs (before the 0.3 s timer).
    void transitions_data()
    {
        QTest::addColumn<AuthState>("from");
        QTest::addColumn<AuthState>("to");
        QTest::addColumn<QStringList>("effects");

        using R = SDPStateReasonCodeType;
        // Shared by the rows that start from a failure and the one that ends in it, where the
        // observer must report an equal value, error included.
        const AuthState failed = AuthState::authenticationFailed(ZQError::fromStatus(1, u"x"_qs, u"E1"_qs));
        QTest::newRow("authenticating -> authenticated")
            << AuthState::authenticating() << AuthState::authenticated() << loginSuccess;
        QTest::newRow("unauthenticated -> authenticated")
            << AuthState::unauthenticated() << AuthState::authenticated() << loginSuccess;
        QTest::newRow("sessionExpired -> authenticated")
            << AuthState::sessionExpired(R::sessionExpired) << AuthState::authenticated() << loginSuccess;
        QTest::newRow("loading -> authenticated")
            << AuthState::loading() << AuthState::authenticated() << loginSuccess;
        QTest::newRow("authenticated -> authenticated")
            << AuthState::authenticated() << AuthState::authenticated() << QStringList{};
        QTest::newRow("unauthenticated -> authenticating")
            << AuthState::unauthenticated() << AuthState::authenticating() << extendedAuth;
        QTest::newRow("authenticating -> authenticating")
            << AuthState::authenticating() << AuthState::authenticating() << QStringList{};
        QTest::newRow("authenticated -> unauthenticated")
            << AuthState::authenticated() << AuthState::unauthenticated() << logout;
        QTest::newRow("authenticating -> unauthenticated")
            << AuthState::authenticating() << AuthState::unauthenticated() << logout;
        QTest::newRow("failed -> unauthenticated") << failed << AuthState::unauthenticated() << logout;
        QTest::newRow("sessionExpired -> unauthenticated")
            << AuthState::sessionExpired() << AuthState::unauthenticated() << logout;
        // Coming from loading there is no logout call, unlike the rows from authenticated,
        // authenticating, failed and sessionExpired.
        QTest::newRow("loading -> unauthenticated")
            << AuthState::loading() << AuthState::unauthenticated() << QStringList{};
        QTest::newRow("unauthenticated -> unauthenticated")
            << AuthState::unauthenticated() << AuthState::unauthenticated() << QStringList{};
        // Leaving authenticated is not enough to stop idle monitoring; in this table only arriving
        // at unauthenticated does that.
        QTest::newRow("authenticated -> sessionExpired")
            << AuthState::authenticated() << AuthState::sessionExpired() << QStringList{};
        QTest::newRow("authenticated -> failed") << AuthState::authenticated() << failed << QStringList{};
        QTest::newRow("authenticated -> loggingOut")
            << AuthState::authenticated() << AuthState::loggingOut() << QStringList{};
        QTest::newRow("authenticated -> loading")
            << AuthState::authenticated() << AuthState::loading() << QStringList{};
    }

    void transitions()
    {
        QFETCH(AuthState, from);
        QFETCH(AuthState, to);
        QFETCH(QStringList, effects);
        Fixture f;
        // The observer starts unauthenticated, so reaching the "from" state may itself cause
        // calls: authenticated, for one, triggers the whole login list. Clearing the journal
        // leaves only the effects of the second step. A timer started here cannot interfere, since
        // the scheduler is never advanced.
        f.send(from);
        f.journal.clear();
        m_log->mark();
        f.send(to);
        QCOMPARE(f.journal.entries(), effects);
        QCOMPARE(f.observer->authState(), to);
        // The line is expected even for rows without effects, such as authenticated to
        // authenticated.
        QVERIFY(m_log->contains(u"State changed - auth: "_qs + to.description()));
    }

    // The quick-access window opens 0.3 s after the browser step, not at once; the analytics
    // event goes at once.
    void quickAccessWindowAfterDelay()
    {
        Fixture f;
        f.send(AuthState::authenticating());
        QCOMPARE(f.journal.entries(), extendedAuth);
        QCOMPARE(f.analytics->events(), QList<AnalyticsEvent>{AnalyticsEvent(0, 1)});
        // Tests the boundary from both sides: nothing at 299 ms, the window at 299 + 1 = 300 ms.
        f.scheduler.advance(299ms);
        QVERIFY(!f.journal.entries().contains(u"menuService.openStatusBarWindow"_qs));
        f.scheduler.advance(1ms);
        QCOMPARE(f.journal.entries().last(), u"menuService.openStatusBarWindow"_qs);
        QCOMPARE(f.journal.entries().count(u"menuService.openStatusBarWindow"_qs), 1);
    }

    // The delayed opening does nothing once the observer is gone.
    void releasedBeforeDelay()
    {
        Fixture f;
        f.send(AuthState::authenticating());
        // Drops the fixture's reference while the timer is pending. The fakes and the journal live
        // on, so a late call would still be recorded.
        f.observer.reset();
        f.scheduler.advance(1s);
        QVERIFY(!f.journal.entries().contains(u"menuService.openStatusBarWindow"_qs));
    }

    // Without window router and router, sign-in still refreshes the menus and starts idle sign-out.
    void withoutRouter()
    {
        Fixture f;
        f.hasNavigator = false;
        f.hasRouter = false;
        f.send(AuthState::authenticated());
        // Two of the five login calls remain. The posture reset disappears as well, so it also
        // depends on one of the two absent neighbours.
        QCOMPARE(f.journal.entries(), (QStringList{u"menuService.dpcStatusUpdated"_qs,
                                                   u"serviceLayer.startIdleSignoutMonitoring"_qs}));
        f.journal.clear();
        // A start from authenticated, which the transitions table does not cover: it still runs
        // the extended sign-in steps, less the app mode change that needs the navigator.
        f.send(AuthState::authenticating());
        f.scheduler.advance(300ms);
        QCOMPARE(f.journal.entries(),
                 (QStringList{u"menuService.onExtendedAuthSucceed"_qs, u"analytics(0,1)"_qs,
                              u"menuService.openStatusBarWindow"_qs}));
    }

    // Through the manager: registered after a signed-in start it navigates at once; sessionExpired
    // keeps idle monitoring, the later unauthenticated stops it; repeated notifications do nothing.
    void throughManager()
    {
        Fixture f;
        GUIAppStateManager manager;
        // The state is set before the observer is registered, so the login calls below can only
        // come from addObserver delivering the current state.
        manager.updateState([](GUIAppState &s) { s.auth = AuthState::authenticated(); });
        manager.addObserver(f.observer);
        QCOMPARE(f.journal.entries(), loginSuccess);
        f.journal.clear();
        // Delivers the same state twice more, once by a plain notification and once through an
        // update that changes nothing.
        manager.notifyObservers();
        manager.updateState([](GUIAppState &) {});
        QVERIFY(f.journal.entries().isEmpty());
        manager.updateState([](GUIAppState &s) { s.auth = AuthState::sessionExpired(); });
        QVERIFY(f.journal.entries().isEmpty());
        manager.updateState([](GUIAppState &s) { s.auth = AuthState::unauthenticated(); });
        QCOMPARE(f.journal.entries(), logout);
    }

    // A signed-out start does nothing.
    void signedOutStart()
    {
        Fixture f;
        GUIAppStateManager manager;
        // Equal to the observer's own initial state, so the delivery on registration is no
        // transition.
        manager.updateState([](GUIAppState &s) { s.auth = AuthState::unauthenticated(); });
        manager.addObserver(f.observer);
        QVERIFY(f.journal.entries().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNavigationObserver)
#include "test_navigation_observer.moc"
