// Navigation after launch, sign-in and sign-out, and the onboarding.
#include "ui/router/AppNavigatorUI.h"

#include "platform/logging/Logger.h"
#include "shared/StringExtensions.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace appnav {

// The login check is an optional callback: while it is unset the user counts as logged out and
// takes the onboarding or sign-in route. Exactly one of the two routes runs per call.
void AppNavigatorUI::navigateToInitialUIOnLaunch()
{
    logweave::uiLogger().debug(
        QStringLiteral("AppNavigatorUI: Show initial UI for user after UI app launch..."));
    const bool loggedIn = m_env.isLoggedIn && m_env.isLoggedIn();
    logweave::uiLogger().debug(QStringLiteral("AppNavigatorUI: User is logged in: ") + boolText(loggedIn));
    if (loggedIn)
        showLoggedInUI();
    else
        showLoggedOutUI();
}

// Tells the delegate first, then moves to the main window, and refreshes the home tab's status
// half a second later. Without a delegate no navigation happens here, but the delayed refresh is
// still scheduled.
void AppNavigatorUI::showLoggedInUI()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Show Logged In UI..."));
    if (NavigatorAppDelegate *delegate = appDelegate()) {
        delegate->setAuthentificationEntityStateDpcCheckPassed();
        delegate->onApplicationDataUpdated();
        navigateToMainWindowIfNeeded();
    } else {
        logweave::uiLogger().warning(QStringLiteral("AppNavigatorUI: AppDelegate not available"));
    }
    QPointer<AppNavigatorUI> self(this);
    after(500ms, [self] {
        // The guarded pointer turns null once the router is destroyed, so work that fires after
        // the 500 ms wait does not reach into a deleted object.
        if (!self) {
            logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: self equal nil"));
            return;
        }
        self->m_mainSubController->updateStatusViewUIOnLoaded();
    });
}

// Tries three outcomes in order: onboarding, which ends the method at once; fast login, which
// signals success to the menus and updates the delegate's UI; otherwise the plain sign-in window,
// brought on screen. The sign-in window is opened before the choice between the last two is made.
void AppNavigatorUI::showLoggedOutUI()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Show Logged Out UI..."));
    if (openOnBoardingWindowIfNeeded()) {
        logweave::uiLogger().info(
            QStringLiteral("AppNavigatorUI: Welcome screen showed, skip next processing"));
        return;
    }
    logweave::uiLogger().info(
        QStringLiteral("AppNavigatorUI: Skip showing welcome screen on launch and open auth screen"));
    openAuthWindow();
    const bool fastLogin = m_env.shouldLaunchFastLogin && m_env.shouldLaunchFastLogin();
    // Read after openAuthWindow() has returned, so the fast-login branch is taken only if the user
    // is still logged out at that point.
    const bool loggedIn = m_env.isLoggedIn && m_env.isLoggedIn();
    if (fastLogin && !loggedIn) {
        logweave::uiLogger().info(
            QStringLiteral("AppNavigatorUI: launch animation from AppDelegate after shouldLaunchFastLogin"));
        later([this] {
            if (m_env.menuService)
                m_env.menuService->onExtendedAuthSucceed();
            if (NavigatorAppDelegate *delegate = appDelegate())
                delegate->updateUIForFastLoginIfNeeded();
            else
                logweave::uiLogger().warning(QStringLiteral("AppNavigatorUI: AppDelegate not available"));
        });
        return;
    }
    logweave::uiLogger().info(
        QStringLiteral("AppNavigatorUI: stop animation from AppDelegate in shouldLaunchFastLogin"));
    QPointer<AppNavigatorUI> self(this);
    later([self] {
        if (!self) {
            logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: self equal nil"));
            return;
        }
        if (self->m_env.menuService)
            self->m_env.menuService->onAuthErrorRecieved();
        // Asked for when the deferred work runs rather than captured beforehand, so the window
        // shown is the one in effect at that moment.
        FullUIBaseWindowController *auth = self->effectiveAuthWindowController();
        // In the menu bar's mode the open above only ordered it out: it is centred here, as the
        // tray menu's sign-in centres it.
        if (!auth->isVisible())
            auth->centerOnScreen(0);
        auth->showWindow();
    });
}

// Returns true when onboarding was opened, and the caller must then not open the sign-in window as
// well. Active recovery wins over the onboarding check: with both callbacks answering true, the
// result is false and the second one is not even asked. An unset onboarding callback also means
// false.
bool AppNavigatorUI::openOnBoardingWindowIfNeeded()
{
    if (m_env.isAppManagementRecoveryActive && m_env.isAppManagementRecoveryActive()) {
        logweave::uiLogger().info(
            QStringLiteral("AppNavigatorUI: Skip OnBoarding — app management recovery is active"));
        return false;
    }
    const bool show = m_env.shouldShowOnBoardingWindow && m_env.shouldShowOnBoardingWindow();
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: OnBoarding should be presented, ") +
                              boolText(show));
    if (!show) {
        logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Skip showing OnBoarding screen on launch"));
        return false;
    }
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Show welcome screen on launch"));
    openOnBoardingWindow();
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Stop animation"));
    later([this] {
        if (m_env.menuService)
            m_env.menuService->onAuthErrorRecieved();
    });
    return true;
}

