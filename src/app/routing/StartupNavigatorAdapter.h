/*
 * Puts one object behind two interfaces, so that start-up code and the navigation observer share a
 * single path to the window router. A caller holding the first interface gets the second through
 * stateRoutes().
 */
#pragma once

#include "app/interfaces/AppNavigatorUIProtocol.h"
#include "states/interfaces/AppNavigatorStateRoutes.h"

namespace appnav {
// A different class from the global AppNavigatorUIProtocol that the adapter derives from; only the
// namespace tells them apart.
class AppNavigatorUIProtocol;
}

// Offers the window router through the narrow interfaces start-up and the navigation
// observer call. Main thread.
class StartupNavigatorAdapter : public ::AppNavigatorUIProtocol, public AppNavigatorStateRoutes
{
public:
    explicit StartupNavigatorAdapter(appnav::AppNavigatorUIProtocol &navigator);

    void changeAppMode(AppMode mode) override;
    void setLoggedOutControllerMode(bool tenantAwarenessState) override;
    void navigateToInitialUIOnLaunch() override;
    void closeCurrentWindow() override;
    void selectExitTab() override;
    void openLastClosedWindow(bool hasVisibleWindows) override;
    void statisticsConnectionStatusDidChange() override;
    void settingsVpnStatusChanged() override;
    void applicationWillBecomeActive() override;
    void applicationDidResignActive() override;
    // Returns this same object, so the pointer is valid only as long as the adapter lives.
    AppNavigatorStateRoutes *stateRoutes() override { return this; }

    void resetSSOReLogin() override;
    void recoverWithForcedRefresh(std::function<void()> onTerminalFailure) override;
    StatisticsPostureResetting *statisticsSubController() override;
    void navigateToMainWindowIfNeeded() override;

private:
    // Not owned: the router must outlive the adapter.
    appnav::AppNavigatorUIProtocol &m_navigator;
};
