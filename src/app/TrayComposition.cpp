/*
 * Builds the tray's objects in one fixed order and wires them to each other, to the daemon link
 * and to the process-wide services. create() makes the daemon model, router operations, menus,
 * window router, authentication UI service and event handlers, then shows the status item. Objects
 * that need each other get functions that look up this object's members when called, so either can
 * be made first. Bridge is the shared way back, passing calls on to whichever member does the
 * work. The launch steps after create() use what it made, so it has to run first. The destructor
 * unhooks the process-wide services, then drops the windows.
 */
#include "app/TrayComposition.h"

#include "app/AppDelegate.h"
#include "app/ApplicationResetAgentActions.h"
#include "app/routing/AppRouter.h"
#include "app/routing/DaemonEventHandler.h"
#include "app/routing/RemoteUIEventHandler.h"
#include "app/routing/StartupNavigatorAdapter.h"
#include "app/TrayNotificationHooks.h"
#include "app/TrustedNetworkBannerRouter.h"
#include "app/UpdateWindowLink.h"
#include "models/settings/SettingsUserDefaults.h"
#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/Kestrova.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "platform/logging/LogLevelGate.h"
#include "platform/statusitem/TrayStrip.h"
#include "platform/utilities/DesktopOpener.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/appmanagementrecovery/AppManagementRecoveryDriver.h"
#include "services/authserviceui/AuthServiceUI.h"
#include "services/authserviceui/AuthServiceUIDelegate.h"
#include "services/authserviceui/AuthServiceUINavigator.h"
#include "services/callbackurl/LoginCallbackURLHandler.h"
#include "services/callbackurl/PendingBrowserSignIn.h"
#include "services/idlesignoutservice/IdleSignoutService.h"
#include "services/idlesignoutservice/SystemLogoutService.h"
#include "services/mainwindow/KestrovaHomeStatusLink.h"
#include "services/mainwindow/KestrovaMainWindowActions.h"
#include "services/notifications/QAUINotifier.h"
#include "services/notifications/SecurityEngineUIComposer.h"
#include "services/notifications/SecurityEngineUIPresenter.h"
#include "services/quickaccess/KestrovaQAUILoggedOutActions.h"
#include "services/quickaccess/KestrovaQAUISectionActions.h"
#include "services/servicelayer/ServiceLayer.h"
#include "services/servicelayer/ServiceLayerRouting.h"
#include "services/settings/KestrovaSettingsActions.h"
#include "services/sso/ZQSSOReLoginCoordinator.h"
#include "services/statistics/XPCStatisticsDataSource.h"
#include "services/support/KestrovaSupportActions.h"
#include "services/support/LogsFolder.h"
#include "services/termination/ServiceTerminationController.h"
#include "services/trustednetwork/StandaloneTrustedNetworkController.h"
#include "shared/Clock.h"
#include "shared/GlobalConstants.h"
#include "shared/Scheduler.h"
#include "shared/UserDefaults.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "states/DaemonStateAdapter.h"
#include "states/interfaces/UserNotificationPosting.h"
#include "states/MainThreadQueue.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/views/ViewContext.h"
#include "ui/mainwindow/GeneralViewController.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/mainwindow/locations/LocationsSubController.h"
#include "ui/mainwindow/MainWindowRouting.h"
#include "ui/mainwindow/tenantawareness/TenantAwarenessHomeSubController.h"
#include "ui/onboarding/OnBoardingWindowContent.h"
#include "ui/popovers/SignOutWindowController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/SignInFailureBanners.h"
#include "ui/settings/SettingsContainerController.h"
#include "ui/settings/SettingsGeneralController.h"
#include "ui/settings/SettingsNetworkController.h"
#include "ui/settings/SettingsProtocolController.h"
#include "ui/signin/AuthWelcomeController.h"
#include "ui/signin/SignInWindowContent.h"
#include "ui/statistics/StatisticsSubController.h"
#include "ui/support/SupportSubController.h"
#include "ui/tenantawareness/FullUITenantAwarenessViewController.h"
#include "ui/tray/DockMenuBarController.h"
#include "ui/tray/MenuService.h"
#include "ui/tray/StatusItemController.h"
#include "ui/update/AutoUpdateViewController.h"

#include <QDesktopServices>
#include <QTimer>

namespace {

// The desktop opens web addresses only.
void openWebAddress(const QUrl &url)
{
    // Compared in lower case, so "HTTPS" passes like "https". Any other scheme, such as "file",
    // and an address with no scheme end here with a warning that leaves the address itself out of
    // the log.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        logweave::uiLogger().warning(QStringLiteral("AppNavigatorUI: only web addresses are opened"));
        return;
    }
    // The second opener is tried only when Qt reports that it could not open the address, so one
    // call does not normally open two pages.
    if (!QDesktopServices::openUrl(url))
        oqutilities::openWithDesktopOpener(url);
}

// The daemon's sign-in page brings the state back; only that sign-in may complete. The
// authentication UI service hears of it before the browser opens.
void startBrowserSignIn(const std::shared_ptr<AuthServiceUI> &authService)
{
    // Null until makeAuthService() has run. The sign-in still starts then, only without the
    // notice.
    if (authService)
        authService->onBrowserSignInStarted();
    // begin() makes the state this sign-in is known by, and the same value goes to the daemon.
    // Calling login with another value would leave the callback unable to match the pending
    // sign-in.
    const QString state = PendingBrowserSignIn::shared().begin();
    logweave::uiLogger().info(QStringLiteral("Browser sign-in started"), {logweave::Tag::Authentication});
    KestrovaXPC::login(state);
}

// A plain function so that one value can be handed out as the callback of the home banners, the
// daemon-event handler and the remote UI handler. Each caller picks its own category.
void notify(const QString &title, const QString &description, QAUINotificationCategory category)
{
    QAUINotifier::showNotification(title, description, category);
}

} // namespace

// The router operations the tray's menus lead to.
class TrayMenuRouter : public MenuRouter
{
public:
    // Keeps only a reference, so the router has to exist before this object and stay while the
    // menus can still call it. makeRouterAndMenus() therefore makes the router before the menu
    // service.
    explicit TrayMenuRouter(AppRouter &router) : m_router(router) {}
    void connectTo(const ZQNetworkItem &location) override { m_router.connect(location); }
    void routeToUpdate() override { m_router.routeToUpdate(); }
    // The router takes the sender as a QVariant. The wrapped value is just the object pointer, so
    // the sender is not kept alive by it.
    void connectTap(QObject *sender) override { m_router.connectTap(QVariant::fromValue(sender)); }
    void addAppModeChangeObserver(std::function<void()> observer) override
    {
        m_router.addAppModeChangeObserver(std::move(observer));
    }

private:
    AppRouter &m_router;
};

