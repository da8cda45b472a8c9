#pragma once

#include "ui/tray/MenuControllerProtocol.h"

#include <functional>

namespace appnav {
class QAUIMenuWindowController;
}

// The quick-access window as the status item's menu UI: a click toggles it under the icon. The
// window's own views do not take the menu events yet, so they end here. While signed out the
// click opens the sign-in window, which is where the window's signed-out view leads.
class QuickAccessMenuController : public MenuControllerProtocol
{
public:
    struct Environment
    {
        appnav::QAUIMenuWindowController *window = nullptr;
        std::function<bool()> isLoggedIn;
        std::function<void()> openSignIn;
    };

    explicit QuickAccessMenuController(Environment environment);

    appnav::QAUIMenuWindowController *window() const { return m_env.window; }
    // True while the window is shown.
    bool isShown() const;

    MenuControllerDataSource *dataSource() const override { return m_dataSource; }
    void setDataSource(MenuControllerDataSource *dataSource) override { m_dataSource = dataSource; }
    MenuControllerDelegate *delegate() const override { return m_delegate; }
    void setDelegate(MenuControllerDelegate *delegate) override { m_delegate = delegate; }
    void openStatusBarWindow() override {}
    void didClickStatusItem() override;
    void onLoggedIn() override;
    void onLoggedOut() override;
    void reloadLastUsedLocations() override {}
    void reloadLocationLists() override {}
    void setConnectedState() override {}
    void setDisconnectedState() override {}
    void setConnectingState() override {}
    void setUpgradeState() override {}
    void updateIPAddress(const ZQPublicIPInfo &) override {}
    void updateConnectedTime(const QString &) override {}
    void updateAppMode() override {}
    void updateSelectedNetwork() override {}
    void dpcStatusUpdated() override {}
    void swgStatusUpdated() override {}
    void deselectAllQAUINetworkGroupsView() override {}
    void onExtendedAuthSucceed() override {}
    void onAuthErrorRecieved() override {}

private:
    Environment m_env;
    MenuControllerDataSource *m_dataSource = nullptr;
    MenuControllerDelegate *m_delegate = nullptr;
};
