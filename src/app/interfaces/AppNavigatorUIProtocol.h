#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"
#include "states/interfaces/AppMode.h"

class AppNavigatorStateRoutes;

// The window-router operations that start-up, quit and the lifecycle handlers call.
// Called on the main thread.
class AppNavigatorUIProtocol
{
public:
    virtual ~AppNavigatorUIProtocol() = default;

    virtual void changeAppMode(AppMode mode) = 0;
    virtual void setLoggedOutControllerMode(bool tenantAwarenessState) = 0;
    // The signed-in or the signed-out user interface.
    virtual void navigateToInitialUIOnLaunch() = 0;
    virtual void closeCurrentWindow() = 0;
    // Selects the exit tab of the main window's side menu (it opens the quit confirmation).
    virtual void selectExitTab() = 0;
    virtual void openLastClosedWindow(bool hasVisibleWindows) = 0;
    // The statistics page and the settings tabs hear of connection-state changes.
    virtual void statisticsConnectionStatusDidChange() = 0;
    virtual void settingsVpnStatusChanged() = 0;
    // The application became active or stopped being active: the home screen hears of it.
    virtual void applicationWillBecomeActive() {}
    virtual void applicationDidResignActive() {}
    // What the navigation observer drives; null when the router has no windows.
    virtual AppNavigatorStateRoutes *stateRoutes() = 0;
};
