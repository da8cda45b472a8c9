/*
 * Drives AppRouter, DaemonEventHandler and RemoteUIEventHandler against recording doubles and
 * compares the calls they cause, in order, with expected lists. Each test builds a fresh Fixture,
 * sets the state of the fake link, calls one of the three objects, then moves the manual queue and
 * the fake clock by hand, so no test waits in real time. The doubles and callbacks append text to
 * one shared log, which lets a single list check the order across them. Tests of delayed daemon
 * events drain the queue before advancing the clock, so that the queued work has had its chance to
 * schedule its delayed steps.
 */
#include "support/RouterDoubles.h"

#include "app/routing/AppRouter.h"
#include "app/routing/DaemonEventHandler.h"
#include "app/routing/RemoteUIEventHandler.h"
#include "shared/GlobalConstants.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Builds a location whose name equals its id, so one letter identifies it in the log, as in
// "setCurrentNetwork b". With withConfig false, vpnConfig stays as the item's own construction
// left it, which is how a test asks for a location that has no configuration.
ZQNetworkItem location(const QString &id, bool withConfig = true)
{
    ZQNetworkItem item;
    item.id = id;
    item.name = id;
    if (withConfig)
        item.vpnConfig = XQVPNConfig();
    return item;
}

// Holds the three arguments of one notify call, so that tests can check the count, order and
// content of notifications apart from the call log.
struct Notification
{
    QString title;
    QString description;
    QAUINotificationCategory category;
};

} // namespace

// Most tests come as a pair: a _data function fills rows, and Qt Test runs the function of the
// same name once per row. A column's type and name must match the QFETCH that reads it.
class TestRouterOperations : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Declared first because the doubles below are constructed with it. Members are destroyed
        // in reverse order, so it also outlives the doubles and the three objects under test.
        CallLog log;
        std::shared_ptr<FakeRouterLink> link = std::make_shared<FakeRouterLink>(log);
        std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>(log);
        RecordingAuth auth{log};
        RecordingNavigator navigator{log};
        // Read by the nav lambda at each call, so a test can take the navigator away after the
        // Fixture is built and have later lookups return null.
        bool hasNavigator = true;
        FakeScheduler scheduler;
        // Stands in for the main thread: posted work stays here until drain() is called. A test
        // can therefore check what happens before the main thread gets its turn.
        ManualQueue mainQueue;
        QList<Notification> notifications;
        // Keeps the levels passed to the log level callback as optionals, since "no level"
        // (nullopt) has to be told apart from a level with text.
        QList<std::optional<QString>> gateLevels;
        int menuSetups = 0;
        std::unique_ptr<AppRouter> router;
        std::unique_ptr<DaemonEventHandler> events;
        std::unique_ptr<RemoteUIEventHandler> remoteUI;

        // Wires the three objects to the same link, navigator and auth doubles. The lambdas
        // capture this, so a Fixture has to stay at the address where it was built.
        Fixture()
        {
            auto nav = [this]() -> appnav::AppNavigatorUIProtocol * {
                return hasNavigator ? &navigator : nullptr;
            };
            auto authService = [this]() -> RouterAuthService * { return &auth; };
            // Replaces the translated texts with predictable ones. Only the keys whose
            // placeholders a handler fills in get a pattern; any other key shows up by number, so
            // key 53 reads "key53" and an expected string tells which text was asked for.
            auto text = [](int key) -> QString {
                switch (key) {
                case 54:
                    // The %1 is returned unfilled here; the handler under test has to insert the
                    // product name.
                    return QStringLiteral("Sign in to %1 now.");
                case 68:
                    return QStringLiteral("<name> blocked (<name>)");
                case 69:
                    return QStringLiteral("in <filename>");
                default:
                    return QStringLiteral("key%1").arg(key);
                }
            };
            auto notify = [this](const QString &t, const QString &d, QAUINotificationCategory c) {
                notifications << Notification{t, d, c};
            };
            router = std::make_unique<AppRouter>(
                AppRouter::Environment{link,
                                       services,
                                       nav,
                                       authService,
                                       [this] {
                                           ++menuSetups;
                                           log.add(QStringLiteral("setupMenuBarMenu"));
                                       },
                                       {},
                                       &scheduler});
            // The event handler gets the router as a raw pointer, so the router has to be built
            // before it and must not be destroyed while the handler can still use it.
            events = std::make_unique<DaemonEventHandler>(DaemonEventHandler::Environment{
                link, nav, router.get(), [this]() -> RouterServices * { return services.get(); }, authService,
                [this](qint64 reason) { log.add(QStringLiteral("adapter.onSessionTimeout %1").arg(reason)); },
                [this] { log.add(QStringLiteral("resumeReLoginIfPending")); }, text, notify,
                mainQueue.poster(), &scheduler});
            remoteUI = std::make_unique<RemoteUIEventHandler>(RemoteUIEventHandler::Environment{
                link, nav, authService, nullptr, text, notify,
                [this](const std::optional<QString> &level) { gateLevels << level; },
                [this] { log.add(QStringLiteral("clearNotifications")); }, mainQueue.poster()});
        }
    };

