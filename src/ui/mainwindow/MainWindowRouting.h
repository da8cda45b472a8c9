#pragma once

#include "ui/router/screens/MainWindowScreens.h"
#include "ui/router/screens/QuickAccessScreens.h"

#include <QVariant>

#include <functional>

namespace appnav {
class AppNavigatorUIProtocol;
}

// What the main window's controllers ask of the window router. Main thread.
class MainWindowRouting
{
public:
    virtual ~MainWindowRouting() = default;

    // Quit, sign-out, uninstall: the router's modal window; nothing here acts on its own.
    virtual void openModalWindow(appnav::ModalViewControllerType type) = 0;
    // The trusted-network popup; respond(true) when the user confirmed. May never answer.
    virtual void confirmTrustedWiredConnect(std::function<void(bool confirmed)> respond) = 0;
    // The main window shows the given tab (when the home tab is embedded in it).
    virtual void selectMainWindowTab(const appnav::MainWindowTabs::MenuBar &tab) = 0;
    virtual void openSettingsController() = 0;
    // The page controller of a top tab; none for a tab without one.
    virtual appnav::ContentController *tabController(appnav::MainWindowTabs::TopTab tab) = 0;

    // --- the locations tab (defaults do nothing, for doubles that never reach them) -------------
    // The router's home tab of the main window.
    virtual void openHomeController() {}
    // The home tab's connect tap, as if its button was pressed by sender.
    virtual void homeConnectTap(const QVariant &sender) { Q_UNUSED(sender); }
    // Makes the location the current one and refreshes the home tab.
    virtual void selectNetwork(const ZQNetworkItem &network) { Q_UNUSED(network); }
};

// The routing over the window router, found when asked (the router makes the controllers
// while it is being made itself).
class NavigatorMainWindowRouting : public MainWindowRouting
{
public:
    explicit NavigatorMainWindowRouting(std::function<appnav::AppNavigatorUIProtocol *()> navigator);

    void openModalWindow(appnav::ModalViewControllerType type) override;
    void confirmTrustedWiredConnect(std::function<void(bool confirmed)> respond) override;
    void selectMainWindowTab(const appnav::MainWindowTabs::MenuBar &tab) override;
    void openSettingsController() override;
    appnav::ContentController *tabController(appnav::MainWindowTabs::TopTab tab) override;
    void openHomeController() override;
    void homeConnectTap(const QVariant &sender) override;
    void selectNetwork(const ZQNetworkItem &network) override;

    // How a location becomes the current one (the application delegate's selectNetwork).
    void setNetworkSelector(std::function<void(const ZQNetworkItem &)> selector)
    {
        m_selectNetwork = std::move(selector);
    }

private:
    std::function<appnav::AppNavigatorUIProtocol *()> m_navigator;
    std::function<void(const ZQNetworkItem &)> m_selectNetwork;
};
