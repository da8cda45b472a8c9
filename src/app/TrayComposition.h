#pragma once

#include "app/interfaces/AppUIComposition.h"
#include "states/XPCAnalyticsSender.h"

#include <QObject>

#include <functional>
#include <memory>

class AppDelegate;
class QWidget;
class AppManagementRecoveryDriver;
class AppRouter;
class AuthServiceUI;
class AuthWelcomeController;
class ConnectionEvents;
class DaemonModel;
class KestrovaMainWindowActions;
class KestrovaHomeStatusLink;
class NavigatorMainWindowRouting;
class QAUILoggedOutActions;
class QAUISectionActions;
class ResetAgentActions;
class SupportActions;
class LogsFolderAccess;
class ServiceTerminationController;
class SettingsActions;
class SignInFailureBanners;
class ServiceTerminationLink;
class DaemonEventHandler;
class LoginCallbackURLHandler;
class RemoteUIEventHandler;
class StartupNavigatorAdapter;
class MenuService;
class TrayMenuRouter;
class TrayNotificationHooks;
class ZQSSOReLoginCoordinator;
namespace appnav {
class AppNavigatorUI;
struct AppNavigatorEnvironment;
} // namespace appnav

// Builds the tray application's user interface around the application delegate: the window
// router with the sign-in window, the authentication UI service, the login callback URL handler,
// the router operations with their daemon-event and remote-UI handlers, the idle sign-out
// service, the app-management recovery driver and the tray icon, which follows the daemon model
// directly. Main thread.
class TrayComposition : public QObject, public AppUIComposition
{
    Q_OBJECT

public:
    explicit TrayComposition(std::shared_ptr<ZQSSOReLoginCoordinator> ssoReLoginCoordinator,
                             QObject *parent = nullptr);
    ~TrayComposition() override;

    std::shared_ptr<AppNavigatorUIProtocol> create(AppDelegate &delegate) override;
    void willFinishLaunching() override;
    void observeDaemonConnection() override;
    void installDaemonDelegates() override;
    AuthServiceUIDaemonEvents *authServiceUI() override;
    void handleCallbackURL(const QString &url) override;

    appnav::AppNavigatorUI *navigator() const { return m_navigator.get(); }
    AuthServiceUI *authService() const { return m_authService.get(); }
    MenuService *tray() const { return m_tray.get(); }
    // The daemon's state on the GUI thread, for the tray icon and the windows.
    DaemonModel *daemonModel() const { return m_model.get(); }
    // The link's connection events that are not state, on the GUI thread.
    ConnectionEvents *connectionEvents() const { return m_connectionEvents.get(); }
    // The application's reset, for the windows that host a reset button.
    std::shared_ptr<ResetAgentActions> resetAgentActions() const { return m_resetActions; }

    // The browser could not be opened for a page: the window the sign-in started from (the sign-in
    // window or the tenant-awareness window) shows its address.
    void showBrowserOpenFailed(const QUrl &url);
    // The daemon cannot hand this process the sign-in page (its listener could not be opened, for
    // the reason given): a sign-in shows what the user can do, in the window it started from,
    // instead of starting.
    void setSignInPageUnavailable(const QString &reason) { m_signInPageUnavailable = reason; }

    // Presses the sign-in button once the sign-in window first shows, after the onboarding's log-in
    // on a first start (end-to-end tests only).
    void startSignInWhenShown();

private:
    // A browser sign-in from any of the windows and notifications.
    void beginBrowserSignIn();
    // The sign-in window's welcome screen, once its content is built.
    ::AuthWelcomeController *signInWelcomeScreen() const;
    // The window of the signed-out look, brought on screen when it is not; none while signed in.
    SignInFailureBanners *signInWindowOnScreen();
    QString m_signInPageUnavailable;
    class Bridge;

    // Sign-out and quit from the tray open the modal window, which asks the daemon what the
    // organisation's policy wants and acts on its verdict.
    void endAsPolicyAllows(bool quit);
    // The wiring steps of create(), in their order.
    void makeDaemonState();
    void makeRouterAndMenus();
    appnav::AppNavigatorEnvironment navigatorEnvironment();
    void addSignInWindow(appnav::AppNavigatorEnvironment &env);
    void addMainWindow(appnav::AppNavigatorEnvironment &env);
    void makeUpdateWindow();
    void addHomeTabs(appnav::AppNavigatorEnvironment &env);
    void addSupportAndTenantAwarenessWindow(appnav::AppNavigatorEnvironment &env);
    void addSettingsWindow(appnav::AppNavigatorEnvironment &env);
    void addModalWindow(appnav::AppNavigatorEnvironment &env);
    void addQuickAccessAndOnboarding(appnav::AppNavigatorEnvironment &env);
    void makeAuthService(AppDelegate &delegate);
    void makeDaemonEventHandlers();
    void connectServiceLayer();
    void makeRecoveryDriver();
    // The tray's menus, fed by the daemon model and answering through the router.
    std::unique_ptr<MenuService> makeMenuService();

    std::shared_ptr<ZQSSOReLoginCoordinator> m_sso;
    AppDelegate *m_delegate = nullptr;
    std::shared_ptr<Bridge> m_bridge;
    std::unique_ptr<DaemonModel> m_model;
    std::unique_ptr<ConnectionEvents> m_connectionEvents;
    std::unique_ptr<KestrovaMainWindowActions> m_mainWindowActions;
    // Home tab: what its status callbacks read and ask.
    std::unique_ptr<KestrovaHomeStatusLink> m_homeStatusLink;
    XPCAnalyticsSender m_statisticsAnalytics;
    // Settings window: what its pages read and ask of the daemon.
    std::unique_ptr<SettingsActions> m_settingsActions;
    std::unique_ptr<NavigatorMainWindowRouting> m_mainWindowRouting;
    std::shared_ptr<ResetAgentActions> m_resetActions;
    // Opens the update window over a window of the application (made once, reused).
    std::function<bool(QWidget *over)> m_presentUpdateWindow;
    // Support tab and troubleshooting: the daemon's side and the logs folder.
    std::unique_ptr<SupportActions> m_supportActions;
    std::unique_ptr<LogsFolderAccess> m_logsFolder;
    // The termination road outlives the windows that show it.
    std::unique_ptr<ServiceTerminationLink> m_terminationLink;
    std::unique_ptr<ServiceTerminationController> m_termination;
    std::unique_ptr<TrayMenuRouter> m_menuRouter;
    std::unique_ptr<MenuService> m_tray;
    std::unique_ptr<AppRouter> m_router;
    std::unique_ptr<QAUISectionActions> m_quickAccessActions;
    // Quick-access window, signed out.
    std::unique_ptr<QAUILoggedOutActions> m_quickAccessLoggedOutActions;
    std::unique_ptr<appnav::AppNavigatorUI> m_navigator;
    std::shared_ptr<StartupNavigatorAdapter> m_startupNavigator;
    std::shared_ptr<AuthServiceUI> m_authService;
    std::unique_ptr<LoginCallbackURLHandler> m_callbackURLHandler;
    std::shared_ptr<DaemonEventHandler> m_daemonEvents;
    std::shared_ptr<RemoteUIEventHandler> m_remoteUI;
    std::shared_ptr<AppManagementRecoveryDriver> m_recoveryDriver;
    std::unique_ptr<TrayNotificationHooks> m_notificationHooks;
};