// What the window router, the authentication UI service, the router operations and the service
// layer reach of one another. Main thread.
class TrayComposition::Bridge : public appnav::NavigatorAppDelegate,
                                public appnav::NavigatorSSOCoordinator,
                                public AuthServiceUINavigator,
                                public AuthServiceUIDelegate,
                                public RouterServices,
                                public RouterAuthService,
                                public ServiceLayerRouting
{
public:
    // Holds the composition by reference and reads its members at each call. That lets it be made
    // before the router, the windows and the services it leads to, but a call is only useful once
    // the member behind it exists.
    explicit Bridge(TrayComposition &c) : m_c(c) {}

    // NavigatorAppDelegate
    void setAuthentificationEntityStateDpcCheckPassed() override
    {
        // The window router is made before the authentication UI service. A call that comes while
        // the screens are still being built finds no service and is dropped.
        if (m_c.m_authService)
            m_c.m_authService->setAuthentificationEntityState(AuthentificationEntityState::dpcCheckPassed());
    }
    void onApplicationDataUpdated() override { m_c.m_router->onApplicationDataUpdated(); }
    void onConnectionStatusChanges(XQVPNConnectionState state) override
    {
        m_c.m_delegate->onConnectionStatusChanges(state);
    }
    void notifyAppModeChangeObservers() override { m_c.m_router->notifyAppModeChangeObservers(); }
    void performLogout(UILogoutReason reason) override
    {
        // This one override answers both NavigatorAppDelegate and RouterAuthService, which declare
        // the same operation. performUserInitiatedLogout() below uses it too, so a change here
        // touches the sign-outs of the windows, the router and the service layer.
        if (m_c.m_authService)
            m_c.m_authService->performLogout(reason);
    }
    void updateUIForFastLoginIfNeeded() override
    {
        if (m_c.m_authService)
            m_c.m_authService->updateUIForFastLoginIfNeeded();
    }
    // Full windows carry their own taskbar entry; tray-only needs nothing more here.
    void makeAppForeground() override {}
    void makeAppBackground() override {}

    // NavigatorSSOCoordinator
    bool isSSOAvailable() const override { return m_c.m_sso->isSSOAvailable(); }
    bool isAutoTriggerSuppressed() const override { return m_c.m_sso->isAutoTriggerSuppressed(); }
    void triggerIfNeeded() override { m_c.m_sso->triggerIfNeeded(); }
    void recoverWithForcedRefresh(std::function<void()> onTerminalFailure) override
    {
        m_c.m_sso->recoverWithForcedRefresh(std::move(onTerminalFailure));
    }
    void resetSSOReLogin() override { m_c.m_sso->resetSSOReLogin(); }

    // AuthServiceUINavigator
    void setLoggedOutControllerMode(bool tenantAwarenessState) override
    {
        m_c.m_navigator->setLoggedOutControllerMode(tenantAwarenessState);
    }
    void navigateOnLogout() override { m_c.m_navigator->navigateOnLogout(); }
    bool navigateToLoginControllerIfNeeded() override
    {
        return m_c.m_navigator->navigateToLoginControllerIfNeeded();
    }
    void openExternalLink(const QUrl &link) override { m_c.m_navigator->openExternalLink(link); }
    // The banners are stand-ins: only the statistics page takes the result yet.
    void applyDPCResult(const DPCResult &result) override
    {
        m_c.m_navigator->statisticsSubController()->applyDPCResult(result);
    }
    // The main home tab first, then the tenant-awareness one.
    void onSwgStatusUpdated() override
    {
        m_c.m_navigator->mainSubController()->onSwgStatusUpdated();
        m_c.m_navigator->tenantAwarenessController()->onSwgStatusUpdated();
    }
    // The tenant-awareness window's content first, then the main home tab.
    QList<NotificationPresenting *> notificationPresenters() override
    {
        QList<NotificationPresenting *> presenters;
        // Gives zero, one or two presenters and never a null entry: each cast result is tested
        // before it is added. With no tenant-awareness content but a home tab made, the list holds
        // the home tab alone. The pointers are borrowed from the windows, so use the list at once
        // and do not store it.
        auto *window = m_c.m_navigator ? m_c.m_navigator->fullUITenantAwarenessWindowController() : nullptr;
        if (auto *presenter =
                dynamic_cast<NotificationPresenting *>(window ? window->contentViewController() : nullptr))
            presenters << presenter;
        // Cast to the global home tab class that addHomeTabs() makes, because the window router
        // hands the tab out under its appnav interface, and the presenter role is reached through
        // the concrete class.
        if (auto *home = m_c.m_navigator
                             ? dynamic_cast<::MainSubController *>(m_c.m_navigator->mainSubController())
                             : nullptr)
            presenters << home;
        return presenters;
    }

    // AuthServiceUIDelegate
    void updateStatedUI() override
    {
        m_c.m_navigator->updateStatedUI();
        // The windows are redrawn first, then the icon. The icon is reached through the controller
        // made in makeMenuService(); if the tray does not exist or holds another kind of
        // controller, the icon step is skipped.
        auto *item =
            m_c.m_tray ? dynamic_cast<StatusItemController *>(m_c.m_tray->statusItemController()) : nullptr;
        if (item)
            item->authentificationStateChanged();
    }

    // RouterServices
    void requestUpdateApproval() override { ServiceLayer::shared().requestUpdateApproval(); }
    void grantUpdateApproval() override { ServiceLayer::shared().grantUpdateApproval(); }
    void startSilentUpdateFlow() override { ServiceLayer::shared().startSilentUpdateFlow(); }
    void startImmediatelyUpdate() override { ServiceLayer::shared().startImmediatelyUpdate(); }
    void stopUpdate(bool deleteDownload) override { ServiceLayer::shared().stopUpdate(deleteDownload); }
    void resetFromErrorStateIfNeeded() override { ServiceLayer::shared().resetFromErrorStateIfNeeded(); }
    bool checkForNewVersion() override { return ServiceLayer::shared().checkForNewVersion(); }
    void checkAndApplyForcedUpdateIfNeeded() override
    {
        ServiceLayer::shared().checkAndApplyForcedUpdateIfNeeded();
    }
    // Unlike the update operations above, this one belongs to the menus, so it goes to the tray
    // and not to the service layer.
    void reloadLastUsedLocations() override { m_c.m_tray->reloadLastUsedLocations(); }

    // RouterAuthService (performLogout above)
    void showDPCCheckFailed(const QString &title, const QString &message) override
    {
        if (m_c.m_authService)
            m_c.m_authService->showDPCCheckFailed(title, message);
    }
    void onSWGStatusChanged() override
    {
        if (m_c.m_authService)
            m_c.m_authService->onSWGStatusChanged();
    }

    // ServiceLayerRouting
    void enableForceUpdateUI() override { m_c.m_router->enableForceUpdateUI(); }
    void disableForceUpdateUI() override { m_c.m_router->disableForceUpdateUI(); }
    void showUpdateAvailableNotification() override { m_c.m_router->showUpdateAvailableNotification(); }
    // Goes through performLogout() above, so it also does nothing while there is no authentication
    // UI service.
    void performUserInitiatedLogout() override { performLogout(UILogoutReason::userInitiated); }
    // The forced reason tells the delegate that nobody was asked. The modal window's quit passes
    // userApproved instead, so the two must not be swapped.
    void quitForced() override { m_c.m_delegate->quit(AppQuitReason::forced); }

private:
    TrayComposition &m_c;
};

// Only takes its share of the sign-on coordinator. The other parts are made in create(), because
// they need the application delegate, which is not known here.
TrayComposition::TrayComposition(std::shared_ptr<ZQSSOReLoginCoordinator> ssoReLoginCoordinator,
                                 QObject *parent)
    : QObject(parent), m_sso(std::move(ssoReLoginCoordinator))
{
}

TrayComposition::~TrayComposition()
{
    // The services outlive this object only as shared references; cut their ways back in.
    ServiceLayer::shared().setAppRouter(nullptr);
    // The refresher set in connectServiceLayer() captures this object, so an empty function takes
    // its place before the windows it would call are gone.
    ServiceLayer::shared().setSwgStatusWindowsRefresher({});
    ServiceLayer::shared().setMenuService(nullptr);
    // The notifier was given plain pointers to the menu service and to the hooks object. The hooks
    // object was registered twice, as windows and as daemon link, so both registrations have to be
    // cleared along with the menu service.
    QAUINotifier::shared().setMenuService(nullptr);
    QAUINotifier::shared().setWindows(nullptr);
    QAUINotifier::shared().setDaemonLink(nullptr);
    if (m_authService)
        m_authService->setDelegate(nullptr);
    // The windows go first: closing a visible one redraws it from the services below.
    m_navigator.reset();
}

