#pragma once

#include "ui/tray/MenuControllerProtocol.h"

#include <QPoint>
#include <QRect>

#include <functional>

namespace appnav {
class QuickAccessWindowScreen;
}

// The quick-access window as the status item's menu UI: a click toggles it under the icon, signed
// in or out (the window shows its signed-out content then), and the menu calls go on to the
// window's menu side. The window follows the daemon model itself.
class QuickAccessMenuController : public MenuControllerProtocol
{
public:
    struct Environment
    {
        appnav::QuickAccessWindowScreen *window = nullptr;
        // The same window as a menu UI; none: menu calls are dropped.
        std::function<MenuControllerProtocol *()> menu;
        // The tray icon's geometry (empty where the desktop does not tell) and the pointer.
        std::function<QRect()> statusItemGeometry;
        std::function<QPoint()> clickPosition;
    };

    explicit QuickAccessMenuController(Environment environment);

    appnav::QuickAccessWindowScreen *window() const { return m_env.window; }
    // True while the window is shown.
    bool isShown() const;
    // Closes the quick-access window.
    void close();

    MenuControllerDataSource *dataSource() const override { return m_dataSource; }
    void setDataSource(MenuControllerDataSource *dataSource) override;
    MenuControllerDelegate *delegate() const override { return m_delegate; }
    void setDelegate(MenuControllerDelegate *delegate) override;
    void openStatusBarWindow() override;
    void didClickStatusItem() override;
    void onLoggedIn() override;
    void onLoggedOut() override;
    void setUpgradeState() override;
    void updateIPAddress(const ZQPublicIPInfo &info) override;
    void updateAppMode() override;
    void deselectAllQAUINetworkGroupsView() override;
    void onExtendedAuthSucceed() override;
    void onAuthErrorRecieved() override;

private:
    MenuControllerProtocol *menu() const;

    Environment m_env;
    MenuControllerDataSource *m_dataSource = nullptr;
    MenuControllerDelegate *m_delegate = nullptr;
};
