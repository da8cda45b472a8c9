/*
 * Drives the window router, AppNavigatorUI, through logins, logouts, mode changes and reopen
 * requests, with recording doubles around it. The delegate, the tray menu and the home tab write
 * to one shared CallLog, so a test can compare the order of calls across all three. Fixture builds
 * the router from lambdas that read its own fields, and a test changes the router's surroundings
 * by setting a field at any time. Delays run on a fake scheduler that moves when the test advances
 * it. Two static window flags outlive each router, so Fixture resets them on both ends.
 */
#include "support/RouterDoubles.h"

#include "platform/localization/Localizer.h"
#include "support/FakeScheduler.h"
#include "support/SettingsControllerDoubles.h"
#include "support/TestEnvironment.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/signin/SignInWindowContent.h"

#include <QTest>

using namespace std::chrono_literals;
using appnav::AppNavigatorUI;
using appnav::FullUIBaseWindowController;
using appnav::QuickAccessWindowScreen;

namespace {

// Writes one log line per call with the prefix "app.". Enum arguments are written as their integer
// values, so expectations such as "app.performLogout 0" depend on the order of the enumerators.
// Calls are only recorded: a logout asked for here changes no state, and the tests rely on that.
class RecordingDelegate : public appnav::NavigatorAppDelegate
{
public:
    explicit RecordingDelegate(CallLog &log) : m_log(log) {}
    void setAuthentificationEntityStateDpcCheckPassed() override
    {
        m_log.add(QStringLiteral("app.dpcCheckPassed"));
    }
    void onApplicationDataUpdated() override { m_log.add(QStringLiteral("app.onApplicationDataUpdated")); }
    void onConnectionStatusChanges(XQVPNConnectionState state) override
    {
        m_log.add(QStringLiteral("app.onConnectionStatusChanges %1").arg(int(state)));
    }
    void notifyAppModeChangeObservers() override
    {
        m_log.add(QStringLiteral("app.notifyAppModeChangeObservers"));
    }
    void performLogout(UILogoutReason reason) override
    {
        m_log.add(QStringLiteral("app.performLogout %1").arg(int(reason)));
    }
    void updateUIForFastLoginIfNeeded() override
    {
        m_log.add(QStringLiteral("app.updateUIForFastLoginIfNeeded"));
    }
    void makeAppForeground() override { m_log.add(QStringLiteral("app.makeAppForeground")); }
    void makeAppBackground() override { m_log.add(QStringLiteral("app.makeAppBackground")); }

private:
    CallLog &m_log;
};

// Uses the prefix "menu." and the same log as the delegate, which is what lets navigateOnLogout
// check that menu calls come after the delegate's.
class RecordingMenu : public appnav::NavigatorMenuService
{
public:
    explicit RecordingMenu(CallLog &log) : m_log(log) {}
    void openStatusBarWindow() override { m_log.add(QStringLiteral("menu.openStatusBarWindow")); }
    void onLoggedOut() override { m_log.add(QStringLiteral("menu.onLoggedOut")); }
    void onExtendedAuthSucceed() override { m_log.add(QStringLiteral("menu.onExtendedAuthSucceed")); }
    void onAuthErrorRecieved() override { m_log.add(QStringLiteral("menu.onAuthErrorRecieved")); }

private:
    CallLog &m_log;
};

// Member order matters. The log comes first because the delegate and the menu keep references to
// it, and the router comes last so that it is destroyed while everything its environment points to
// still exists. The lambdas capture this, so a Fixture has to stay where it was built.
struct Fixture
{
    CallLog log;
    RecordingDelegate delegate{log};
    RecordingMenu menu{log};
    // These five flags are the answers the router gets. They are read at each call, not copied at
    // construction.
    bool hasDelegate = true;
    bool userAgent = true;
    bool autoReconnect = false;
    bool notificationAnswered = false;
    bool loggedIn = false;
    FakeScheduler scheduler;
    // Borrowed pointer: null until the router asks for its home tab, and owned by the router from
    // then on.
    RecordingHomeTab *home = nullptr;
    QList<const appnav::ContentController *> madeSettings; // container, general, network, protocol
    std::unique_ptr<AppNavigatorUI> navigator;