// The order of the steps carries the dependencies. The delegate comes first because the router and
// the menus take its scheduler at once, the bridge next because the router shares it, and the
// menus before the window environment, which stores the menu service's pointer. The delegate is
// kept by address and has to outlive this object.
std::shared_ptr<AppNavigatorUIProtocol> TrayComposition::create(AppDelegate &delegate)
{
    m_delegate = &delegate;
    m_bridge = std::make_shared<Bridge>(*this);
    m_resetActions = std::make_shared<ApplicationResetAgentActions>();
    makeDaemonState();
    makeRouterAndMenus();
    // A local set of settings and screen factories that the add... steps below fill in by
    // reference. It is moved into the window router further down, so a factory added after that
    // move would never reach the router.
    appnav::AppNavigatorEnvironment env = navigatorEnvironment();
    addSignInWindow(env);
    addMainWindow(env);
    // Has to run before the window router is made: the home and settings factories copy the
    // function stored here when they run, and a copy taken too early would be empty.
    makeUpdateWindow();
    addHomeTabs(env);
    addSupportAndTenantAwarenessWindow(env);
    addSettingsWindow(env);
    addModalWindow(env);
    addQuickAccessAndOnboarding(env);
    // The router makes every screen now: the home tab's parts connect to the model and the
    // connection events before the application's handlers below.
    m_navigator = std::make_unique<appnav::AppNavigatorUI>(std::move(env));
    // Holds the window router by reference, so it is made only once that exists. While the
    // router's constructor was still running, the member was null, and factories and callbacks
    // that looked it up then got null.
    m_startupNavigator = std::make_shared<StartupNavigatorAdapter>(*m_navigator);
    // The service comes after the window router, so the screens made above had to cope without it:
    // their state functions test for a missing service on every call.
    makeAuthService(delegate);
    makeDaemonEventHandlers();
    connectServiceLayer();
    makeRecoveryDriver();
    // The status item enters the tray with the Dock menu as its context menu.
    m_tray->attachContextMenu();
    // Shown as the last step, when the handlers behind the icon and its menu are in place, so a
    // first click finds everything made.
    if (auto *item = dynamic_cast<StatusItemController *>(m_tray->statusItemController()))
        item->show();
    return m_startupNavigator;
}

// The model and the connection events are made before anything else that follows the daemon,
// because later steps pass them on by reference. Screens hold those references, which is one more
// reason why the destructor drops the windows before the other members.
void TrayComposition::makeDaemonState()
{
    // The tray icon follows the daemon's connection state from the first state frame, windows or not.
    m_model = std::make_unique<DaemonModel>(daemonlink::DaemonLinkHub::shared());
    // The link's connection events; their receivers run in the order they connect.
    m_connectionEvents = std::make_unique<ConnectionEvents>();
    // The user's disconnect shows everywhere at once, until the daemon reports its state.
    m_model->followUserDisconnects(*m_connectionEvents);
}

void TrayComposition::makeRouterAndMenus()
{
    // The function for the authentication service captures this plain pointer. It stays valid in
    // the router because the router's own environment also holds a share of the bridge.
    Bridge *b = m_bridge.get();
    // Router operations.
    AppRouter::Environment routerEnvironment;
    routerEnvironment.link = RouterDaemonLink::kestrova();
    routerEnvironment.services = m_bridge;
    // Looked up at each call, since the window router does not exist yet. Callers get null until
    // create() has made it and again after the destructor has reset it.
    routerEnvironment.navigator = [this]() -> appnav::AppNavigatorUIProtocol * { return m_navigator.get(); };
    routerEnvironment.authService = [b]() -> RouterAuthService * { return b; };
    // The menu service is made a few lines below, after the router, so the function goes through
    // the member and cannot take the pointer here.
    routerEnvironment.setupMenuBarMenu = [this] {
        logweave::uiLogger().info(QStringLiteral("setupMenuBarMenu()"));
        m_tray->onLoggedIn();
    };
    routerEnvironment.quit = [this](AppQuitReason reason) { m_delegate->quit(reason); };
    // Passed as an address and not shared, so the delegate's scheduler has to last as long as the
    // router does.
    routerEnvironment.scheduler = &m_delegate->scheduler();
    m_router = std::make_unique<AppRouter>(std::move(routerEnvironment));
    // Only now, because makeMenuService() dereferences the router to build the menus' own view of
    // it.
    m_tray = makeMenuService();
}

// Gives the window router its questions as functions and not as values, so every answer is the
// state at the moment of asking: a sign-in after the launch changes what isLoggedIn returns
// without anything being set again. The menu service and the scheduler are fixed pointers instead
// and have to exist already.
appnav::AppNavigatorEnvironment TrayComposition::navigatorEnvironment()
{
    Bridge *b = m_bridge.get();
    appnav::AppNavigatorEnvironment env;
    // The window router, with the sign-in screen as the sign-in window's content.
    env.appDelegate = [b]() -> appnav::NavigatorAppDelegate * { return b; };
    env.menuService = m_tray.get();
    // What the router puts off (the panel after the welcome pages, the sign-in window after the
    // launch) goes through the application's scheduler, as the delegate's own steps do.
    env.scheduler = &m_delegate->scheduler();
    env.ssoReLoginCoordinator = b;
    env.isLoggedIn = [this] { return m_model->isLoggedIn(); };
    env.shouldLaunchFastLogin = [] { return KestrovaXPC::shouldLaunchFastLogin(); };
    env.doesFastLoginAvailable = [] { return KestrovaXPC::doesFastLoginAvailable(); };
    env.isSSOEnabled = [] { return KestrovaXPC::ssoFeatureData().isSSOEnabled; };
    // Only the needed state counts as active. Any other state of the coordinator lets the windows
    // behave as usual.
    env.isAppManagementRecoveryActive = [] {
        return Kestrova::appManagementRecoveryCoordinator().state() == AppManagementRecoveryState::needed;
    };
    env.isAppInUserAgentMode = [] { return ServiceLayer::sharedAppModel().isAppInUserAgentMode(); };
    env.setAppInUserAgentMode = [](bool value) {
        ServiceLayer::sharedAppModel().setIsAppInUserAgentMode(value);
    };
    env.autoReconnectInProgress = [] { return ServiceLayer::sharedAppModel().autoReconnectInProgress(); };
    env.shouldShowOnBoardingWindow = [] { return SettingsUserDefaults::shouldShowOnBoardingWindow(); };
    env.storeWelcomePageSeen = [] {
        // Written through at once: the pages are not offered again even if the process ends hard.
        SettingsUserDefaults::store().setBool(SettingsUserDefaults::showWelcomePage, false);
        // A failed write is logged and nothing more: the welcome pages still end for the user, and
        // only the guarantee across a hard end is lost.
        if (!SettingsUserDefaults::store().synchronize())
            logweave::uiLogger().warning(QStringLiteral("showWelcomePage could not be written to disk"));
    };
    env.didHandleNotificationResponse = [] { return QAUINotifier::didHandleNotificationResponse(); };
    env.setDidHandleNotificationResponse = [](bool value) {
        QAUINotifier::setDidHandleNotificationResponse(value);
    };
    env.removeAllDeliveredNotifications = [] { QAUINotifier::removeAllNativeNotifications(); };
    // The window router's links go through the web-only check as well, so an address with another
    // scheme is logged and not opened.
    env.openUrl = openWebAddress;
    return env;
}

void TrayComposition::addSignInWindow(appnav::AppNavigatorEnvironment &env)
{
    // Copied into the factory below, because this local is gone by the time the factory runs. It
    // carries the router's pointer, so makeRouterAndMenus() has to come first.
    const ViewContext viewContext{linguaset::Localizer::shared(), m_router.get()};
    env.makeAuthWelcomeController = [this, viewContext]() -> std::unique_ptr<appnav::SignInScreen> {
        ::AuthWelcomeController::Environment screen;
        // No value means that the service does not exist yet, which differs from a service that
        // reports some state. The screen is made inside the window router's constructor, ahead of
        // makeAuthService(), so it can meet this case.
        screen.state = [this]() -> std::optional<AuthentificationEntityState> {
            if (!m_authService)
                return std::nullopt;
            return m_authService->authentificationEntityState();
        };
        // True for one stored value only, reconnectAfterTermination. It is read at each call, so a
        // later change of the stored state is seen.
        screen.reconnectPending = [] {
            return SettingsUserDefaults::initialAuthentificationEntityState() ==
                   InitialAuthentificationEntityState::reconnectAfterTermination;
        };
        screen.notifier = UserNotificationPosting::notifier();
        // Goes through beginBrowserSignIn() and not straight to startBrowserSignIn(), so the check
        // for an unavailable sign-in page applies here as it does to the tenant-awareness window,
        // the quick-access panel and the notifier's action.
        screen.startBrowserSignIn = [this] { beginBrowserSignIn(); };
        screen.sendAnalytics = [](const AnalyticsEvent &event) { KestrovaXPC::sendAnalytics(event); };
        screen.signUpAddress = [] { return KestrovaXPC::appConfig().signUpURL; };
        screen.resetSSOReLogin = [this] { m_navigator->resetSSOReLogin(); };
        screen.openExternalLink = [this](const QUrl &url) { m_navigator->openExternalLink(url); };
        // The address the screen passes is ignored, since the recovery driver knows which settings
        // to open. The driver is made last in create(); until then the button does nothing.
        screen.openSystemSettings = [this](const QUrl &) {
            if (m_recoveryDriver)
                m_recoveryDriver->openSettings();
        };
        return std::make_unique<appnav::SignInWindowContent>(std::move(screen), viewContext);
    };
}

