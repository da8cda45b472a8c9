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
    if (auto *general = m_navigator.generalWindowContentController())
        general->selectTab(
            appnav::MainWindowTabs::MenuBar::bottomTab(appnav::MainWindowTabs::BottomTab::exit));
}

void StartupNavigatorAdapter::openLastClosedWindow(bool hasVisibleWindows)
{
    m_navigator.openLastClosedWindow(hasVisibleWindows);
}

void StartupNavigatorAdapter::statisticsConnectionStatusDidChange()
{
    m_navigator.statisticsSubController()->connectionStatusDidChange();
}

void StartupNavigatorAdapter::settingsVpnStatusChanged()
{
    m_navigator.settingsSubController()->vpnStatusChanged();
}

void StartupNavigatorAdapter::resetSSOReLogin()
{
    m_navigator.resetSSOReLogin();
}

void StartupNavigatorAdapter::recoverWithForcedRefresh(std::function<void()> onTerminalFailure)
{
    m_navigator.recoverWithForcedRefresh(std::move(onTerminalFailure));
}

StatisticsPostureResetting *StartupNavigatorAdapter::statisticsSubController()
{
    return m_navigator.statisticsSubController();
}

void StartupNavigatorAdapter::navigateToMainWindowIfNeeded()
{
    m_navigator.navigateToMainWindowIfNeeded();
}

void StartupNavigatorAdapter::applicationWillBecomeActive()
{
    if (appnav::HomeTabScreen *home = m_navigator.mainSubController())
        home->applicationWillBecomeActive();
}

void StartupNavigatorAdapter::applicationDidResignActive()
{
    if (appnav::HomeTabScreen *home = m_navigator.mainSubController())
        home->applicationDidResignActive();
}
