/*
 * Runs MenuService against recording doubles: a Fixture fills its Environment with lambdas and
 * fakes, and the calls that reach the controllers, the router and the navigator land in one
 * ordered log. The service creates its controllers on demand, so tests that care only about later
 * calls run ready() first, while others check the creation entries themselves. Delays are driven
 * by a fake scheduler. Calls made from a second thread must leave no trace until this thread's
 * event loop runs.
 */
#include "TrayDoubles.h"

#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QtTest>

#include <thread>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(XQVPNConnectionState)

namespace {

// The service with recording controllers, router and window router.
struct Fixture
{
    // The order of these members matters. The log comes first because the router and the navigator
    // take a reference to it when they are built, and the service comes last so that it is
    // destroyed while everything its environment points to still exists.
    CallLog log;
    RecordingMenuRouter router{log};
    RecordingNavigator navigator{log};
    FakeScheduler scheduler;
    bool forcedUpdate = false;
    bool quickAccessShown = false;
    std::shared_ptr<ZQNetworksModel> networks;
    // Stays empty until the service writes the flag, so a written false can be told from no write
    // at all.
    std::optional<bool> automaticWritten;
    QList<AnalyticsEvent> analytics;
    std::unique_ptr<MenuService> service;

    Fixture()
    {
        MenuService::Environment env;
        // These lambdas read the fields at each call, so a test can change forcedUpdate, networks
        // or quickAccessShown after the service is built. They hold this, so a Fixture must stay
        // where it was constructed.
        env.isForcedUpdateAvailable = [this] { return forcedUpdate; };
        env.networks = [this] { return networks; };
        env.setUseAutomaticNetwork = [this](bool value) { automaticWritten = value; };
        env.sendAnalytics = [this](const AnalyticsEvent &event) { analytics << event; };
        env.router = &router;
        env.navigator = [this]() -> appnav::AppNavigatorUIProtocol * { return &navigator; };
        env.isQAUIWindowShown = [this] { return quickAccessShown; };
        env.quit = [this] { log.add(QStringLiteral("quit")); };
        env.signOut = [this] { log.add(QStringLiteral("signOut")); };
        // The factory logs the creation itself, which lets tests see when a controller is made and
        // not just what it is told. The name passed on becomes the prefix of its entries, as in
        // "status.onLoggedIn".
        env.makeStatusItemController = [this](MenuControllerDataSource *, MenuControllerDelegate *) {
            log.add(QStringLiteral("create status"));
            return std::make_unique<RecordingMenuController>(QStringLiteral("status"), log);
        };
        env.makeDockMenuController = [this](MenuControllerDataSource *, MenuControllerDelegate *) {
            log.add(QStringLiteral("create dock"));
            return std::make_unique<RecordingMenuController>(QStringLiteral("dock"), log);
        };
        env.scheduler = &scheduler;
        service = std::make_unique<MenuService>(std::move(env));
    }
    // Calls after the two controllers exist.
    void ready()
    {
        // Asking for each controller creates it; clearing the log then drops the two "create"
        // entries, which would otherwise head every expected list.
        service->statusItemController();
        service->dockMenuController();
        log.calls.clear();
    }
};

} // namespace