void TrayComposition::addMainWindow(appnav::AppNavigatorEnvironment &env)
{
    // The main window: controllers made with the router, widgets built when first shown.
    m_mainWindowActions =
        std::make_unique<KestrovaMainWindowActions>([](std::function<void(const QString &)> handler) {
            // Adapts the two signatures: the service layer reports a whole address record, the
            // window's actions want only the address text. The handler is moved into the inner
            // function so that it is still there however late the answer comes.
            ServiceLayer::shared().refreshUserIPAddress(
                [handler = std::move(handler)](const ZQPublicIPInfo &info) { handler(info.ipAddress); });
        });
    // Gets a function and not a pointer because the window router is made later and needs this
    // routing object for its own screens.
    m_mainWindowRouting = std::make_unique<NavigatorMainWindowRouting>(
        [this]() -> appnav::AppNavigatorUIProtocol * { return m_navigator.get(); });
    // Locations tab.
    m_mainWindowRouting->setNetworkSelector(
        [this](const ZQNetworkItem &network) { m_router->selectNetwork(network); });
    // The factory returns the window router's interface type but makes the global class of the
    // same purpose. The screen keeps working on this object's model, actions and routing, which
    // therefore have to outlive the windows.
    env.makeLocationsSubController = [this]() -> std::unique_ptr<appnav::LocationsTabScreen> {
        return std::make_unique<::LocationsSubController>(*m_model, *m_mainWindowActions,
                                                          *m_mainWindowRouting, Scheduler::main(),
                                                          linguaset::Localizer::shared());
    };
    env.makeGeneralViewController = [this]() -> std::unique_ptr<appnav::MainWindowScreen> {
        return std::make_unique<::GeneralViewController>(*m_model, *m_mainWindowActions, *m_mainWindowRouting,
                                                         Scheduler::main(), linguaset::Localizer::shared());
    };
}

// Makes one function that opens the update window and stores it for the home tab and the settings
// page. Both get copies of it, yet they share a single window: opened from the home tab and then
// asked for from the settings, the same window comes to the front.
void TrayComposition::makeUpdateWindow()
{
    // Over a window of the application (the home tab's, the settings page's).
    auto updateLink =
        std::make_shared<UpdateWindowLink>([this]() -> AppRouterProtocol * { return m_router.get(); });
    // Shared between all copies of the function, so they look at one slot. The QPointer turns null
    // by itself when the window is deleted, which is how the next call knows that it has to make a
    // new one. A plain pointer would keep pointing at the closed window.
    auto updateWindow = std::make_shared<QPointer<AutoUpdateViewController>>();
    m_presentUpdateWindow = [updateLink, updateWindow](QWidget *over) {
        if (!*updateWindow) {
            // The parent is the top-level window of whoever asked first, or none when no widget is
            // given. It stays the parent until the window is closed, even if another page asks in
            // between. The window takes the update link by reference, and the link lives on
            // through the capture.
            auto *sheet = new AutoUpdateViewController(*updateLink, linguaset::Localizer::shared(),
                                                       Scheduler::main(), over ? over->window() : nullptr);
            // Closing deletes the window and so empties the slot. Without this attribute a closed
            // window would stay in memory and be shown again with its old content.
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            *updateWindow = sheet;
        }
        (*updateWindow)->show();
        (*updateWindow)->raise();
        (*updateWindow)->activateWindow();
        // True in every case, for a window just made as for one brought forward, so callers can
        // take it that the update window is on screen.
        return true;
    };
}

void TrayComposition::addHomeTabs(appnav::AppNavigatorEnvironment &env)
{
    // Home tab: made by the router's factory before the daemon-event handler connects, so its
    // parts are the first receivers of the model and the connection events. Its banners, the
    // forced-update display and the location choice.
    m_homeStatusLink = std::make_unique<KestrovaHomeStatusLink>();
    env.makeMainSubController = [this]() -> std::unique_ptr<appnav::HomeTabScreen> {
        auto home = std::make_unique<::MainSubController>(
            *m_model, *m_connectionEvents, *m_mainWindowActions, *m_mainWindowRouting, Scheduler::main(),
            Clock::system(), NotificationCenter::defaultCenter(), linguaset::Localizer::shared(),
            *m_homeStatusLink);
        // Each entry is a function, so the banners see the update state, the policy and the
        // sign-in as they are when asked, not as they were when the tab was made.
        HomeBannerEnvironment banners;
        banners.isUpdateAvailable = [] { return KestrovaXPC::isUpdateAvailable(); };
        banners.isSilentUpdateAvailable = [] { return KestrovaXPC::isSilentUpdateAvailable(); };
        banners.latestAppVersion = [] { return ServiceLayer::sharedAppModel().latestAppVersion(); };
        banners.appVersion = [] { return ServiceLayer::sharedAppModel().appVersion; };
        banners.appBuildNumber = [] { return ServiceLayer::sharedAppModel().appBuildNumber; };
        banners.isLoggedIn = [this] { return m_model->isLoggedIn(); };
        banners.isFullUIWindowShown = [] { return appnav::FullUIBaseWindowController::isFullUIWindowShown; };
        banners.isPublicLocationsAllowed = [] {
            return ServiceLayer::sharedAppModel().isPublicLocationsAllowed();
        };
        banners.hasStandaloneTrustedNetworkPolicy = [] {
            return ServiceLayer::shared().standaloneTrustedNetworkController().hasApplicablePolicy();
        };
        banners.isStandaloneTrustedNetworkPauseAnnounced = [] {
            return ServiceLayer::shared().standaloneTrustedNetworkController().isPauseAnnounced();
        };
        // Reads the same stored key that clearSilentSuccessMessage below sets to false. The two
        // have to stay on one key, or the message would come back after being cleared.
        banners.showSilentSuccessMessage = [] {
            return SettingsUserDefaults::store().boolValue(
                QString(SettingsUserDefaults::showSilentSuccessMessage));
        };
        banners.clearSilentSuccessMessage = [] {
            SettingsUserDefaults::store().setBool(QString(SettingsUserDefaults::showSilentSuccessMessage),
                                                  false);
        };
        banners.showUserNotification = notify;
        banners.menusShowUpgrade = [this] {
            if (m_tray)
                m_tray->setUpgradeState();
        };
        banners.menusShowDisconnected = [this] {
            if (m_tray)
                m_tray->setDisconnectedState();
        };
        banners.menusUpdateSelectedNetwork = [this] {
            if (m_tray)
                m_tray->updateSelectedNetwork();
        };
        // A copy of the stored function, taken when the factory runs. That is early enough only
        // because create() calls makeUpdateWindow() before it makes the window router.
        banners.presentUpdateWindow = m_presentUpdateWindow;
        banners.openHelpAddress = [] {
            // Strict parsing and the host test drop an unusable setting quietly: an empty text is
            // not valid, and "guide/index.html" parses but has no host, so neither opens anything.
            // What passes still has to be a web address for openWebAddress().
            const QUrl help(KestrovaXPC::appConfig().userGuideURL, QUrl::StrictMode);
            if (help.isValid() && !help.host().isEmpty())
                openWebAddress(help);
        };
        // Set after the tab is constructed and before it is handed over, so the tab's constructor
        // cannot use the banners, but the window router never sees a tab without them.
        home->setBannerEnvironment(std::move(banners));
        return home;
    };
    // Tenant-awareness home tab.
    env.makeTenantAwarenessHomeSubController =
        [this]() -> std::unique_ptr<appnav::TenantAwarenessHomeScreen> {
        return std::make_unique<::TenantAwarenessHomeSubController>(
            *m_model,
            [] {
                return ServiceLayer::shared().standaloneTrustedNetworkController().isConnectedUnderPolicy();
            },
            linguaset::Localizer::shared());
    };
    env.makeStatisticsSubController = [this]() -> std::unique_ptr<appnav::StatisticsTabScreen> {
        // The page records into the same analytics object that the quick-access panel gets, so
        // both must be used while this object lives.
        auto page = std::make_unique<::StatisticsSubController>(
            std::make_shared<XPCStatisticsDataSource>(linguaset::Localizer::shared()), m_statisticsAnalytics,
            Scheduler::main(), linguaset::Localizer::shared());
        // The page is the connection's context, so Qt drops the connection when the page is
        // destroyed and the captured pointer is not used after that. The plain pointer is needed
        // because the owning one is moved out by the return.
        connect(m_model.get(), &DaemonModel::settingsChanged, page.get(),
                [raw = page.get()] { raw->settingsUpdated(); });
        return page;
    };
}

