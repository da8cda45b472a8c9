/*
 * Hands each start-up or navigation call on to the window router held by reference, adding no
 * state of its own. Calls about the application as a whole go straight through. Calls meant for
 * one screen first ask the router for that screen and do nothing when it returns null, so callers
 * need not know which windows exist.
 */
#include "app/routing/StartupNavigatorAdapter.h"

#include "ui/router/AppNavigatorUIProtocol.h"
#include "ui/router/screens/MainWindowScreens.h"

StartupNavigatorAdapter::StartupNavigatorAdapter(appnav::AppNavigatorUIProtocol &navigator)
    : m_navigator(navigator)
{
}

void StartupNavigatorAdapter::changeAppMode(AppMode mode)
{
    m_navigator.changeAppMode(mode);
}

void StartupNavigatorAdapter::setLoggedOutControllerMode(bool tenantAwarenessState)
{
    m_navigator.setLoggedOutControllerMode(tenantAwarenessState);
}

void StartupNavigatorAdapter::navigateToInitialUIOnLaunch()
{
    m_navigator.navigateToInitialUIOnLaunch();
}

void StartupNavigatorAdapter::closeCurrentWindow()
{
    m_navigator.closeCurrentWindow();
}

void StartupNavigatorAdapter::selectExitTab()
{
    // Without a general window there is no tab bar to switch, so the request is dropped and not
    // kept for a window made later.
    if (auto *general = m_navigator.generalWindowContentController())
        general->selectTab(
            appnav::MainWindowTabs::MenuBar::bottomTab(appnav::MainWindowTabs::BottomTab::exit));
}

void StartupNavigatorAdapter::openLastClosedWindow(bool hasVisibleWindows)
{
    m_navigator.openLastClosedWindow(hasVisibleWindows);
}

// Both refresh only a page on screen: one never made has nothing to refresh.
void StartupNavigatorAdapter::statisticsConnectionStatusDidChange()
{
    if (appnav::StatisticsTabScreen *statistics = m_navigator.madeStatisticsSubController())
        statistics->connectionStatusDidChange();
}

void StartupNavigatorAdapter::settingsVpnStatusChanged()
{
    if (appnav::SettingsContainerController *settings = m_navigator.madeSettingsSubController())
        settings->vpnStatusChanged();
}

void StartupNavigatorAdapter::resetSSOReLogin()
{
    m_navigator.resetSSOReLogin();
}

void StartupNavigatorAdapter::recoverWithForcedRefresh(std::function<void()> onTerminalFailure)
{
    // Moved, not copied: the router takes over the callback, and this adapter never runs it
    // itself.
    m_navigator.recoverWithForcedRefresh(std::move(onTerminalFailure));
}

// A statistics tab made later starts without a posture failure.
StatisticsPostureResetting *StartupNavigatorAdapter::statisticsSubController()
{
    return m_navigator.madeStatisticsSubController();
}

void StartupNavigatorAdapter::navigateToMainWindowIfNeeded()
{
    m_navigator.navigateToMainWindowIfNeeded();
}

void StartupNavigatorAdapter::applicationWillBecomeActive()
{
    // A null home screen means the activation is skipped. It is not replayed, so a home screen
    // made afterwards doesn't hear of it from here.
    if (appnav::HomeTabScreen *home = m_navigator.mainSubController())
        home->applicationWillBecomeActive();
}

void StartupNavigatorAdapter::applicationDidResignActive()
{
    if (appnav::HomeTabScreen *home = m_navigator.mainSubController())
        home->applicationDidResignActive();
}
