#pragma once

#include "app/interfaces/AppNavigatorUIProtocol.h"

// The tray's window router until the composition's router takes its place: every step is logged
// and nothing is shown.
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