void TrayComposition::addSupportAndTenantAwarenessWindow(appnav::AppNavigatorEnvironment &env)
{
    // Support tab (main and tenant-awareness windows) and the tenant-awareness window.
    m_supportActions = std::make_unique<KestrovaSupportActions>();
    m_logsFolder = std::make_unique<LocalLogsFolder>();
    // Runs later than this method, inside the window router's constructor. The actions and the
    // logs folder made above go in by reference, while the reset actions are shared with the
    // quick-access panel.
    env.makeSupportSubController = [this]() -> std::unique_ptr<appnav::SupportTabScreen> {
        ::SupportSubController::Environment support;
        support.openExternalLink = [this](const QUrl &url) { m_navigator->openExternalLink(url); };
        support.openSupportController = [this] { m_navigator->openSupportController(); };
        return std::make_unique<::SupportSubController>(
            *m_supportActions, *m_logsFolder, m_resetActions, std::move(support),
            NotificationCenter::defaultCenter(), Scheduler::main(), linguaset::Localizer::shared());
    };
    env.makeFullUITenantAwarenessViewController =
        [this]() -> std::unique_ptr<appnav::TenantAwarenessWindowScreen> {
        using TopTab = TenantAwarenessMenuBarModel::TopTab;
        ::FullUITenantAwarenessViewController::Environment window;
        // Without a service the window gets a default-constructed state, where the sign-in screen
        // gets no value at all: this function's result type has no room for "none".
        window.state = [this] {
            return m_authService ? m_authService->authentificationEntityState()
                                 : AuthentificationEntityState();
        };
        window.isPauseAnnounced = [] {
            return ServiceLayer::shared().standaloneTrustedNetworkController().isPauseAnnounced();
        };
        window.recentUserName = [] { return KestrovaXPC::recentUserName(); };
        window.appVersionText = [this] { return m_mainWindowActions->appVersionText(); };
        window.login = [this] { beginBrowserSignIn(); };
        window.resetSSOReLogin = [this] { m_navigator->resetSSOReLogin(); };
        // Does not end the process. It opens the quit question, and the termination controller
        // goes on from there.
        window.openQuitModal = [this] {
            m_navigator->openModalWindow(appnav::ModalViewControllerType::quit);
        };
        // The window borrows its pages from the window router and does not own them, so they are
        // the same objects the router hands out elsewhere. Null comes back while the router is
        // still being made, and the window has to accept that.
        window.tabController = [this](TopTab tab) -> appnav::ContentController * {
            if (!m_navigator)
                return nullptr;
            // There is no default case, so the compiler can point out a tab that is added later
            // but not handled. The return after the switch covers a value outside the listed ones.
            switch (tab) {
            case TopTab::home:
                return m_navigator->tenantAwarenessController();
            case TopTab::statistics:
                return m_navigator->statisticsSubController();
            case TopTab::support:
                return m_navigator->supportSubController();
            }
            return nullptr;
        };
        window.notifier = UserNotificationPosting::notifier();
        return std::make_unique<::FullUITenantAwarenessViewController>(
            std::move(window), *m_model, Scheduler::main(), linguaset::Localizer::shared());
    };
}

void TrayComposition::addSettingsWindow(appnav::AppNavigatorEnvironment &env)
{
    // Settings window: the page and its tabs, made together; the page finds its tabs among them.
    m_settingsActions = std::make_unique<KestrovaSettingsActions>(
        [] { return ServiceLayer::sharedAppModel().vpnSettingsChangingDisabled(); },
        [] { return ServiceLayer::shared().checkForNewVersion(); });
    // Makes the page and its three tabs in one go, because the page needs the tabs' pointers. The
    // tabs come first and the container last.
    env.makeSettingsControllers = [this]() -> appnav::SettingsControllers {
        appnav::SettingsControllers made;
        // General tab: "check for updates" opens the app-info popover or the update window.
        ::SettingsGeneralController::Environment generalTab;
        // The app-info popover is one of the modal window's faces, so it is opened through the
        // sign-out controller. If the window router or that controller does not exist, the request
        // is dropped.
        generalTab.presentAppInfo = [this] {
            if (m_navigator && m_navigator->qaUISignOutController())
                m_navigator->qaUISignOutController()->openModalWindow(
                    appnav::ModalViewControllerType::appInfoView);
        };
        generalTab.presentUpdateWindow = m_presentUpdateWindow;
        made.general = std::make_unique<::SettingsGeneralController>(
            *m_settingsActions, std::move(generalTab), Scheduler::main(), NotificationCenter::defaultCenter(),
            linguaset::Localizer::shared());
        made.network = std::make_unique<::SettingsNetworkController>(*m_settingsActions, Scheduler::main(),
                                                                     NotificationCenter::defaultCenter(),
                                                                     linguaset::Localizer::shared());
        made.protocol = std::make_unique<::SettingsProtocolController>(*m_settingsActions, Scheduler::main(),
                                                                       NotificationCenter::defaultCenter(),
                                                                       linguaset::Localizer::shared());
        // Plain pointers taken while the tabs already have their final addresses. Moving the
        // owners out with the result moves only ownership, so the pointers stay right as long as
        // the tabs live at least as long as the container.
        appnav::SettingsContainerSubController *general = made.general.get();
        appnav::SettingsContainerSubController *network = made.network.get();
        appnav::SettingsContainerSubController *protocol = made.protocol.get();
        // Maps a menu tab to its page, with the general tab as the fallback: network gives the
        // network page, protocols the protocol page, and general or an unlisted value the general
        // page. The container therefore never gets null.
        made.container = std::make_unique<::SettingsContainerController>(
            [general, network, protocol](SettingsMenuTab tab) -> appnav::SettingsContainerSubController * {
                switch (tab) {
                case SettingsMenuTab::network:
                    return network;
                case SettingsMenuTab::protocols:
                    return protocol;
                case SettingsMenuTab::general:
                    break;
                }
                return general;
            },
            linguaset::Localizer::shared());
        return made;
    };
}

void TrayComposition::addModalWindow(appnav::AppNavigatorEnvironment &env)
{
    // Quit, sign-out and uninstall: the modal window over the daemon's termination road.
    m_terminationLink = std::make_unique<KestrovaServiceTerminationLink>();
    ServiceTerminationController::Actions terminationActions;
    // Called once the termination controller lets the quit go ahead, so the delegate is told that
    // the user approved it.
    terminationActions.quit = [this] { m_delegate->quit(AppQuitReason::userApproved); };
    terminationActions.signOut = [this] {
        if (m_authService)
            m_authService->performLogout(UILogoutReason::userInitiated);
    };
    m_termination =
        std::make_unique<ServiceTerminationController>(*m_terminationLink, std::move(terminationActions));
    // The window works on the one termination controller made above, so a quit started from the
    // tray menu and one started from a window follow the same road.
    env.makeQAUISignOutController = [this]() -> std::unique_ptr<appnav::QAUISignOutController> {
        return std::make_unique<SignOutWindowController>(*m_termination, linguaset::Localizer::shared(),
                                                         Scheduler::main());
    };
}

