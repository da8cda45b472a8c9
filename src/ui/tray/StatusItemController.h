#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"
#include "states/entity/AuthentificationEntityState.h"
#include "ui/tray/MenuControllerProtocol.h"
#include "ui/tray/StatusItemIcon.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DaemonModel;
class QMenu;
class QSystemTrayIcon;
class QuickAccessMenuController;
class Scheduler;
namespace appnav {
class AppNavigatorUIProtocol;
}

// The application's tray icon: its image follows the daemon model's connection state and the
// attention mark (set by the app-management recovery, and shown while the daemon is unreachable);
// a click (activate) toggles the menu UI, the quick-access window, under it 0.1 s later. The
// right-click menu is the context menu handed in (the Dock menu). Every menu call is passed on to
// the menu UI. Main thread.
class StatusItemController : public QObject, public MenuControllerProtocol
{
    Q_OBJECT

public:
    // How long the window system takes to close the menu after the quick-access window goes.
    static constexpr std::chrono::milliseconds contextMenuSettleDelay{250};

    struct Environment
    {
        // The window router; without one (tests) the click opens nothing.
        std::function<appnav::AppNavigatorUIProtocol *()> navigator;
        // The sign-in state of the authentication service, none without one.
        std::function<std::optional<AuthentificationEntityState>()> stateEntity;
        std::function<bool()> isAppInUserAgentMode;
        // The quick-access window as a menu UI.
        std::function<MenuControllerProtocol *()> quickAccessMenu;
        Scheduler *scheduler = nullptr; // the main scheduler when null
    };

    StatusItemController(MenuControllerDataSource *dataSource, MenuControllerDelegate *delegate,
                         Environment environment, DaemonModel &model, QObject *parent = nullptr);
    ~StatusItemController() override;

    QuickAccessMenuController *statusItemMenuController() const { return m_menuController.get(); }
    QSystemTrayIcon *statusItem() const { return m_statusItem; }
    // The name of the image shown now.
    QString iconName() const { return m_iconName; }
    // What it is drawn as: the name, told apart by the mark and whether someone is signed in.
    statusitemicon::Look look() const { return m_look; }
    // The recovery's mark.
    bool needsAttention() const { return m_needsAttention; }
    // Only a change is logged and redrawn.
    void setNeedsAttention(bool needsAttention);
    // The mark is drawn: the recovery's, or the daemon is unreachable.
    bool showsAttention() const { return m_needsAttention || !m_daemonReachable; }
    XQVPNConnectionState state() const { return m_state; }
    // Someone signed in or out, or start-up learnt who is: the daemon's state is shown again under
    // the rule for the new authentication state, whichever of the two came first.
    void authentificationStateChanged();

    // The click's action: full windows close at once, the menu UI toggles 0.1 s later.
    void didClickStatusItemHandler();
    // The right-click menu.
    void setContextMenu(QMenu *menu);
    // Puts the icon into the tray; logs once when the desktop has none.
    void show();

    // MenuControllerProtocol: passed on to the menu UI.
    MenuControllerDataSource *dataSource() const override;
    void setDataSource(MenuControllerDataSource *dataSource) override;
    MenuControllerDelegate *delegate() const override;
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
    // A right-click on the icon: the menu opens even while the quick-access window is open.
    void contextMenuRequested();
    void setState(XQVPNConnectionState state);
    void setUIState(XQVPNConnectionState state);
    void updateStatedUI();
    void updateMenuBarStatusIcon();
    void updateStatusItemMenu(bool loggedIn);
    bool isSignedIn() const;
    // The application's authentication state is unauthorised: the icon shows disconnected.
    bool isUnauthorised() const;
    Scheduler &scheduler() const;

    Environment m_env;
    DaemonModel &m_model;
    std::unique_ptr<QuickAccessMenuController> m_menuController;
    QSystemTrayIcon *m_statusItem;
    bool m_needsAttention = false;
    bool m_daemonReachable = false;
    bool m_loggedIn = false;
    XQVPNConnectionState m_state = XQVPNConnectionState::disconnected;
    QString m_iconName;
    statusitemicon::Look m_look = statusitemicon::Look::signedOut;
};
