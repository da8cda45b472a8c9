#pragma once

#include "app/interfaces/AppNavigatorUIProtocol.h"

// The window router of a process without windows (the command line; the tray until its window
// router takes the place): every step is logged and nothing is shown.
class WindowlessNavigator : public AppNavigatorUIProtocol
{
public:
    void changeAppMode(AppMode mode) override;
    void setLoggedOutControllerMode(bool tenantAwarenessState) override;
    void navigateToInitialUIOnLaunch() override;
    void closeCurrentWindow() override {}
    void selectExitTab() override;
    void openLastClosedWindow(bool hasVisibleWindows) override;
    void statisticsConnectionStatusDidChange() override {}
    void settingsVpnStatusChanged() override {}
    AppNavigatorStateRoutes *stateRoutes() override { return nullptr; }
};