void TrayComposition::addQuickAccessAndOnboarding(appnav::AppNavigatorEnvironment &env)
{
    const ViewContext viewContext{linguaset::Localizer::shared(), m_router.get()};
    // Onboarding: the pages end through the router, which stores that they were seen.
    env.makeOnBoardingPageController = [this, viewContext]() -> std::unique_ptr<appnav::ContentController> {
        OnBoardingPageControllerN::Environment pages;
        pages.skipOnBoardingScreen = [this] { m_navigator->skipOnBoardingScreen(); };
        return std::make_unique<appnav::OnBoardingWindowContent>(std::move(pages), Scheduler::main(),
                                                                 viewContext);
    };
    // Quick-access window: the panel under the tray icon, fed by the daemon model and the menu service.
    m_quickAccessActions = std::make_unique<KestrovaQAUISectionActions>(
        [this](QObject *sender) { m_router->connectTap(QVariant::fromValue(sender)); });
    // When it runs, this factory copies the pointers of both action objects into the panel's
    // context. The signed-out actions are created only at the end of this method, which works
    // because the window router calls the factory later.
    env.makeQAUIMenuWindowController = [this]() -> std::unique_ptr<appnav::QuickAccessWindowScreen> {
        ::QAUIMenuWindowController::Environment quickAccess;
        quickAccess.openFullApplication = [this] { m_navigator->changeAppMode(AppMode::fullApplication); };
        quickAccess.analytics = &m_statisticsAnalytics;
        quickAccess.navigator = [this]() -> appnav::AppNavigatorUIProtocol * { return m_navigator.get(); };
        quickAccess.trayStrip = &traystrip::stripFor;
        auto window = std::make_unique<::QAUIMenuWindowController>(
            QAUISectionContext{*m_model, *m_tray, linguaset::Localizer::shared(), Scheduler::main(),
                               Clock::system(), m_quickAccessActions.get(),
                               m_quickAccessLoggedOutActions.get(), m_resetActions,
                               &NotificationCenter::defaultCenter(), m_connectionEvents.get()},
            std::move(quickAccess));
        // Tells the menu service which panel it has. The status item asks the menu service for the
        // panel on a click, so without this line the icon would have none to open.
        m_tray->setQuickAccessMenu(window.get());
        // The panel is the receiver, so the connection ends with it.
        connect(m_tray.get(), &MenuService::trustedNetworkStatusChanged, window.get(),
                &::QAUIMenuWindowController::trustedNetworkStatusChanged);
        return window;
    };
    // Quick-access window, signed out: its sign-in is the browser sign-in, its recovery button
    // the recovery notice's action.
    KestrovaQAUILoggedOutActions::Environment loggedOut;
    loggedOut.resetSSOReLogin = [this] { m_navigator->resetSSOReLogin(); };
    loggedOut.login = [this] { beginBrowserSignIn(); };
    loggedOut.openAppManagementSettings = [this] {
        if (m_recoveryDriver)
            m_recoveryDriver->openSettings();
    };
    loggedOut.openFullApplication = [this] { m_navigator->changeAppMode(AppMode::fullApplication); };
    // Has to be in place before create() makes the window router. The panel takes the pointer
    // once, and an object set later would not reach it.
    m_quickAccessLoggedOutActions = std::make_unique<KestrovaQAUILoggedOutActions>(std::move(loggedOut));
}

void TrayComposition::makeAuthService(AppDelegate &delegate)
{
    Bridge *b = m_bridge.get();
    // The authentication UI service redraws the sign-in window through the router.
    AuthServiceUI::Environment authEnvironment;
    // Both ways out are functions, the window side through the bridge and the menu side through
    // the tray member, so the service holds no fixed pointer to either.
    authEnvironment.navigator = [b]() -> AuthServiceUINavigator * { return b; };
    authEnvironment.menu = [this]() -> AuthServiceUIMenu * { return m_tray.get(); };
    authEnvironment.serviceLayerAccountExpired = [] { ServiceLayer::shared().onAccountExpired(); };
    authEnvironment.installGuideAddress = GlobalConstants::installGuideAddress();
    // The state manager is dereferenced at once, so the delegate needs to have one before it calls
    // create().
    m_authService = AuthServiceUI::create(*delegate.stateManager(), std::move(authEnvironment));
    m_authService->setDelegate(m_bridge);

    // Callback URLs: only the browser sign-in this application started, by its state.
    PendingBrowserSignIn::shared().setStateRequired(true);
    // Held weakly, so the callback handler does not keep the service alive. If the service is gone
    // when a callback URL comes in, the handler sees a default-constructed state.
    std::weak_ptr<AuthServiceUI> weakAuth = m_authService;
    m_callbackURLHandler = std::make_unique<LoginCallbackURLHandler>(
        std::make_shared<KestrovaLoginCallbackDaemonLink>(), [weakAuth] {
            const auto auth = weakAuth.lock();
            return auth ? auth->authentificationEntityState() : AuthentificationEntityState();
        });
}

void TrayComposition::makeDaemonEventHandlers()
{
    Bridge *b = m_bridge.get();
    // The daemon's events for the application delegate.
    DaemonEventHandler::Environment events;
    events.link = RouterDaemonLink::kestrova();
    events.navigator = [this]() -> appnav::AppNavigatorUIProtocol * { return m_navigator.get(); };
    // A fixed pointer is enough here because the router was made earlier in create(); the window
    // router beside it is looked up at each call.
    events.router = m_router.get();
    events.services = [b]() -> RouterServices * { return b; };
    events.authService = [b]() -> RouterAuthService * { return b; };
    // The daemon's reason is a 64-bit number and the adapter takes an int, so it is narrowed here.
    // Without a state adapter the timeout goes no further.
    events.stateAdapterSessionTimeout = [this](qint64 reason) {
        if (const auto adapter = m_delegate->stateAdapter())
            adapter->onSessionTimeout(int(reason));
    };
    // The coordinator came from outside and may be shared there. The weak reference keeps this
    // handler from extending its life, and a pending sign-on is simply not resumed once it is
    // gone.
    std::weak_ptr<ZQSSOReLoginCoordinator> weakSSO = m_sso;
    events.resumeReLoginIfPending = [weakSSO] {
        if (const auto sso = weakSSO.lock())
            sso->resumeReLoginIfPending();
    };
    events.text = [](int key) { return linguaset::Localizer::shared().text(key); };
    events.notify = notify;
    m_daemonEvents = std::make_shared<DaemonEventHandler>(std::move(events));
    // Its connectivity reactions come after the home tab's, which connected when it was made.
    DaemonEventHandler *handler = m_daemonEvents.get();
    ConnectionEvents *connection = m_connectionEvents.get();
    // Qt calls the receivers of a signal in the order they connected. Moving these connections
    // ahead of the window router's creation would let the handler react before the home tab has
    // taken in the change.
    connect(connection, &ConnectionEvents::connectionReachable, this,
            [handler] { handler->onConnectionReachable(); });
    connect(connection, &ConnectionEvents::connectionUnreachable, this,
            [handler] { handler->onConnectionUnReachable(); });
    connect(connection, &ConnectionEvents::latencyMeasured, this,
            [handler](const QString &result, qint64 protocol) {
                handler->onVPNLatencyMeasurementResultReceived(result, protocol);
            });
    connect(connection, &ConnectionEvents::unsecuredNetworkConnected, this,
            [handler](bool skip) { handler->onUnsecuredNetworkConnected(skip); });

    RemoteUIEventHandler::Environment remote;
    remote.link = RouterDaemonLink::kestrova();
    remote.navigator = [this]() -> appnav::AppNavigatorUIProtocol * { return m_navigator.get(); };
    remote.authService = [b]() -> RouterAuthService * { return b; };
    // The composer takes over the presenter, so nothing else here has to keep it.
    remote.composer =
        std::make_shared<SecurityEngineUIComposer>(std::make_unique<SecurityEngineUIPresenter>());
    remote.text = [](int key) { return linguaset::Localizer::shared().text(key); };
    remote.notify = notify;
    // A missing level is passed on as it is; the gate, not this function, decides what no level
    // means.
    remote.setMinimumSeverity = [](const std::optional<QString> &level) {
        logweave::logLevelGate().setMinimumSeverity(level);
    };
    remote.clearNotifications = [] { QAUINotifier::clearAllNotifications(); };
    m_remoteUI = std::make_shared<RemoteUIEventHandler>(std::move(remote));
}

