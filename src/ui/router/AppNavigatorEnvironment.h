#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"
#include "states/entity/UILogoutReason.h"
#include "ui/router/SettingsControllers.h"

#include <QUrl>

#include <functional>
#include <memory>

class Scheduler;

namespace appnav {

class SignInScreen;
class ContentController;
class MainWindowScreen;
class LocationsTabScreen;
class HomeTabScreen;
class QuickAccessWindowScreen;
class QAUISignOutController;
class StatisticsTabScreen;
class SupportTabScreen;
class TenantAwarenessWindowScreen;
class TenantAwarenessHomeScreen;

// The application delegate as the window router reaches it. Main thread.
class NavigatorAppDelegate
{
public:
    virtual ~NavigatorAppDelegate() = default;

    // The sign-in screens show the passed device check.
    virtual void setAuthentificationEntityStateDpcCheckPassed() = 0;
    virtual void onApplicationDataUpdated() = 0;
    virtual void onConnectionStatusChanges(XQVPNConnectionState state) = 0;
    virtual void notifyAppModeChangeObservers() = 0;
    virtual void performLogout(UILogoutReason reason) = 0;
    virtual void updateUIForFastLoginIfNeeded() = 0;
    // Whether the delegate can change how the process presents itself; false skips the two below.
    virtual bool canChangeProcessType() const { return true; }
    // A full window with a taskbar entry, brought forward.
    virtual void makeAppForeground() = 0;
    // Tray only.
    virtual void makeAppBackground() = 0;
};

// The tray menu service as the router drives it. Main thread.
class NavigatorMenuService
{
public:
    virtual ~NavigatorMenuService() = default;
    virtual void openStatusBarWindow() = 0;
    virtual void onLoggedOut() = 0;
    virtual void onExtendedAuthSucceed() = 0;
    virtual void onAuthErrorRecieved() = 0;
};

// The single-sign-on re-login coordinator. Main thread.
class NavigatorSSOCoordinator
{
public:
    virtual ~NavigatorSSOCoordinator() = default;
    virtual bool isSSOAvailable() const = 0;
    virtual bool isAutoTriggerSuppressed() const = 0;
    virtual void triggerIfNeeded() = 0;
    virtual void recoverWithForcedRefresh(std::function<void()> onTerminalFailure) = 0;
    virtual void resetSSOReLogin() = 0;
};

// Everything else the router reads or writes, injected so tests can drive it.
struct AppNavigatorEnvironment
{
    // Null while there is no application delegate.
    std::function<NavigatorAppDelegate *()> appDelegate;
    NavigatorMenuService *menuService = nullptr;
    NavigatorSSOCoordinator *ssoReLoginCoordinator = nullptr;

    std::function<bool()> isLoggedIn;
    std::function<bool()> shouldLaunchFastLogin;
    std::function<bool()> doesFastLoginAvailable;
    std::function<bool()> isSSOEnabled;
    std::function<bool()> isAppManagementRecoveryActive;

    std::function<bool()> isAppInUserAgentMode;
    std::function<void(bool)> setAppInUserAgentMode;
    std::function<bool()> autoReconnectInProgress;

    std::function<bool()> shouldShowOnBoardingWindow;
    // Stores false under "showWelcomePage".
    std::function<void()> storeWelcomePageSeen;

    std::function<bool()> didHandleNotificationResponse;
    std::function<void(bool)> setDidHandleNotificationResponse;
    std::function<void()> removeAllDeliveredNotifications;

    std::function<void(const QUrl &)> openUrl;
    // Makes the home tab; a plain one when empty.
    std::function<std::unique_ptr<HomeTabScreen>()> makeMainSubController;
    // Makes the main window's content (side menu and tab pages); a plain one when empty.
    std::function<std::unique_ptr<MainWindowScreen>()> makeGeneralViewController;
    // Makes the statistics tab when first asked for; a stand-in without a view when empty.
    std::function<std::unique_ptr<StatisticsTabScreen>()> makeStatisticsSubController;
    // Makes the sign-in window's content; a stand-in without a view when empty.
    std::function<std::unique_ptr<SignInScreen>()> makeAuthWelcomeController;
    // Makes the modal window of quit, sign-out, uninstall and the trusted-network prompt; an empty
    // stand-in when empty.
    std::function<std::unique_ptr<QAUISignOutController>()> makeQAUISignOutController;
    // Onboarding window: makes its content (the onboarding pages); an empty window when empty.
    std::function<std::unique_ptr<ContentController>()> makeOnBoardingPageController;
    // Quick-access window: makes the window under the tray icon; the plain stand-in when empty.
    std::function<std::unique_ptr<QuickAccessWindowScreen>()> makeQAUIMenuWindowController;
    // Support tab (made when first asked for) and tenant-awareness window: stand-ins without a view
    // when empty.
    std::function<std::unique_ptr<SupportTabScreen>()> makeSupportSubController;
    std::function<std::unique_ptr<TenantAwarenessWindowScreen>()> makeFullUITenantAwarenessViewController;
    // Tenant-awareness home tab: makes the tab; a stand-in without a view when empty.
    std::function<std::unique_ptr<TenantAwarenessHomeScreen>()> makeTenantAwarenessHomeSubController;
    // Locations tab: makes the locations list; a stand-in without a view when empty.
    std::function<std::unique_ptr<LocationsTabScreen>()> makeLocationsSubController;
    // Settings window: makes the settings page and its three tabs when one of them is first asked
    // for. Required, and it must make all four: the router has no stand-ins for them.
    std::function<SettingsControllers()> makeSettingsControllers;
    Scheduler *scheduler = nullptr; // the main scheduler when null
};

} // namespace appnav
