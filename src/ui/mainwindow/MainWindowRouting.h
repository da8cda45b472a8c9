#pragma once

#include "ui/router/placeholders/MainWindowControllers.h"
#include "ui/router/placeholders/QuickAccessControllers.h"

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
    virtual void selectMainWindowTab(const appnav::GeneralMenuBarModel::MenuBar &tab) = 0;
    virtual void openSettingsController() = 0;
    // The page controller of a top tab; none for a tab without one.
    virtual appnav::ContentController *tabController(appnav::GeneralMenuBarModel::TopTab tab) = 0;
};

// The routing over the window router, found when asked (the router makes the controllers
// while it is being made itself).
class NavigatorMainWindowRouting : public MainWindowRouting
{
public:
    explicit NavigatorMainWindowRouting(std::function<appnav::AppNavigatorUIProtocol *()> navigator);

    void openModalWindow(appnav::ModalViewControllerType type) override;
    void confirmTrustedWiredConnect(std::function<void(bool confirmed)> respond) override;
    void selectMainWindowTab(const appnav::GeneralMenuBarModel::MenuBar &tab) override;
    void openSettingsController() override;
    appnav::ContentController *tabController(appnav::GeneralMenuBarModel::TopTab tab) override;

private:
    std::function<appnav::AppNavigatorUIProtocol *()> m_navigator;
};