void TrayComposition::connectServiceLayer()
{
    Bridge *b = m_bridge.get();
    // The service layer's long-lived services and its ways back to the delegate and the windows.
    ServiceLayer &services = ServiceLayer::shared();
    services.setAppRouter(b);
    // A shared pointer that shares nothing: it is built on an empty owner, so it gives out the
    // tray's address but never deletes the tray, which the member owns. Its use count is 0, and a
    // weak pointer made from it would count as expired at once. Because it does not keep the menu
    // service alive, the destructor has to clear it.
    services.setMenuService(std::shared_ptr<ServiceLayerMenuService>(std::shared_ptr<void>(), m_tray.get()));
    // Idle sign-out goes through the authentication UI service, as a user's sign-out does.
    std::weak_ptr<AuthServiceUI> weakAuth = m_authService;
    // A factory, so the idle sign-out service is made when the service layer asks for it. Neither
    // it nor the logout service inside holds the authentication UI service; once that is gone, the
    // lookup gives null.
    services.setIdleSignoutServiceFactory([weakAuth] {
        return IdleSignoutService::create(
            nullptr, std::make_shared<SystemLogoutService>(
                         [weakAuth]() -> AuthServiceUIProtocol * { return weakAuth.lock().get(); }));
    });
    // The policy's status reaches both home tabs.
    services.setSwgStatusWindowsRefresher([this] {
        // The same two calls in the same order as Bridge::onSwgStatusUpdated(), so both ways of
        // hearing of a status change redraw the tabs alike. A further tab that shows the status
        // has to be added in both places.
        m_navigator->mainSubController()->onSwgStatusUpdated();
        m_navigator->tenantAwarenessController()->onSwgStatusUpdated();
    });
    // The standalone trusted-network banner on the surface the user has.
    auto *trustedNetworkBanner = new TrustedNetworkBannerRouter(
        [this]() -> appnav::AppNavigatorUIProtocol * { return m_navigator.get(); },
        [this] { return m_model->isLoggedIn(); }, this);
    // One object goes in for both parameters. It is a child of this composition, so Qt deletes it
    // together with its parent.
    services.standaloneTrustedNetworkController().setUiDelegate(trustedNetworkBanner, trustedNetworkBanner);
    // The notifier's actions reach the windows and the daemon.
    TrayNotificationHooks::Environment hooks;
    hooks.navigator = [this] { return m_navigator.get(); };
    hooks.startBrowserSignIn = [this] { beginBrowserSignIn(); };
    // Addresses from notifications pass the same web-only check as the windows' links.
    hooks.openUrl = openWebAddress;
    hooks.routeToUpdate = [this] { m_router->routeToUpdate(); };
    m_notificationHooks = std::make_unique<TrayNotificationHooks>(std::move(hooks));
    QAUINotifier &notifier = QAUINotifier::shared();
    notifier.setMenuService(m_tray.get());
    // The hooks object plays two roles, windows and daemon link. The notifier gets plain pointers,
    // so the member has to live until the destructor has cleared both.
    notifier.setWindows(m_notificationHooks.get());
    notifier.setDaemonLink(m_notificationHooks.get());
}

void TrayComposition::makeRecoveryDriver()
{
    // App-management recovery.
    AppManagementRecoveryDriver::Environment recovery;
    // The driver hands itself over through this function, which is why it is held as a shared
    // pointer. Nothing is started here; that waits for willFinishLaunching().
    recovery.installDelegate = [](const std::shared_ptr<AppManagementRecoveryDelegate> &driver) {
        Kestrova::appManagementRecoveryCoordinator().setDelegate(driver);
    };
    recovery.notify = [](const QString &title, const QString &description) {
        QAUINotifier::showNotification(title, description, QAUINotificationCategory::appManagementBlocked);
    };
    recovery.setNeedsAttention = [this](bool value) { m_tray->setNeedsAttention(value); };
    recovery.showSignInRecoveryError = [this] {
        // The sign-in window's content is held under a general type. If it is not a sign-in
        // screen, the cast gives null and no error is shown there.
        if (auto *signIn = dynamic_cast<appnav::SignInScreen *>(
                m_navigator->authWindowController()->contentViewController()))
            signIn->showAppManagementRecoveryError();
    };
    recovery.showQuickAccessRecovery = [this] {
        m_navigator->generalQAUIWindowViewController()->showAppManagementRecovery();
    };
    recovery.helpAddress = [] { return KestrovaXPC::appConfig().userGuideURL; };
    recovery.openUrl = openWebAddress;
    recovery.openMainWindow = [this] { m_navigator->openMainWindow(); };
    m_recoveryDriver = std::make_shared<AppManagementRecoveryDriver>(std::move(recovery));
}

void TrayComposition::willFinishLaunching()
{
    // The driver is made at the end of create() and is not tested here, so this may only be called
    // afterwards.
    m_recoveryDriver->start();
}

// Passes the three connection notices on to the daemon-event handler and ignores their payloads.
// Call it after create(): the weak reference is taken once, and one taken before the handler
// exists would stay empty for good.
void TrayComposition::observeDaemonConnection()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    std::weak_ptr<DaemonEventHandler> weak = m_daemonEvents;
    center.addObserver(daemonConnectionRetrying, this, [weak](const QVariantMap &) {
        if (const auto handler = weak.lock())
            handler->handleDaemonConnectionRetrying();
    });
    center.addObserver(daemonConnectionFailed, this, [weak](const QVariantMap &) {
        if (const auto handler = weak.lock())
            handler->handleDaemonConnectionFailed();
    });
    center.addObserver(daemonConnectionSucceeded, this, [weak](const QVariantMap &) {
        if (const auto handler = weak.lock())
            handler->handleDaemonConnectionSucceeded();
    });
}

void TrayComposition::installDaemonDelegates()
{
    // From here on the daemon's events can reach the handlers, so create() has to be complete: the
    // handlers lead on to the router, the windows and the services without further setup. The same
    // daemon-event handler also gets the connection notices above.
    KestrovaXPC::setDataLoadingDelegate(m_daemonEvents);
    // One holder of the VPN-status and connectivity roles for the whole run.
    KestrovaXPC::setVpnStatusUpdatesDelegate(m_connectionEvents->vpnStatusDelegate());
    KestrovaXPC::setConnectivityDelegate(m_connectionEvents->connectivityDelegate());
    KestrovaXPC::setRemoteUI(m_remoteUI);
}

AuthServiceUIDaemonEvents *TrayComposition::authServiceUI()
{
    // Borrowed, not shared, and null before create() has made the service.
    return m_authService.get();
}

void TrayComposition::handleCallbackURL(const QString &url)
{
    // A callback URL that comes before create() has made the handler is dropped, not kept for
    // later.
    if (m_callbackURLHandler)
        m_callbackURLHandler->handleURLEvent(url);
}