private Q_SLOTS:
    // Each row crosses the connection state with the current location, while the target is "b" in
    // every row. The numbers are cast to XQVPNConnectionState: the row names pair 0 with
    // disconnected, 1 with connecting, 2 with connected and 3 with reconnecting.
    void connectToLocation_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("currentId");
        QTest::addColumn<bool>("withConfig");
        QTest::addColumn<QStringList>("expected");

        const QString open = QStringLiteral("nav.openHomeController");
        const QString select = QStringLiteral("setCurrentNetwork b");
        // With "b" already connected or connecting, the router only opens the home view: the
        // selection, the connection and the home tab are left alone.
        QTest::newRow("same location, connected") << 2 << QStringLiteral("b") << true << QStringList{open};
        QTest::newRow("same location, connecting") << 1 << QStringLiteral("b") << true << QStringList{open};
        // The same location while disconnected is treated as a new choice: it is selected again
        // and connected by way of the home tab's connect tap.
        QTest::newRow("same location, disconnected")
            << 0 << QStringLiteral("b") << true
            << QStringList{open, select, QStringLiteral("home.connectTap"),
                           QStringLiteral("home.updateNetwork b")};
        QTest::newRow("other location, connected")
            << 2 << QStringLiteral("a") << true
            << QStringList{open, select, QStringLiteral("connectToAnotherLocation"),
                           QStringLiteral("home.updateNetwork b")};
        // Reconnecting counts as an active connection here, so the router moves it to the other
        // location rather than tapping connect.
        QTest::newRow("other location, reconnecting")
            << 3 << QStringLiteral("a") << true
            << QStringList{open, select, QStringLiteral("connectToAnotherLocation"),
                           QStringLiteral("home.updateNetwork b")};
        // A location without a configuration is still selected and shown, but no connection
        // command follows, even though a connection to "a" is up.
        QTest::newRow("other location without config, connected")
            << 2 << QStringLiteral("a") << false
            << QStringList{open, select, QStringLiteral("home.updateNetwork b")};
        // An empty id means that no current location is set on the link. A live connection with no
        // known location is moved as if it belonged to another one.
        QTest::newRow("no current location, connected")
            << 2 << QString() << true
            << QStringList{open, select, QStringLiteral("connectToAnotherLocation"),
                           QStringLiteral("home.updateNetwork b")};
        QTest::newRow("other location, disconnected")
            << 0 << QStringLiteral("a") << true
            << QStringList{open, select, QStringLiteral("home.connectTap"),
                           QStringLiteral("home.updateNetwork b")};
    }

    // Checks the complete call order as well as the time of the last call, which has to come at
    // exactly 300 ms: absent after 299 ms, present one millisecond later.
    void connectToLocation()
    {
        QFETCH(int, state);
        QFETCH(QString, currentId);
        QFETCH(bool, withConfig);
        QFETCH(QStringList, expected);

        Fixture f;
        f.link->state = XQVPNConnectionState(state);
        // Leaves current unset for the row with the empty id, which differs from having a location
        // whose id is empty.
        if (!currentId.isEmpty())
            f.link->current = location(currentId);
        f.router->connect(location(QStringLiteral("b"), withConfig));
        // The home tab follows the selection only 0.3 s later.
        f.scheduler.advance(299ms);
        // Looks for this one entry instead of an empty log, because the earlier steps have already
        // been recorded by now.
        QVERIFY(!f.log.calls.contains(QStringLiteral("home.updateNetwork b")));
        f.scheduler.advance(1ms);
        QCOMPARE(f.log.calls, expected);
    }

    // The navigator only matters for what is shown. Without one, opening home and the delayed home
    // refresh drop out, while selecting "b" and moving the connection remain.
    void connectWithoutNavigatorStillMovesConnection()
    {
        Fixture f;
        f.hasNavigator = false;
        f.link->state = XQVPNConnectionState::connected;
        f.link->current = location(QStringLiteral("a"));
        f.router->connect(location(QStringLiteral("b")));
        // A full second is well past the 300 ms refresh delay, so the comparison also proves that
        // no late home call arrives.
        f.scheduler.advance(1s);
        QCOMPARE(f.log.calls, (QStringList{QStringLiteral("setCurrentNetwork b"),
                                           QStringLiteral("connectToAnotherLocation")}));
    }

    // A second selection does not cancel the refresh still pending from the first. "a" is chosen
    // at 0 ms and "b" at 100 ms, so the refreshes fall due at 300 ms and 400 ms and run in that
    // order, ending on "b".
    void selectNetworkTwiceWithinDelay()
    {
        Fixture f;
        f.router->selectNetwork(location(QStringLiteral("a")));
        f.scheduler.advance(100ms);
        f.router->selectNetwork(location(QStringLiteral("b")));
        // The selection itself takes effect at once; only the home tab lags behind.
        QCOMPARE(f.link->current->id, QStringLiteral("b"));
        f.scheduler.advance(1s);
        QCOMPARE(
            f.log.calls,
            (QStringList{QStringLiteral("setCurrentNetwork a"), QStringLiteral("setCurrentNetwork b"),
                         QStringLiteral("home.updateNetwork a"), QStringLiteral("home.updateNetwork b")}));
    }

    // Here the command number is just an index into the switch of updateCommands(), so a new row
    // needs a matching case there.
    void updateCommands_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QStringList>("expected");
        // Both stop variants go on to start the silent update flow; the flag changes only the
        // argument handed to stopUpdate.
        QTest::newRow("stop, delete")
            << 0 << QStringList{QStringLiteral("stopUpdate true"), QStringLiteral("startSilentUpdateFlow")};
        QTest::newRow("stop, keep") << 1
                                    << QStringList{QStringLiteral("stopUpdate false"),
                                                   QStringLiteral("startSilentUpdateFlow")};
        QTest::newRow("route to update")
            << 2 << QStringList{QStringLiteral("nav.changeAppMode 1"), QStringLiteral("home.routeToUpdate")};
        // Switching the forced update on or off has to reach both the home and the locations view,
        // home first.
        QTest::newRow("force on") << 3
                                  << QStringList{QStringLiteral("home.enableForceUpdateUI"),
                                                 QStringLiteral("locations.enableForceUpdateUI")};
        QTest::newRow("force off") << 4
                                   << QStringList{QStringLiteral("home.disableForceUpdateUI"),
                                                  QStringLiteral("locations.disableForceUpdateUI")};
        QTest::newRow("dpc failed") << 5 << QStringList{QStringLiteral("showDPCCheckFailed T/M")};
    }

    // The clock is not advanced and the queue is not drained, so these commands must have done
    // their work by the time they return.
    void updateCommands()
    {
        QFETCH(int, command);
        QFETCH(QStringList, expected);
        Fixture f;
        switch (command) {
        case 0:
            f.router->stopUpdate(true);
            break;
        case 1:
            f.router->stopUpdate(false);
            break;
        case 2:
            f.router->routeToUpdate();
            break;
        case 3:
            f.router->enableForceUpdateUI();
            break;
        case 4:
            f.router->disableForceUpdateUI();
            break;
        case 5:
            f.router->showDPCCheckFailed(QStringLiteral("T"), QStringLiteral("M"));
            break;
        }
        QCOMPARE(f.log.calls, expected);
    }

    // Pins the delay from both sides: nothing at 3999 ms, the notice at 4000 ms.
    void updateNoticeWaitsFourSeconds()
    {
        Fixture f;
        f.router->showUpdateAvailableNotification();
        f.scheduler.advance(3999ms);
        QVERIFY(f.log.calls.isEmpty());
        f.scheduler.advance(1ms);
        QCOMPARE(f.log.calls, QStringList{QStringLiteral("home.showUpdateAvailableNotification")});
    }

    // A router that is gone runs none of its delayed steps.
    void delayedStepsEndWithRouter()
    {
        Fixture f;
        f.router->showUpdateAvailableNotification();
        f.router->selectNetwork(location(QStringLiteral("a")));
        // The event handler goes first because it holds a raw pointer to the router that is
        // destroyed on the next line.
        f.events.reset();
        f.router.reset();
        // Five seconds covers both pending steps, the 300 ms refresh and the 4 s notice. Only the
        // selection, made before the router was destroyed, may be in the log.
        f.scheduler.advance(5s);
        QCOMPARE(f.log.calls, QStringList{QStringLiteral("setCurrentNetwork a")});
    }

    // Queued and delayed steps of a daemon-event handler that is gone run nothing.
    void delayedStepsEndWithEventHandler()
    {
        Fixture f;
        f.navigator.generalCurrent = true;
        // Called twice to leave work in two places: the drain turns the first call into a delayed
        // step on the scheduler, while the second call is still waiting in the main queue when the
        // handler is destroyed.
        f.events->onApplicationConfigLoaded(TLVNConfig());
        f.mainQueue.drain();
        f.events->onApplicationConfigLoaded(TLVNConfig());
        f.events.reset();
        f.mainQueue.drain();
        f.scheduler.advance(5s);
        QCOMPARE(f.log.calls, QStringList());
    }

    // Observers run in the order they were added. Removal drops all of them at once, and the list
    // accepts new ones afterwards, which is why only "third" is heard in the second round.
    void appModeObservers()
    {
        Fixture f;
        QStringList calls;
        f.router->addAppModeChangeObserver([&] { calls << QStringLiteral("first"); });
        f.router->addAppModeChangeObserver([&] { calls << QStringLiteral("second"); });
        f.router->notifyAppModeChangeObservers();
        QCOMPARE(calls, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));

        f.router->removeAppModeChangeObservers();
        f.router->addAppModeChangeObserver([&] { calls << QStringLiteral("third"); });
        calls.clear();
        f.router->notifyAppModeChangeObservers();
        QCOMPARE(calls, QStringList{QStringLiteral("third")});
    }

    // The loaded event carries the same empty model in each row, so what differs is the list held
    // by the link. Without that list the menu and both views are left alone, but the two update
    // checks still run.
    void applicationDataUpdated_data()
    {
        QTest::addColumn<bool>("hasList");
        QTest::addColumn<bool>("homeLoaded");
        QTest::addColumn<QStringList>("expected");
        const QString version = QStringLiteral("checkForNewVersion");
        const QString forced = QStringLiteral("checkAndApplyForcedUpdateIfNeeded");
        QTest::newRow("list, home loaded")
            << true << true
            << QStringList{QStringLiteral("setupMenuBarMenu"), QStringLiteral("home.networksListUpdated"),
                           QStringLiteral("locations.networksListUpdated"), version, forced};
        // A home view that has not been loaded is skipped, while the locations view is refreshed
        // regardless.
        QTest::newRow("list, home never loaded")
            << true << false
            << QStringList{QStringLiteral("setupMenuBarMenu"),
                           QStringLiteral("locations.networksListUpdated"), version, forced};
        QTest::newRow("no list") << false << true << QStringList{version, forced};
    }

    void applicationDataUpdated()
    {
        QFETCH(bool, hasList);
        QFETCH(bool, homeLoaded);
        QFETCH(QStringList, expected);
        Fixture f;
        if (hasList)
            f.link->networkList = std::make_shared<ZQNetworksModel>();
        f.navigator.home.networkViewLoaded = homeLoaded;
        // Two loaded lists run the update twice, in order, on the main queue.
        f.events->onApplicationDataLoaded(ZQNetworksModel());
        QVERIFY(f.log.calls.isEmpty());
        f.mainQueue.drain();
        f.scheduler.advance(500ms);
        QCOMPARE(f.log.calls, expected);
    }

    // The first row meets all conditions for the notice; each following row changes just one of
    // them, so a failure points to the condition that is no longer honoured.
    void unsecuredWiFiNotice_data()
    {
        QTest::addColumn<bool>("wifiSecurity");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<bool>("notified");
        QTest::newRow("signed out, security on") << true << false << false << true;
        QTest::newRow("signed in") << true << true << false << false;
        QTest::newRow("skip asked") << true << false << true << false;
        QTest::newRow("security off") << false << false << false << false;
    }

    void unsecuredWiFiNotice()
    {
        QFETCH(bool, wifiSecurity);
        QFETCH(bool, loggedIn);
        QFETCH(bool, skip);
        QFETCH(bool, notified);
        Fixture f;
        f.link->wifiSecurity = wifiSecurity;
        f.link->loggedIn = loggedIn;
        f.events->onUnsecuredNetworkConnected(skip);
        // No drain comes before this check, so the notification has to be raised within the call
        // itself.
        QCOMPARE(f.notifications.size(), notified ? 1 : 0);
        if (notified) {
            QCOMPARE(f.notifications.constFirst().title, QStringLiteral("key53"));
            QCOMPARE(f.notifications.constFirst().description,
                     QStringLiteral("Sign in to %1 now.").arg(GlobalConstants::appProductName()));
            QCOMPARE(f.notifications.constFirst().category, QAUINotificationCategory::doSignin);
        }
    }

    // An unknown code such as 77 is reported like the known ones. Only -3, the renewal hand-off,
    // is kept out of analytics, yet it still reaches the adapter and still ends in the sign-out.
    void sessionTimeout_data()
    {
        QTest::addColumn<qint64>("reason");
        QTest::addColumn<bool>("analytics");
        QTest::newRow("expired") << qint64(1) << true;
        QTest::newRow("revoked") << qint64(5) << true;
        QTest::newRow("unknown code") << qint64(77) << true;
        QTest::newRow("renewal hand-off") << qint64(-3) << false;
    }

    void sessionTimeout()
    {
        QFETCH(qint64, reason);
        QFETCH(bool, analytics);
        Fixture f;
        f.events->onSessionTimeout(reason);
        if (analytics) {
            QCOMPARE(f.link->analytics.size(), 2);
            // One timeout produces two events, type 15 and then type 12, both carrying the reason
            // as text, for example "77", and a message that is not empty.
            QCOMPARE(f.link->analytics.at(0).type, 15);
            QCOMPARE(f.link->analytics.at(1).type, 12);
            for (const auto &event : std::as_const(f.link->analytics)) {
                QCOMPARE(event.category, 0);
                QCOMPARE(event.parameters.value(AnalyticsParameter::errorType).toString(),
                         QString::number(reason));
                QVERIFY(!event.parameters.value(AnalyticsParameter::errorMessage).toString().isEmpty());
                // Neither event may ask to be dropped as a recent repeat; an unset flag counts as
                // false.
                QVERIFY(!event.wantsBeIgnoredIfRecentlySent.value_or(false));
            }
        } else {
            QVERIFY(f.link->analytics.isEmpty());
        }
        // The adapter hears it at once; the sign-out runs on the main thread.
        QCOMPARE(f.log.calls, QStringList{QStringLiteral("adapter.onSessionTimeout %1").arg(reason)});
        f.mainQueue.drain();
        // Only the last entry is compared, since the adapter's call is already at the front of the
        // log.
        QCOMPARE(f.log.calls.last(),
                 QStringLiteral("performLogout %1").arg(int(UILogoutReason::userInitiated)));
    }

    // A named location gives "key143 Paris." as the title. Without a name the product name
    // followed by a full stop takes its place.
    void locationRevoked_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("named") << std::optional<QString>(QStringLiteral("Paris"))
                               << QStringLiteral("key143 Paris.");
        QTest::newRow("unnamed") << std::optional<QString>() << GlobalConstants::appProductName() + u'.';
    }

    void locationRevoked()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, title);
        Fixture f;
        f.events->onNetworkPermissionsRevoked(name);
        // The wait of one second is counted from the drained step: the clock has not moved before
        // this point, so the error appears at exactly 1000 ms.
        f.mainQueue.drain();
        f.scheduler.advance(999ms);
        QVERIFY(f.log.calls.isEmpty());
        f.scheduler.advance(1ms);
        QCOMPARE(f.log.calls,
                 QStringList{QStringLiteral("home.showErrorView ") + title + QStringLiteral("|key174")});
    }

    // The silent flow starts in each row. The two version checks follow only when the main window
    // is current and no silent update is offered, so each of the other rows breaks one of these
    // conditions.
    void configLoaded_data()
    {
        QTest::addColumn<bool>("generalCurrent");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("expected");
        const QString silentStart = QStringLiteral("startSilentUpdateFlow");
        QTest::newRow("main window current")
            << true << false
            << QStringList{silentStart, QStringLiteral("checkForNewVersion"),
                           QStringLiteral("checkAndApplyForcedUpdateIfNeeded")};
        QTest::newRow("quick-access current") << false << false << QStringList{silentStart};
        QTest::newRow("silent update offered") << true << true << QStringList{silentStart};
    }

    void configLoaded()
    {
        QFETCH(bool, generalCurrent);
        QFETCH(bool, silent);
        QFETCH(QStringList, expected);
        Fixture f;
        f.navigator.generalCurrent = generalCurrent;
        f.link->silentUpdate = silent;
        f.events->onApplicationConfigLoaded(TLVNConfig());
        f.mainQueue.drain();
        // Nothing may happen before 1500 ms, including the silent flow, which has no condition in
        // these rows.
        f.scheduler.advance(1499ms);
        QVERIFY(f.log.calls.isEmpty());
        f.scheduler.advance(1ms);
        QCOMPARE(f.log.calls, expected);
    }

    // The three events only queue their work, and the drain then replays it in the order the
    // events came in. Success hides the banner before it resumes a pending renewal.
    void daemonConnectionBanners()
    {
        Fixture f;
        f.events->handleDaemonConnectionRetrying();
        f.events->handleDaemonConnectionFailed();
        QVERIFY(f.log.calls.isEmpty());
        f.events->handleDaemonConnectionSucceeded();
        f.mainQueue.drain();
        QCOMPARE(f.log.calls, (QStringList{QStringLiteral("home.showDaemonConnectingMessage"),
                                           QStringLiteral("home.showDaemonConnectionFailedMessage"),
                                           QStringLiteral("home.hideErrorView"),
                                           QStringLiteral("resumeReLoginIfPending")}));

        // Without a window router the renewal still resumes.
        Fixture bare;
        bare.hasNavigator = false;
        bare.events->handleDaemonConnectionSucceeded();
        bare.mainQueue.drain();
        QCOMPARE(bare.log.calls, QStringList{QStringLiteral("resumeReLoginIfPending")});
    }

    // Walks through the remote events with one Fixture, so the notification indexes below keep
    // counting across the sections.
    void remoteUIEvents()
    {
        Fixture f;
        int completions = 0;
        f.remoteUI->requestedProxyStateChange(1, [&] { ++completions; });
        // The completion has to run exactly once and before the request returns; the queue has not
        // been drained yet.
        QCOMPARE(completions, 1);

        f.remoteUI->onMalwareBlocked(QStringLiteral("Eicar"), QString());
        f.remoteUI->onMalwareBlocked(QStringLiteral("Eicar"), QStringLiteral("/tmp/x"));
        // The setting is switched off for two events and back on before the drain. Just the two
        // earlier notices appear, which shows that the setting is read when the event arrives and
        // not when the queued work runs.
        f.link->securityNotifications = false;
        f.remoteUI->onMalwareBlocked(QStringLiteral("Eicar"), QStringLiteral("/tmp/x"));
        f.remoteUI->onContinuousScanning(QStringLiteral("/tmp/x"));
        f.link->securityNotifications = true;
        QVERIFY(f.notifications.isEmpty());
        f.mainQueue.drain();
        QCOMPARE(f.notifications.size(), 2);
        // The pattern for key 68 holds the name placeholder twice, and both have to be replaced.
        QCOMPARE(f.notifications.at(0).title, QStringLiteral("Eicar blocked (Eicar)"));
        // With an empty path the description stays empty instead of showing the pattern for key 69
        // with a gap in it.
        QCOMPARE(f.notifications.at(0).description, QString());
        QCOMPARE(f.notifications.at(1).description, QStringLiteral("in /tmp/x"));
        QCOMPARE(f.notifications.at(1).category, QAUINotificationCategory::malwareProtection);

        // Network checks notify whatever the sign-in state.
        f.link->loggedIn = false;
        f.remoteUI->onLimitedNetworkVPNConnected();
        f.remoteUI->onUnstableNetworkDetected();
        f.mainQueue.drain();
        QCOMPARE(f.notifications.at(2).category, QAUINotificationCategory::limitedNetwork);
        QCOMPARE(f.notifications.at(2).title, QStringLiteral("key180"));
        QCOMPARE(f.notifications.at(3).category, QAUINotificationCategory::internetQuality);

        f.remoteUI->onLogLevelChanged(QString());
        f.remoteUI->onLogLevelChanged(QStringLiteral("warning"));
        // An empty level text is passed on as nullopt, meaning no level, while "warning" goes
        // through unchanged. Both arrive without a drain.
        QCOMPARE(f.gateLevels, (QList<std::optional<QString>>{std::nullopt, QStringLiteral("warning")}));
    }

    // Only the signed-out screen depends on this status, so a signed-in user causes no navigator
    // call. The "1" in the log is the true passed by the test.
    void tenantAwarenessChange_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("signed out") << false
                                    << QStringList{QStringLiteral("nav.setLoggedOutControllerMode 1")};
        QTest::newRow("signed in") << true << QStringList{};
    }

    void tenantAwarenessChange()
    {
        QFETCH(bool, loggedIn);
        QFETCH(QStringList, expected);
        Fixture f;
        f.link->loggedIn = loggedIn;
        f.remoteUI->onTenantAwarenessStatusChanged(true);
        QVERIFY(f.log.calls.isEmpty());
        f.mainQueue.drain();
        QCOMPARE(f.log.calls, expected);
    }

private:
    // A member of the test object rather than of Fixture, so one environment stays in place across
    // all test functions.
    TestEnvironment m_env;
};

QTEST_GUILESS_MAIN(TestRouterOperations)
#include "test_router_operations.moc"
