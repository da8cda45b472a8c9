#pragma once

#include "app/AppQuitReason.h"
#include "platform/localization/UILocalizableObserver.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "shared/Scheduler.h"
#include "states/interfaces/AppRouterSilentUpdate.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class AppDaemonLink;
class AppLaunchOptions;
class AppNavigatorUIProtocol;
class AppServiceLayer;
class AppUIComposition;
class DaemonStateAdapter;
class ExceptionHandler;
class GUIAppStateManager;
class LaunchAgentServiceProtocol;
class LocaleStorage;
class QuitController;
class SessionEventSource;
class UINavigationObserver;
class UserDefaults;
class ZQSSOReLoginCoordinatorProtocol;

// The application from construction to the first screen, and its reactions to the system's
// lifecycle: construction (A), before launch (B), launch (C) with the guarded main processing
// (D), and once the daemon link stands (E). Nothing of E runs before the link reports itself up.
class AppDelegate : public QObject, public AppRouterSilentUpdate, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    enum class Phase { constructed, urlHandlerReady, launched, waitingForDaemon, connected };
    Q_ENUM(Phase)

    struct Collaborators
    {
        std::shared_ptr<AppDaemonLink> link;
        std::shared_ptr<AppNavigatorUIProtocol> navigator;
        // The launch options and the start-up's command-line log lines.
        std::shared_ptr<AppLaunchOptions> launchOptions;
        std::shared_ptr<AppServiceLayer> serviceLayer;
        std::shared_ptr<LaunchAgentServiceProtocol> launchAgent;
        std::shared_ptr<ZQSSOReLoginCoordinatorProtocol> ssoReLoginCoordinator;
        // Sleep, wake and power-off; none: not followed.
        std::shared_ptr<SessionEventSource> session;
        ExceptionHandler *exceptionHandler = nullptr;               // default: the shared handler
        UserDefaults *defaults = nullptr;                           // default: the standard store
        LocaleStorage *localeStorage = nullptr;                     // default: the program-wide storage
        Scheduler *scheduler = nullptr;                             // default: the main scheduler
        std::function<QStringList()> preferredLanguages;            // default: the system's
        std::function<void(std::function<void()>)> runInBackground; // default: thread pool
        std::function<void(std::function<void()>)> postToMain;      // default: main queue
        std::function<void()> exitProcess;                          // default: exit(0)
        std::function<void()> setupNotifications;
        std::function<void()> clearNotifications;
        // Withdraws the desktop notifications only (delivered and pending).
        std::function<void()> removeNativeNotifications;
        // Hands the GUI-services endpoint to the daemon once the link stands.
        std::function<void()> setupGuiServicesEndpoint;
        // The full window's reopen rule; none: always true.
        std::function<bool()> shouldHandleReopen;
        // The tray's windows and sign-in services; none in a process without windows.
        std::shared_ptr<AppUIComposition> ui;
    };

    explicit AppDelegate(Collaborators collaborators, QObject *parent = nullptr);
    ~AppDelegate() override;

    Phase phase() const { return m_phase; }

    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    void mainProcessing();
    void onDaemonConnected();
    // The link stands again after a loss (a restarted daemon): what the start-up told the daemon
    // once per connection is told again, and the new snapshot goes through the state path.
    void onDaemonReconnected();
    // True when another instance runs and the process is ending.
    bool checkForConflictingInstances();
    void setupStateManagement();
    void onConnectionStatusChanges(XQVPNConnectionState state);
    void chooseUILanguage();

    // Router: quit and the silent update.
    void quit(AppQuitReason reason);
    void startSilentUpdate() override;
    // A termination request; systemQuit when the session ends (SIGTERM). True: the process ends.
    bool applicationShouldTerminate(bool systemQuit);

    // Another process handed over a login callback URL, or asked to be shown.
    void handleCallbackURL(const QString &url);
    // Another start asked to show the application: the reopen request.
    void activate();
    // Reopens the last closed window, then switches to the full window unless the rule says no.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    void applicationWillBecomeActive();
    void applicationDidResignActive();

    // The language changed: every notification shown in the old language is withdrawn.
    void updateLocale() override;

    QuitController &quitController() { return *m_quit; }
    std::shared_ptr<GUIAppStateManager> stateManager() const { return m_stateManager; }
    // Null until the daemon link stands.
    std::shared_ptr<DaemonStateAdapter> stateAdapter() const { return m_stateAdapter; }
    AppNavigatorUIProtocol *appNavigator() const { return m_c.navigator.get(); }
    // The scheduler every put-off step of the application goes through, the windows' and menus' too.
    Scheduler &scheduler() const { return *m_c.scheduler; }

    void onMachineIsGoingToShutdownOrReboot();
    void onAppIsAboutToEnterSleepMode();
    void onAppIsAboutToAwakeFromSleepMode();

Q_SIGNALS:
    void phaseChanged(AppDelegate::Phase phase);
    // The login callback URL; its checks are the URL handler's.
    void callbackURLReceived(const QString &url);

private:
    void enterPhase(Phase phase);
    // The requests a daemon forgets with its connection: locale, application path, GUI services.
    void registerPerConnectionRequests();
    void addWorkspaceObservers();
    void sendAnalytics(int type);

    Collaborators m_c;
    Phase m_phase = Phase::constructed;
    std::shared_ptr<GUIAppStateManager> m_stateManager;
    std::shared_ptr<DaemonStateAdapter> m_stateAdapter;
    std::shared_ptr<UINavigationObserver> m_uiNavigationObserver;
    QuitController *m_quit = nullptr;
    bool m_connectedOnce = false;
};
