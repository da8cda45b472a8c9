#pragma once

#include "ui/tray/MenuControllerProtocol.h"

#include <QPoint>
#include <QRect>

#include <functional>

namespace appnav {
class QAUIMenuWindowController;
}

// The quick-access window as the status item's menu UI: a click toggles it under the icon, signed
// in or out (the window shows its signed-out content then), and every menu event goes on to the
// window when it answers the menu protocol.
class QuickAccessMenuController : public MenuControllerProtocol
{
public:
    struct Environment
    {
        appnav::QAUIMenuWindowController *window = nullptr;
        // The tray icon's geometry (empty where the desktop does not tell) and the pointer.
        std::function<QRect()> statusItemGeometry;
        std::function<QPoint()> clickPosition;
    };

    explicit QuickAccessMenuController(Environment environment);

    appnav::QAUIMenuWindowController *window() const { return m_env.window; }
    // True while the window is shown.
    bool isShown() const;

    MenuControllerDataSource *dataSource() const override { return m_dataSource; }
    void setDataSource(MenuControllerDataSource *dataSource) override;
    MenuControllerDelegate *delegate() const override { return m_delegate; }
    void setDelegate(MenuControllerDelegate *delegate) override;
    void openStatusBarWindow() override;
    void didClickStatusItem() override;
    void onLoggedIn() override;
    void onLoggedOut() override;
    void reloadLastUsedLocations() override;
    void reloadLocationLists() override;
    void setConnectedState() override;
    void setDisconnectedState() override;
    void setConnectingState() override;
    void setUpgradeState() override;
    void updateIPAddress(const ZQPublicIPInfo &info) override;
    void updateConnectedTime(const QString &time) override;
    void updateAppMode() override;
    void updateSelectedNetwork() override;
    void dpcStatusUpdated() override;
    void swgStatusUpdated() override;
    void deselectAllQAUINetworkGroupsView() override;
    void onExtendedAuthSucceed() override;
    void onAuthErrorRecieved() override;

private:
    // The window as a menu UI, when it is one.
    MenuControllerProtocol *menu() const;

    Environment m_env;
    MenuControllerDataSource *m_dataSource = nullptr;
    MenuControllerDelegate *m_delegate = nullptr;
};
