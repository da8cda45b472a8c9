/*
 * Passes requests of the main window's controllers on to the app navigator, which is fetched anew
 * for each call and never stored. When there is none, a request is dropped, and only tabController
 * logs that. Picking a network is the exception: it goes to a separately set function, not to the
 * navigator.
 */
#include "ui/mainwindow/MainWindowRouting.h"

#include "platform/logging/Logger.h"
#include "ui/router/AppNavigatorUIProtocol.h"

// The function is only stored here, not called, so the navigator need not exist yet.
NavigatorMainWindowRouting::NavigatorMainWindowRouting(
    std::function<appnav::AppNavigatorUIProtocol *()> navigator)
    : m_navigator(std::move(navigator))
{
}

void NavigatorMainWindowRouting::openModalWindow(appnav::ModalViewControllerType type)
{
    // Two things can be absent: the function itself, which would throw if called empty, and the
    // navigator it returns.
    if (auto *navigator = m_navigator ? m_navigator() : nullptr)
        navigator->openModalWindow(type);
}

void NavigatorMainWindowRouting::confirmTrustedWiredConnect(std::function<void(bool confirmed)> respond)
{
    auto *navigator = m_navigator ? m_navigator() : nullptr;
    // respond is dropped uncalled here, so a caller must not wait for an answer.
    if (!navigator)
        return;
    // The callback is moved into the handler and lives as long as that does. Any response other
    // than confirmed arrives as false.
    navigator->openTrustedNetworkPopup([respond = std::move(respond)](appnav::ModalUserResponse response) {
        if (respond)
            respond(response == appnav::ModalUserResponse::confirmed);
    });
}

void NavigatorMainWindowRouting::selectMainWindowTab(const appnav::MainWindowTabs::MenuBar &tab)
{
    auto *navigator = m_navigator ? m_navigator() : nullptr;
    // The navigator can be there without a general window controller, so each step is checked on
    // its own.
    if (auto *general = navigator ? navigator->generalWindowContentController() : nullptr)
        general->selectTab(tab);
}

void NavigatorMainWindowRouting::openSettingsController()
{
    if (auto *navigator = m_navigator ? m_navigator() : nullptr)
        navigator->openSettingsController();
}

// A null result means either no navigator or no controller for the tab, so callers have to check
// it.
appnav::ContentController *NavigatorMainWindowRouting::tabController(appnav::MainWindowTabs::TopTab tab)
{
    using Tab = appnav::MainWindowTabs::TopTab;
    auto *navigator = m_navigator ? m_navigator() : nullptr;
    if (!navigator) {
        logweave::uiLogger().warning(QStringLiteral("app navigator unavailable"));
        return nullptr;
    }
    switch (tab) {
    case Tab::home:
        return navigator->mainSubController();
    case Tab::networks:
        return navigator->locationsSubController();
    case Tab::statistics:
        return navigator->statisticsSubController();
    case Tab::settings:
        return navigator->settingsSubController();
    case Tab::support:
        return navigator->supportSubController();
    }
    // Reached only by a value that matches none of the cases above.
    return nullptr;
}

void NavigatorMainWindowRouting::openHomeController()
{
    if (auto *navigator = m_navigator ? m_navigator() : nullptr)
        navigator->openHomeController();
}

void NavigatorMainWindowRouting::homeConnectTap(const QVariant &sender)
{
    auto *navigator = m_navigator ? m_navigator() : nullptr;
    if (auto *home = navigator ? navigator->mainSubController() : nullptr)
        home->connectTap(sender);
}

void NavigatorMainWindowRouting::selectNetwork(const ZQNetworkItem &network)
{
    // Does nothing until setNetworkSelector has been given a function.
    if (m_selectNetwork)
        m_selectNetwork(network);
}