    explicit Fixture(std::function<std::unique_ptr<appnav::SignInScreen>()> makeSignIn = {})
    {
        appnav::AppNavigatorEnvironment env;
        env.makeAuthWelcomeController = std::move(makeSignIn);
        // The addresses are taken before the return gives the controllers away. The list is
        // replaced on each call, so it describes the latest set made.
        env.makeSettingsControllers = [this] {
            appnav::SettingsControllers made = settingsdoubles::make();
            madeSettings = {made.container.get(), made.general.get(), made.network.get(),
                            made.protocol.get()};
            return made;
        };
        // With hasDelegate false the router gets a null delegate, even if the flag is cleared
        // after construction.
        env.appDelegate = [this]() -> appnav::NavigatorAppDelegate * {
            return hasDelegate ? &delegate : nullptr;
        };
        env.menuService = &menu;
        env.isLoggedIn = [this] { return loggedIn; };
        env.isAppInUserAgentMode = [this] { return userAgent; };
        // Updates the field that isAppInUserAgentMode reads, so the router sees its own change,
        // and logs the value as 1 or 0.
        env.setAppInUserAgentMode = [this](bool value) {
            userAgent = value;
            log.add(QStringLiteral("model.userAgent %1").arg(value));
        };
        env.autoReconnectInProgress = [this] { return autoReconnect; };
        env.didHandleNotificationResponse = [this] { return notificationAnswered; };
        // Not logged: reopenDecision checks the field itself.
        env.setDidHandleNotificationResponse = [this](bool value) { notificationAnswered = value; };
        env.removeAllDeliveredNotifications = [this] {
            log.add(QStringLiteral("notifications.removeAllDelivered"));
        };
        env.makeMainSubController = [this] {
            auto tab = std::make_unique<RecordingHomeTab>(log);
            // The pointer has to be taken before the move, which leaves tab empty.
            home = tab.get();
            return std::unique_ptr<appnav::HomeTabScreen>(std::move(tab));
        };
        env.scheduler = &scheduler;
        navigator = std::make_unique<AppNavigatorUI>(std::move(env));
        // Reset after the router is built, so a test starts with both flags false whatever an
        // earlier test or the construction left in them.
        QuickAccessWindowScreen::isQAUIWindowShown = false;
        FullUIBaseWindowController::isFullUIWindowShown = false;
    }
    ~Fixture()
    {
        // The destructor's body runs before the members go, so the router is still alive at this
        // point.
        QuickAccessWindowScreen::isQAUIWindowShown = false;
        FullUIBaseWindowController::isFullUIWindowShown = false;
    }
};

} // namespace

class TestAppNavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The settings page and its tabs are the ones the maker made, made once.
    void holdsTheSettingsControllersItWasMade()
    {
        Fixture f;
        // Has to be filled before the comparison: the controllers are made on first request, and
        // madeSettings is empty until then. The order matches the one the maker lambda stores:
        // container, general, network, protocol.
        const QList<const appnav::ContentController *> held{
            f.navigator->settingsSubController(), f.navigator->settingsGeneralSubController(),
            f.navigator->settingsNetworkSubController(), f.navigator->settingsProtocolSubController()};
        QCOMPARE(held, f.madeSettings);
        // Two lists of four null pointers would compare equal, so null is ruled out separately.
        QVERIFY(!held.contains(nullptr));
    }

    // The settings page with its tabs and the support and statistics tabs are made when first asked
    // for, once; before that the router reports them as not made.
    void makesTheTabsOnFirstUse()
    {
        // The counters are captured by reference and declared before the router, so they outlive
        // the makers it holds.
        int settingsMade = 0;
        int supportMade = 0;
        int statisticsMade = 0;
        appnav::AppNavigatorEnvironment env;
        env.makeSettingsControllers = [&] {
            ++settingsMade;
            return settingsdoubles::make();
        };
        env.makeSupportSubController = [&] {
            ++supportMade;
            return std::make_unique<appnav::SupportTabScreen>();
        };
        env.makeStatisticsSubController = [&] {
            ++statisticsMade;
            return std::make_unique<appnav::StatisticsTabScreen>();
        };
        AppNavigatorUI navigator(std::move(env));
        // Building the router calls none of the three makers. The "made" getters that follow only
        // report and must not create anything, or the later counts would hide a tab made too
        // early.
        QCOMPARE(QList<int>({settingsMade, supportMade, statisticsMade}), QList<int>({0, 0, 0}));
        QVERIFY(!navigator.madeSettingsSubController());
        QVERIFY(!navigator.madeStatisticsSubController());

        appnav::StatisticsTabScreen *statistics = navigator.statisticsSubController();
        QVERIFY(statistics);
        // The second request returns the same object, and the count of 1 below confirms that the
        // maker was not run again.
        QCOMPARE(navigator.statisticsSubController(), statistics);
        QCOMPARE(navigator.madeStatisticsSubController(), statistics);
        QCOMPARE(statisticsMade, 1);

        // Any of the four makes all of them.
        QVERIFY(!navigator.madeSettingsSubController());
        // Asks for the protocol tab first, to show that creation does not depend on starting with
        // the settings page.
        QVERIFY(navigator.settingsProtocolSubController());
        QVERIFY(navigator.madeSettingsSubController());
        QCOMPARE(navigator.settingsSubController(), navigator.madeSettingsSubController());
        QVERIFY(navigator.settingsGeneralSubController() && navigator.settingsNetworkSubController());
        // All four controllers have been requested by now, so a count of 1 means a single maker
        // call supplied the whole set.
        QCOMPARE(settingsMade, 1);

        QCOMPARE(navigator.supportSubController(), navigator.supportSubController());
        QCOMPARE(supportMade, 1);
    }

    // Without makers the tabs are stand-ins, made on first use as well.
    void standInTabsWithoutMakers()
    {
        AppNavigatorUI navigator(settingsdoubles::routerEnvironment());
        // Must come before the first statisticsSubController call, which creates the tab and would
        // make this check fail.
        QVERIFY(!navigator.madeStatisticsSubController());
        QVERIFY(navigator.statisticsSubController());
        QVERIFY(navigator.supportSubController());
        QCOMPARE(navigator.madeStatisticsSubController(), navigator.statisticsSubController());
    }

    // Each expected list fixes the order: the mode is stored first, then the application moves to
    // the foreground or background, and observers are told last, when both are done. Without a
    // delegate nothing is logged, not even the stored mode.
    void changeAppMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("hasDelegate");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("full window") << int(AppMode::fullApplication) << true
                                     << QStringList{QStringLiteral("model.userAgent 0"),
                                                    QStringLiteral("app.makeAppForeground"),
                                                    QStringLiteral("app.notifyAppModeChangeObservers")};
        QTest::newRow("tray only") << int(AppMode::userAgent) << true
                                   << QStringList{QStringLiteral("model.userAgent 1"),
                                                  QStringLiteral("app.makeAppBackground"),
                                                  QStringLiteral("app.notifyAppModeChangeObservers")};
        QTest::newRow("no delegate") << int(AppMode::fullApplication) << false << QStringList{};
    }

    // Sets up a state in which both the main window and the quick-access window are open, asks for
    // the mode twice, then checks which windows remain.
    void changeAppMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, hasDelegate);
        QFETCH(QStringList, expected);
        Fixture f;
        f.hasDelegate = hasDelegate;
        // Starts from the opposite of the mode asked for: true for the full window, false for tray
        // only. In the row without a delegate the flag therefore starts true, and a stray write by
        // the router would turn it false and be caught.
        f.userAgent = mode == int(AppMode::fullApplication);
        const bool userAgentBefore = f.userAgent;
        f.navigator->openMainWindow();
        f.navigator->generalWindowController()->showWindow();
        f.navigator->generalQAUIWindowViewController()->showWindow();
        // showing the quick-access window closes the full windows; bring the main one back
        f.navigator->generalWindowController()->showWindow();
        // Drops whatever opening the windows logged, so the comparison covers changeAppMode alone.
        f.log.calls.clear();

        // The same mode twice repeats every step.
        f.navigator->changeAppMode(AppMode(mode));
        QCOMPARE(f.log.calls, expected);
        f.log.calls.clear();
        f.navigator->changeAppMode(AppMode(mode));
        QCOMPARE(f.log.calls, expected);

        if (!hasDelegate) {
            QCOMPARE(f.userAgent, userAgentBefore);
            return;
        }
        // Tray-only closes no window; the full window shows the current one and hides the tray window.
        QVERIFY(f.navigator->generalWindowController()->isVisible());
        // The flag was true after the setup, so it stays true for tray only and has to become
        // false for the full window.
        QCOMPARE(QuickAccessWindowScreen::isQAUIWindowShown, mode == int(AppMode::userAgent));
    }

    // Columns are the inputs of the decision; "shown" names the one window expected to be visible
    // afterwards, or "none".
    void reopenDecision_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("qauiShown");
        QTest::addColumn<bool>("fullShown");
        QTest::addColumn<bool>("hasVisibleWindows");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("shown");

        // An answered notification outranks visible windows: hasVisibleWindows is true here and
        // the quick-access window still opens. The next two rows show that either window flag
        // stops that.
        QTest::newRow("after notification answer") << true << false << false << true << "auth"
                                                   << "qaui";
        QTest::newRow("answer, quick-access shown") << true << true << false << false << "auth"
                                                    << "none";
        QTest::newRow("answer, full window shown") << true << false << true << false << "auth"
                                                   << "none";
        QTest::newRow("visible windows") << false << false << false << true << "auth"
                                         << "none";
        // Differs from the next row only in fullShown: the main window comes back when the flag is
        // set and stays hidden when it is not.
        QTest::newRow("main window, full shown") << false << false << true << false << "general"
                                                 << "general";
        QTest::newRow("main window, not shown") << false << false << false << false << "general"
                                                << "none";
        // Unlike the main window, the sign-in and onboarding windows come back although fullShown
        // is false.
        QTest::newRow("sign-in current") << false << false << false << false << "auth"
                                         << "auth";
        QTest::newRow("onboarding current") << false << false << false << false << "onboarding"
                                            << "onboarding";
    }

    // Brings the router to the row's current window, hides everything, forces the flags, and then
    // looks at which window the single call made visible.
    void reopenDecision()
    {
        QFETCH(bool, answered);
        QFETCH(bool, qauiShown);
        QFETCH(bool, fullShown);
        QFETCH(bool, hasVisibleWindows);
        QFETCH(QString, current);
        QFETCH(QString, shown);

        Fixture f;
        f.userAgent = false;
        // "auth" has no branch of its own, because a new router already has the sign-in window as
        // its current one.
        if (current == QLatin1String("general"))
            f.navigator->openMainWindow();
        else if (current == QLatin1String("onboarding"))
            f.navigator->onBoardingWindowController()->orderOut(), f.navigator->skipOnBoardingScreen(),
                f.navigator->onWindowIsAboutToBeClosedNotification(f.navigator->onBoardingWindowController());
        f.navigator->hideFullUI();
        // All windows must be hidden first; otherwise one left over from the setup would be taken
        // for the result.
        for (auto *c : {f.navigator->generalWindowController(), f.navigator->authWindowController(),
                        f.navigator->onBoardingWindowController()})
            c->orderOut();
        f.navigator->hideQAUI();
        f.notificationAnswered = answered;
        // Set by hand, and only after the hiding above, so that a flag can say "shown" while no
        // window is visible. In the rows expecting "none", any visible window is then the router's
        // doing.
        QuickAccessWindowScreen::isQAUIWindowShown = qauiShown;
        FullUIBaseWindowController::isFullUIWindowShown = fullShown;

        f.navigator->openLastClosedWindow(hasVisibleWindows);

        // The answer is used up by one call, so the flag must be false afterwards in every row,
        // including those where it started false.
        QVERIFY(!f.notificationAnswered);
        const QString actual =
            f.navigator->generalQAUIWindowViewController()->window()->isVisible() ? QStringLiteral("qaui")
            : f.navigator->generalWindowController()->isVisible()                 ? QStringLiteral("general")
            : f.navigator->authWindowController()->isVisible()                    ? QStringLiteral("auth")
            : f.navigator->onBoardingWindowController()->isVisible() ? QStringLiteral("onboarding")
                                                                     : QStringLiteral("none");
        QCOMPARE(actual, shown);
    }

    void navigateOnLogout_data()
    {
        QTest::addColumn<bool>("autoReconnect");
        QTest::addColumn<bool>("hasDelegate");
        QTest::newRow("plain") << false << true;
        QTest::newRow("auto reconnect running") << true << true;
        QTest::newRow("no delegate") << false << false;
    }

    // Checks the complete sequence of a logout, including the delayed opening of the tray window
    // at its end.
    void navigateOnLogout()
    {
        QFETCH(bool, autoReconnect);
        QFETCH(bool, hasDelegate);
        Fixture f;
        f.autoReconnect = autoReconnect;
        f.hasDelegate = hasDelegate;
        f.log.calls.clear();

        f.navigator->navigateOnLogout();
        // The tray window opens one second after the logout: not yet at 999 ms, and at 1000 ms
        // after the next step.
        f.scheduler.advance(999ms);
        QVERIFY(!f.log.calls.contains(QStringLiteral("menu.openStatusBarWindow")));
        f.scheduler.advance(1ms);

        // Built in the order of the calls, with the optional lines at their places. The plain row
        // gives seven entries, a running reconnect adds one for eight, and a missing delegate
        // removes one for six. The other steps still run without a delegate, unlike in
        // changeAppMode.
        QStringList expected{QStringLiteral("home.onDisconnectedFromVPN 1 0")};
        if (autoReconnect)
            expected << QStringLiteral("home.hideAlwaysOnReconnect");
        if (hasDelegate)
            expected << QStringLiteral("app.onConnectionStatusChanges 0");
        expected << QStringLiteral("notifications.removeAllDelivered");
        expected << QStringLiteral("menu.onLoggedOut") << QStringLiteral("home.hideErrorView")
                 << QStringLiteral("menu.onAuthErrorRecieved") << QStringLiteral("menu.openStatusBarWindow");
        QCOMPARE(f.log.calls, expected);
        // Besides the calls, the main window is left on its home tab and the sign-in window
        // becomes the current one.
        QCOMPARE(f.navigator->generalWindowContentController()->selectedTab(),
                 appnav::MainWindowTabs::MenuBar::topTab(appnav::MainWindowTabs::TopTab::home));
        QCOMPARE(f.navigator->currentWindowController(), f.navigator->authWindowController());
    }

    void loginControllerOnlyFromMainWindow()
    {
        Fixture f;
        // A new router is on the sign-in window, so there is nothing to leave: the call returns
        // false and no logout is requested.
        QVERIFY(!f.navigator->navigateToLoginControllerIfNeeded());
        QVERIFY(!f.log.calls.contains(QStringLiteral("app.performLogout 0")));
        f.navigator->openMainWindow();
        // Returns true and asks the delegate for the logout. The double only records it, so the
        // main window stays current, and the next check depends on that.
        QVERIFY(f.navigator->navigateToLoginControllerIfNeeded());
        QVERIFY(f.log.calls.contains(QStringLiteral("app.performLogout 0")));
        // Already on the main window: no second navigation.
        f.log.calls.clear();
        f.navigator->navigateToMainWindowIfNeeded();
        QVERIFY(f.log.calls.isEmpty());
    }

    // Both requests are made at the same fake instant. Nothing shows at 499 ms, a modal window is
    // visible at 500 ms, and one hideModalWindow leaves none visible.
    void modalWindowWaitsHalfASecond()
    {
        Fixture f;
        f.navigator->openModalWindow(appnav::ModalViewControllerType::quit);
        f.navigator->openModalWindow(appnav::ModalViewControllerType::appInfoView);
        f.scheduler.advance(499ms);
        QVERIFY(!f.navigator->qaUISignOutController()->isModalWindowVisible());
        f.scheduler.advance(1ms);
        QVERIFY(f.navigator->qaUISignOutController()->isModalWindowVisible());
        f.navigator->hideModalWindow();
        QVERIFY(!f.navigator->qaUISignOutController()->isModalWindowVisible());
    }

    // The sign-in window holds the real sign-in screen, and the router's redraw reaches it.
    void signInWindowShowsTheSignInScreen()
    {
        // Declared before the Fixture because the screen's callbacks refer to these variables and
        // the router that owns the screen must be destroyed first.
        AuthentificationEntityState state = AuthentificationEntityState::unauthorised();
        int signIns = 0;
        ::AuthWelcomeController *screen = nullptr;
        Fixture f([&]() -> std::unique_ptr<appnav::SignInScreen> {
            ::AuthWelcomeController::Environment e;
            e.state = [&state]() -> std::optional<AuthentificationEntityState> { return state; };
            e.reconnectPending = [] { return false; };
            e.startBrowserSignIn = [&signIns] { ++signIns; };
            e.sendAnalytics = [](const AnalyticsEvent &) {};
            auto content = std::make_unique<appnav::SignInWindowContent>(
                std::move(e), ViewContext{linguaset::Localizer::shared()});
            // Borrowed before the content is handed to the router, which owns the screen from then
            // on.
            screen = content->screen();
            return content;
        });
        // Already set here, so the sign-in screen is made while the router is being built, not on
        // first use like the settings tabs.
        QVERIFY(screen);
        f.navigator->openAuthWindow(false);
        QWidget *window = f.navigator->authWindowController()->window();
        QVERIFY(window->isVisible());
        // Shows that the screen sits inside the router's window and not in one of its own.
        QCOMPARE(screen->window(), window);
        QVERIFY(screen->controllerContentView()->isVisible());

        // The state is read through a callback, so after changing it the test calls updateStatedUI
        // to have the screen redrawn: the content gives way to the loader.
        state = AuthentificationEntityState::dpcCheckStart();
        f.navigator->updateStatedUI();
        QVERIFY(!screen->controllerContentView()->isVisible());
        QVERIFY(screen->loaderAnimationView()->isVisible());

        // Back to the first state, so that the content with the sign-in button is on display again
        // before the click.
        state = AuthentificationEntityState::unauthorised();
        f.navigator->updateStatedUI();
        screen->signInButton()->click();
        QCOMPARE(signIns, 1);

        // The recovery notice reaches the screen through the router's content controller.
        auto *content = dynamic_cast<appnav::SignInScreen *>(
            f.navigator->authWindowController()->contentViewController());
        // The cast gives null if the window holds some other content; QVERIFY then ends the test
        // before the pointer is used.
        QVERIFY(content);
        content->showAppManagementRecoveryError();
        QVERIFY(screen->isShowingAppManagementRecovery());
    }

    // Switches the signed-out look twice, once with the sign-in window open and once with the full
    // windows hidden.
    void lookChange()
    {
        Fixture f;
        f.userAgent = false;
        // Without a delegate the closing window cannot switch to tray-only.
        f.hasDelegate = false;
        f.navigator->setAuthWindowAppearance(appnav::AuthWindowAppearance::signIn);
        f.navigator->openAuthWindow(false);
        QVERIFY(f.navigator->authWindowController()->isVisible());
        // The old window closes at once, but its replacement is opened by a scheduled task, so it
        // can be checked only after runDue.
        f.navigator->setLoggedOutControllerMode(true);
        QVERIFY(!f.navigator->authWindowController()->isVisible());
        f.scheduler.runDue();
        QVERIFY(f.navigator->fullUITenantAwarenessWindowController()->isVisible());
        QCOMPARE(f.navigator->currentWindowController(),
                 f.navigator->fullUITenantAwarenessWindowController());
        // The quick-access window is told of the mode too, so both interfaces show the same
        // signed-out look.
        QVERIFY(f.navigator->generalQAUIWindowViewController()->tenantAwarenessMode());

        // While the sign-in window is hidden only the current controller follows.
        f.navigator->hideFullUI();
        f.navigator->setLoggedOutControllerMode(false);
        // Runs anything the switch scheduled, so the check that the sign-in window is still hidden
        // also covers delayed work.
        f.scheduler.runDue();
        QCOMPARE(f.navigator->currentWindowController(), f.navigator->authWindowController());
        QVERIFY(!f.navigator->authWindowController()->isVisible());
    }

private:
    // A member, so one environment serves every test; it is created with the test object, after
    // the application object that QTEST_MAIN sets up.
    TestEnvironment m_env;
};

// The test class is declared in a .cpp file, so its generated moc code has to be included below;
// without it the class has no meta-object and does not link.
QTEST_MAIN(TestAppNavigator)
#include "test_app_navigator.moc"