class TestMenuService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so the environment outlives each Fixture, which lives only
    // inside one test function.
    void initTestCase() { m_env = std::make_unique<TestEnvironment>(); }

    // The menus follow the daemon model themselves: the calls kept for their callers reach no
    // controller (a second road would show each state twice).
    void stateCallsReachNoController_data()
    {
        QTest::addColumn<QString>("call");
        for (const char *call : {"updateSelectedNetwork", "dpcStatusUpdated", "reloadLastUsedLocations"})
            QTest::newRow(call) << QString::fromLatin1(call);
    }

    void stateCallsReachNoController()
    {
        QFETCH(QString, call);
        Fixture f;
        f.ready();
        MenuService &s = *f.service;
        // The row name picks the call, and the last branch takes any other name, so a new row
        // needs a branch of its own.
        if (call == QLatin1String("updateSelectedNetwork"))
            s.updateSelectedNetwork();
        else if (call == QLatin1String("dpcStatusUpdated"))
            s.dpcStatusUpdated();
        else
            s.reloadLastUsedLocations();
        // A call passed on through the event queue would show up only now, so the queue is emptied
        // before the log is checked.
        QCoreApplication::processEvents();
        QVERIFY(f.log.calls.isEmpty());
    }

    // The status item is made before the Dock menu: it follows the model first.
    void statusItemIsMadeFirst()
    {
        Fixture f;
        f.service->attachContextMenu();
        QCOMPARE(f.log.calls, (QStringList{QStringLiteral("create status"), QStringLiteral("create dock")}));
    }

    // The standalone trusted network is not the daemon's: the service announces it, on the GUI thread.
    void trustedNetworkStatusIsAnnounced()
    {
        Fixture f;
        QSignalSpy announced(f.service.get(), &MenuService::trustedNetworkStatusChanged);
        // After join() the call has finished, yet the count is still 0: the signal was queued and
        // not emitted on the calling thread. QTRY_COMPARE then runs the event loop until it
        // arrives.
        std::thread other([&f] { f.service->swgStatusUpdated(); });
        other.join();
        QCOMPARE(announced.count(), 0);
        QTRY_COMPARE(announced.count(), 1);
        // There was no ready() here, so an empty log also means that no controller was created for
        // this.
        QVERIFY(f.log.calls.isEmpty());
    }

    // The menu-bar-only events reach the status item alone; the first one creates only it.
    void statusItemOnlyEvents_data()
    {
        QTest::addColumn<QString>("event");
        for (const char *event : {"onExtendedAuthSucceed", "onAuthErrorRecieved", "openStatusBarWindow"})
            QTest::newRow(event) << QString::fromLatin1(event);
    }

    void statusItemOnlyEvents()
    {
        QFETCH(QString, event);
        Fixture f;
        // The service lives on this thread, so the lambda runs directly and the log is complete
        // when invokeMethod returns.
        QMetaObject::invokeMethod(f.service.get(), [&] {
            MenuService &s = *f.service;
            if (event == QLatin1String("onExtendedAuthSucceed"))
                s.onExtendedAuthSucceed();
            else if (event == QLatin1String("onAuthErrorRecieved"))
                s.onAuthErrorRecieved();
            else
                s.openStatusBarWindow();
        });
        // The row name is appended to "status.", so it must match the recorded method name letter
        // for letter, the spelling of onAuthErrorRecieved included.
        QCOMPARE(f.log.calls,
                 (QStringList{QStringLiteral("create status"), QStringLiteral("status.") + event}));
    }

    void bothControllerEvents()
    {
        Fixture f;
        // Without ready(), the first event mixes creation and delivery: status is created and told
        // before dock is created. The next two events find both controllers and go to status, then
        // dock.
        f.service->updateIPAddress(ZQPublicIPInfo(QStringLiteral("198.51.100.7")));
        f.service->setUpgradeState();
        f.service->onLoggedOut();
        // Each controller comes into being when the first event reaches it.
        QCOMPARE(f.log.calls,
                 (QStringList{
                     QStringLiteral("create status"), QStringLiteral("status.updateIPAddress 198.51.100.7"),
                     QStringLiteral("create dock"), QStringLiteral("dock.updateIPAddress 198.51.100.7"),
                     QStringLiteral("status.setUpgradeState"), QStringLiteral("dock.setUpgradeState"),
                     QStringLiteral("status.onLoggedOut"), QStringLiteral("dock.onLoggedOut")}));
    }

    // The lists are read from the daemon's locations at each question.
    void listsAreReadFromTheLocations()
    {
        Fixture f;
        // p1 and p2 count as public and x1, made with true, as private, which gives the sizes 2
        // and 1 below.
        f.networks = std::make_shared<ZQNetworksModel>(
            QList<ZQNetworkItem>{location(QStringLiteral("p1")), location(QStringLiteral("x1"), true),
                                 location(QStringLiteral("p2"))},
            QStringList{QStringLiteral("p2")}, QStringList{QStringLiteral("p1")});
        f.ready();
        f.service->onLoggedIn();
        QCOMPARE(f.log.calls,
                 (QStringList{QStringLiteral("status.onLoggedIn"), QStringLiteral("dock.onLoggedIn")}));
        QCOMPARE(f.service->publicLocations().size(), 2);
        QCOMPARE(f.service->privateLocations().size(), 1);
        QCOMPARE(f.service->favoriteLocations().size(), 1);
        QCOMPARE(f.service->lastUsedLocations().constFirst().id, QStringLiteral("p1"));

        // Without a networks model every list is empty.
        f.networks.reset();
        QVERIFY(f.service->publicLocations().isEmpty());
        QVERIFY(f.service->privateLocations().isEmpty());
        QVERIFY(f.service->favoriteLocations().isEmpty());
        QVERIFY(f.service->lastUsedLocations().isEmpty());
    }

    void locationSelected_data()
    {
        QTest::addColumn<bool>("forcedUpdate");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("routerCall");
        QTest::newRow("connects") << false << false << QStringLiteral("router.connectTo a");
        // The flag changes only the value that is written; the router call is the same as in the
        // row above.
        QTest::newRow("automatic location") << false << true << QStringLiteral("router.connectTo a");
        QTest::newRow("forced update: update screen")
            << true << false << QStringLiteral("router.routeToUpdate");
    }

    // The automatic flag is written from the item, the router connects or shows the update, and
    // the quick-access group selection is cleared either way.
    void locationSelected()
    {
        QFETCH(bool, forcedUpdate);
        QFETCH(bool, automatic);
        QFETCH(QString, routerCall);
        Fixture f;
        f.forcedUpdate = forcedUpdate;
        f.ready();
        f.service->locationSelected(location(QStringLiteral("a"), false, automatic));
        // Comparing with a filled optional fails if nothing was written, so this also proves the
        // write in the forced-update row.
        QCOMPARE(f.automaticWritten, std::optional<bool>(automatic));
        QCOMPARE(f.log.calls,
                 (QStringList{routerCall, QStringLiteral("status.deselectAllQAUINetworkGroupsView")}));
        QCOMPARE(f.log.count(QStringLiteral("router.connectTo a")), forcedUpdate ? 0 : 1);
    }

    void connectTapped()
    {
        Fixture f;
        QAction item;
        item.setObjectName(QStringLiteral("connectItem"));
        // Two taps leave one entry: the second comes under a forced update and does not reach the
        // router. Neither tap creates a controller.
        f.service->connectTapped(&item);
        f.forcedUpdate = true;
        f.service->connectTapped(&item);
        QCOMPARE(f.log.calls, QStringList{QStringLiteral("router.connectTap connectItem")});
    }

    void quitAndSignOut_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::addColumn<bool>("quickAccessShown");
        QTest::newRow("quit") << true << false;
        QTest::newRow("quit, quick access shown") << true << true;
        QTest::newRow("sign out") << false << false;
        QTest::newRow("sign out, quick access shown") << false << true;
    }

    // The confirmation opens 0.3 s later and hides the quick-access window only if it is shown then.
    void quitAndSignOut()
    {
        QFETCH(bool, quit);
        QFETCH(bool, quickAccessShown);
        Fixture f;
        QAction item(QStringLiteral("Sign out"));
        if (quit)
            f.service->quitTapped(&item);
        else
            f.service->signOutTapped(&item);
        // At 299 ms nothing may have happened; the single millisecond added below reaches the 300
        // ms delay.
        f.scheduler.advance(299ms);
        QVERIFY(f.log.calls.isEmpty());
        // Set only after the tap and most of the delay, so a service that read the value at the
        // tap would see false and miss the hide call.
        f.quickAccessShown = quickAccessShown;
        f.scheduler.advance(1ms);
        // The order counts: the confirmation is logged before the quick-access window is hidden.
        QStringList expected{quit ? QStringLiteral("quit") : QStringLiteral("signOut")};
        if (quickAccessShown)
            expected << QStringLiteral("nav.hideQAUI");
        QCOMPARE(f.log.calls, expected);
        QCOMPARE(f.analytics.size(), quit ? 0 : 1);
    }

    // Sign-out sends category 0, type 37, with the menu item's title, or none from another control.
    void signOutAnalytics()
    {
        Fixture f;
        QAction item(QStringLiteral("Sign out"));
        QObject button;
        // The scheduler is not advanced in this test, yet both events are there: analytics go out
        // at the tap and do not wait for the delayed confirmation.
        f.service->signOutTapped(&item);
        f.service->signOutTapped(&button);
        QCOMPARE(f.analytics.size(), 2);
        QCOMPARE(f.analytics.at(0).category, 0);
        QCOMPARE(f.analytics.at(0).type, 37);
        QCOMPARE(f.analytics.at(0).triggeredBy,
                 std::optional<AnalyticsTrigger>(AnalyticsTrigger::menu(QStringLiteral("Sign out"))));
        QCOMPARE(f.analytics.at(1).type, 37);
        QVERIFY(!f.analytics.at(1).triggeredBy.has_value());
    }

    void navigationActions()
    {
        Fixture f;
        // None of these actions needs a sender. The expected list also fixes the order within an
        // action: the mode changes to userAgent before the full UI is hidden, and to
        // fullApplication before the sign-in window opens.
        f.service->minimizeTapped(nullptr);
        f.service->showApplicationTapped(nullptr);
        f.service->signInTapped(nullptr);
        f.service->supportTapped(nullptr);
        f.service->settingsTapped(nullptr);
        QCOMPARE(
            f.log.calls,
            (QStringList{QStringLiteral("nav.changeAppMode userAgent"), QStringLiteral("nav.hideFullUI"),
                         QStringLiteral("nav.changeAppMode fullApplication"),
                         QStringLiteral("nav.changeAppMode fullApplication"),
                         QStringLiteral("nav.openAuthWindow 1"), QStringLiteral("nav.openSupportController"),
                         QStringLiteral("nav.openSettingsController")}));
    }

    void appModeChangeReachesBoth()
    {
        Fixture f;
        // The service registers one observer with the router while it is being constructed.
        // Calling that observer by hand below plays the part of a mode change.
        QCOMPARE(f.router.observers.size(), 1);
        f.ready();
        f.router.observers.constFirst()();
        QCOMPARE(f.log.calls,
                 (QStringList{QStringLiteral("status.updateAppMode"), QStringLiteral("dock.updateAppMode")}));
    }

    // The daemon link reports on its own thread: the controllers hear of it on the GUI thread.
    void callsFromAnotherThreadMoveToTheGuiThread()
    {
        Fixture f;
        f.ready();
        // The thread borrows f by reference, so it must be joined before the test returns. An
        // empty log after the join shows that no controller was called on the link thread itself.
        std::thread link([&f] {
            f.service->updateIPAddress(ZQPublicIPInfo(QStringLiteral("198.51.100.7")));
            f.service->setNeedsAttention(true);
        });
        link.join();
        QVERIFY(f.log.calls.isEmpty());
        QTRY_COMPARE(f.log.calls, (QStringList{QStringLiteral("status.updateIPAddress 198.51.100.7"),
                                               QStringLiteral("dock.updateIPAddress 198.51.100.7")}));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestMenuService)
#include "test_menu_service.moc"