// Builds the menu service with its questions, its actions and the factories of its two menus. The
// router has to exist already; the menu service itself is not yet in the member, so functions that
// need it read the member when they are called.
std::unique_ptr<MenuService> TrayComposition::makeMenuService()
{
    MenuService::Environment env;
    env.isAppInUserAgentMode = [] { return ServiceLayer::sharedAppModel().isAppInUserAgentMode(); };
    env.isAlwaysOnEnabled = [] { return KestrovaXPC::enableAlwaysON(); };
    // The menus follow the daemon's forced update in the model, as they follow its connection
    // state; a tap acts on what they show.
    env.isInForcedUpgradeState = [this] { return m_model->isForcedUpdateAvailable(); };
    env.shouldStartTenantAwarenessOnLaunch = [] { return KestrovaXPC::shouldStartTenantAwarenessOnLaunch(); };
    // The same model value as isInForcedUpgradeState above, so the two questions cannot disagree.
    env.isForcedUpdateAvailable = [this] { return m_model->isForcedUpdateAvailable(); };
    env.currentNetwork = [this] { return m_model->currentLocation(); };
    env.networks = [this] { return m_model->locations(); };
    env.setUseAutomaticNetwork = [](bool value) {
        ServiceLayer::sharedAppModel().setUseAutomaticNetwork(value);
    };
    env.sendAnalytics = [](const AnalyticsEvent &event) { KestrovaXPC::sendAnalytics(event); };
    env.refreshPublicIp = [] { KestrovaXPC::refreshPublicIpInfo(); };
    env.scheduler = &m_delegate->scheduler();
    // Owned by this object, while the environment takes only its pointer, so it has to live as
    // long as the menu service.
    m_menuRouter = std::make_unique<TrayMenuRouter>(*m_router);
    env.router = m_menuRouter.get();
    env.navigator = [this]() -> appnav::AppNavigatorUIProtocol * { return m_navigator.get(); };
    env.isQAUIWindowShown = [] { return appnav::QuickAccessWindowScreen::isQAUIWindowShown; };
    // Neither menu entry acts directly. Both open the modal window, true for quitting and false
    // for signing out.
    env.quit = [this] { endAsPolicyAllows(true); };
    env.signOut = [this] { endAsPolicyAllows(false); };
    env.makeStatusItemController = [this](MenuControllerDataSource *source,
                                          MenuControllerDelegate *delegate) {
        StatusItemController::Environment item;
        item.navigator = [this]() -> appnav::AppNavigatorUIProtocol * { return m_navigator.get(); };
        // No value until the authentication UI service is made, which lets the icon tell "not
        // known yet" from a signed-out state.
        item.stateEntity = [this]() -> std::optional<AuthentificationEntityState> {
            if (!m_authService)
                return std::nullopt;
            return m_authService->authentificationEntityState();
        };
        item.isAppInUserAgentMode = [] { return ServiceLayer::sharedAppModel().isAppInUserAgentMode(); };
        // Asked at each click. The menu service member is assigned only after this method returns
        // and the panel is registered later still, so neither pointer could be taken here.
        item.quickAccessMenu = [this] { return m_tray->quickAccessMenu(); };
        item.scheduler = &m_delegate->scheduler();
        return std::make_unique<StatusItemController>(source, delegate, std::move(item), *m_model);
    };
    // The status item is made first, so it is the first of the menus to follow the model.
    env.makeDockMenuController = [this](MenuControllerDataSource *source, MenuControllerDelegate *delegate) {
        return std::make_unique<DockMenuBarController>(
            source, delegate, *m_model, linguaset::Localizer::shared(), &NotificationCenter::defaultCenter());
    };
    return std::make_unique<MenuService>(std::move(env));
}

// Ends nothing by itself. It opens the question in the modal window, whose termination controller
// then calls the delegate's quit or the service's sign-out set up in addModalWindow().
void TrayComposition::endAsPolicyAllows(bool quit)
{
    m_navigator->openModalWindow(quit ? appnav::ModalViewControllerType::quit
                                      : appnav::ModalViewControllerType::signOut);
}

void TrayComposition::showBrowserOpenFailed(const QUrl &url)
{
    // The log says what failed but leaves out the address; only the banner receives it.
    logweave::uiLogger().warning(
        QStringLiteral("AppNavigatorUI: the browser could not be opened for the sign-in page"));
    if (SignInFailureBanners *window = signInWindowOnScreen())
        window->showBrowserOpenFailed(url);
}

::AuthWelcomeController *TrayComposition::signInWelcomeScreen() const
{
    // The window's content is a wrapper around the screen, so it is unwrapped here. Null comes
    // back without a window router and also when the content is of another kind, so callers have
    // to test the result.
    auto *content = m_navigator ? dynamic_cast<appnav::SignInWindowContent *>(
                                      m_navigator->authWindowController()->contentViewController())
                                : nullptr;
    return content ? content->screen() : nullptr;
}

SignInFailureBanners *TrayComposition::signInWindowOnScreen()
{
    // These banners belong to the signed-out windows. For a signed-in user nothing is opened and
    // the caller gets null, so a late failure does not bring a sign-in window up.
    if (!m_navigator || m_model->isLoggedIn())
        return nullptr;
    // The signed-out look the user has: the sign-in window or the tenant-awareness window.
    const bool tenantAwareness =
        m_navigator->authWindowAppearance() == appnav::AuthWindowAppearance::tenantAwareness;
    appnav::FullUIBaseWindowController *window = tenantAwareness
                                                     ? m_navigator->fullUITenantAwarenessWindowController()
                                                     : m_navigator->authWindowController();
    // Left where it stands when it is on screen.
    if (!window->isVisible())
        m_navigator->openAuthWindow(false);
    // The two looks differ in where the banners live: the tenant-awareness content shows them
    // itself, while the sign-in window's content is a wrapper and its inner screen shows them.
    if (tenantAwareness)
        return dynamic_cast<SignInFailureBanners *>(window->contentViewController());
    return signInWelcomeScreen();
}

void TrayComposition::beginBrowserSignIn()
{
    // The member holds the reason why the sign-in page cannot be received, and empty text means
    // there is none. With a reason set the browser is not opened at all, so no pending sign-in is
    // left waiting; the user sees a banner instead.
    if (m_signInPageUnavailable.isEmpty()) {
        startBrowserSignIn(m_authService);
        return;
    }
    logweave::uiLogger().warning(QStringLiteral("AppNavigatorUI: the sign-in page cannot be received: ") +
                                 m_signInPageUnavailable);
    if (SignInFailureBanners *window = signInWindowOnScreen())
        window->showSignInPageUnavailable();
}

// Presses the sign-in button for the user as soon as it can be seen, checking ten times a second.
// On a first start one tick brings the onboarding forward, a later one presses its login button,
// another opens the sign-in window if it is hidden, and the last presses the button there. There
// is no time limit; the timer runs until that press.
void TrayComposition::startSignInWhenShown()
{
    auto *timer = new QTimer(this);
    timer->setInterval(100);
    // Kept outside the function object because it has to last from tick to tick, and a value
    // captured by a non-mutable lambda could not be changed.
    auto passedOnBoarding = std::make_shared<bool>(false);
    connect(timer, &QTimer::timeout, this, [this, timer, passedOnBoarding] {
        if (!m_navigator)
            return;
        ::AuthWelcomeController *screen = signInWelcomeScreen();
        // A first start shows the onboarding: the user brings its window forward (in tray-only
        // mode it waits hidden) and logs in from its first page, which leads to the sign-in window.
        auto *onBoarding = dynamic_cast<appnav::OnBoardingWindowContent *>(
            m_navigator->onBoardingWindowController()->contentViewController());
        // The onboarding counts only while it is the current window and its view has been built;
        // before that there are no buttons to look at.
        if (onBoarding &&
            m_navigator->currentWindowController() == m_navigator->onBoardingWindowController() &&
            onBoarding->view()) {
            OnBoardingPageControllerN *pages = onBoarding->screen();
            if (!pages->isVisible()) {
                // One step per tick: the window is opened now, and the next tick looks again at
                // what became visible. If the user has moved to a page without a visible login
                // button, the ticks just wait.
                m_navigator->openLastClosedWindow(false);
            } else if (pages->loginButton()->isVisible()) {
                pages->loginButton()->click();
                *passedOnBoarding = true;
            }
            // While the onboarding is current, the sign-in screen is left alone.
            return;
        }
        // A hidden sign-in window is opened only after the onboarding login was pressed here. On a
        // start without onboarding the timer waits until something else shows the window.
        if (*passedOnBoarding && screen && !screen->isVisible()) {
            m_navigator->openLastClosedWindow(false);
            return;
        }
        if (!screen || !screen->isVisible() || !screen->signInButton()->isVisible())
            return;
        // Stopped before the click, so that a tick during whatever the click starts cannot press
        // the button a second time.
        timer->stop();
        // The timer is the sender of the signal now being handled, so it is deleted later from the
        // event loop and not on the spot.
        timer->deleteLater();
        screen->signInButton()->click();
    });
    timer->start();
}