void AppNavigatorUI::openOnBoardingWindow()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Open On Boarding window"));
    // Done before the mode is looked at, so the quick-access window is on the onboarding pages in
    // both modes, and already so when the tray-only branch opens the status bar window 300 ms
    // later.
    m_generalQAUIWindowViewController->routeToOnBoardingController();
    if (isUserAgentMode()) {
        m_onBoardingWindowController->orderOut();
        QPointer<AppNavigatorUI> self(this);
        after(300ms, [self] {
            if (self && self->m_env.menuService)
                self->m_env.menuService->openStatusBarWindow();
        });
    } else {
        m_onBoardingWindowController->showWindow();
    }
    // Set in both modes: in tray-only mode this window becomes the current one although it has
    // just been ordered out, so being current does not imply being visible.
    m_currentWindowController = m_onBoardingWindowController.get();
}

// Records the welcome page as seen before any window changes, then replaces onboarding with
// sign-in. With single sign-on enabled, it leaves the window as openAuthWindow() left it.
void AppNavigatorUI::skipOnBoardingScreen()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Skip On Boarding screen"));
    if (m_env.storeWelcomePageSeen)
        m_env.storeWelcomePageSeen();
    closeOnBoardingWindow();
    openAuthWindow();
    if (m_env.isSSOEnabled && m_env.isSSOEnabled())
        return;
    // The sign-in window follows the pages in both modes; in the menu bar's mode the pages were in
    // the quick-access window, which gives way to it.
    FullUIBaseWindowController *auth = effectiveAuthWindowController();
    // A window already on screen stays where it is; going on would move it back to the centre.
    if (auth->isVisible())
        return;
    if (isUserAgentMode())
        hideQAUI();
    auth->centerOnScreen(0);
    auth->showWindow();
}

// Does nothing when the main window is already current, so repeated calls neither close the
// sign-in window nor reopen the main one.
void AppNavigatorUI::navigateToMainWindowIfNeeded()
{
    logweave::uiLogger().debug(QStringLiteral("AppNavigatorUI: Navigate to main window if needed..."));
    if (isGeneralWindowCurrent()) {
        logweave::uiLogger().info(
            QStringLiteral("AppNavigatorUI: Cancel navigation, already on general screen"));
        return;
    }
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Checks passed, navigate to main"));
    closeAuthWindow();
    openMainWindow();
}

// Clears what belongs to the session before sign-in appears: modals go first, the main window
// returns to its home tab, the home tab and the delegate are told of the disconnect, and delivered
// notifications are removed. Only then is the main window closed and the sign-in window opened.
void AppNavigatorUI::navigateOnLogout()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Navigate for logout..."));
    hideModalWindow();
    // The content controller may be null, in which case the modal and tab reset is skipped and the
    // rest of the logout goes on.
    if (MainWindowScreen *general = generalWindowContentController()) {
        general->dismissModalViewController();
        general->selectTab(MainWindowTabs::MenuBar::topTab(MainWindowTabs::TopTab::home));
    }
    m_mainSubController->onDisconnectedFromVPN(true, false);
    if (m_env.autoReconnectInProgress && m_env.autoReconnectInProgress())
        m_mainSubController->hideAlwaysOnReconnect();
    NavigatorAppDelegate *delegate = appDelegate();
    if (delegate)
        delegate->onConnectionStatusChanges(XQVPNConnectionState::disconnected);
    if (m_env.removeAllDeliveredNotifications)
        m_env.removeAllDeliveredNotifications();
    closeMainWindow();
    QPointer<AppNavigatorUI> self(this);
    later([self] {
        if (!self)
            return;
        if (self->m_env.menuService)
            self->m_env.menuService->onLoggedOut();
        self->m_mainSubController->hideErrorView();
    });
    later([this] {
        if (m_env.menuService)
            m_env.menuService->onAuthErrorRecieved();
    });
    openAuthWindow();
    after(1000ms, [this] {
        if (m_env.menuService)
            m_env.menuService->openStatusBarWindow();
    });
}

// Acts only while the main window is current; false means nothing was done. The sign-in window is
// not opened here: the logout is handed to the delegate.
bool AppNavigatorUI::navigateToLoginControllerIfNeeded()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Navigate to loginController if needed..."));
    if (!isGeneralWindowCurrent())
        return false;
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: GeneralWindow is active, perform logout..."));
    if (NavigatorAppDelegate *delegate = appDelegate())
        delegate->performLogout(UILogoutReason::userInitiated);
    return true;
}

} // namespace appnav
