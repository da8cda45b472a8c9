#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "services/authserviceui/AuthServiceUIMenu.h"
#include "services/notifications/NotificationMenuServiceProtocol.h"
#include "services/servicelayer/ServiceLayerMenuService.h"
#include "ui/router/AppNavigatorEnvironment.h"
#include "ui/tray/MenuControllerProtocol.h"

#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

class QMenu;
class Scheduler;
namespace appnav {
class AppNavigatorUIProtocol;
}

// The application delegate's operations the menus lead to. Main thread.
class MenuRouter
{
public:
    virtual ~MenuRouter() = default;
    // Opens the home screen and connects to the location (by id; the connected one stays).
    virtual void connectTo(const ZQNetworkItem &location) = 0;
    // Full application mode and the update screen.
    virtual void routeToUpdate() = 0;
    // The home screen's connect-or-disconnect toggle.
    virtual void connectTap(QObject *sender) = 0;
    virtual void addAppModeChangeObserver(std::function<void()> observer) = 0;
};

// The one source and delegate of the tray's menus: it tells the status item (first) and the Dock
// menu (the tray's context menu) what to build or show (sign-in, app mode, upgrade, the fetched
// public address), answers their questions and turns the user's choices into requests to the
// router. The daemon's state is not passed through here: each menu and window follows DaemonModel
// itself. The two controllers are made on the first call that needs them and kept. Calls from
// another thread move to the GUI thread.
class MenuService : public QObject,
                    public MenuControllerDataSource,
                    public MenuControllerDelegate,
                    public appnav::NavigatorMenuService,
                    public AuthServiceUIMenu,
                    public ServiceLayerMenuService,
                    public NotificationMenuServiceProtocol
{
    Q_OBJECT

public:
    using ControllerFactory = std::function<std::unique_ptr<MenuControllerProtocol>(
        MenuControllerDataSource *, MenuControllerDelegate *)>;

    struct Environment
    {
        std::function<bool()> isAppInUserAgentMode;
        std::function<bool()> isAlwaysOnEnabled;
        std::function<bool()> isInForcedUpgradeState;
        std::function<bool()> shouldStartTenantAwarenessOnLaunch;
        std::function<bool()> isForcedUpdateAvailable;
        std::function<std::optional<ZQNetworkItem>()> currentNetwork;
        // The daemon's locations, or null.
        std::function<std::shared_ptr<ZQNetworksModel>()> networks;
        // The daemon's automatic-location setting.
        std::function<void(bool)> setUseAutomaticNetwork;
        std::function<void(const AnalyticsEvent &)> sendAnalytics;
        // Asks the daemon for the public address; the answer comes to updateIPAddress.
        std::function<void()> refreshPublicIp;

        MenuRouter *router = nullptr;
        // The window router, or null.
        std::function<appnav::AppNavigatorUIProtocol *()> navigator;
        std::function<bool()> isQAUIWindowShown;
        // Quit and sign-out as the organisation's policy allows.
        std::function<void()> quit;
        std::function<void()> signOut;

        ControllerFactory makeStatusItemController;
        ControllerFactory makeDockMenuController;
        Scheduler *scheduler = nullptr; // the main scheduler when null
    };

    explicit MenuService(Environment environment, QObject *parent = nullptr);
    ~MenuService() override;

    MenuControllerProtocol *statusItemController();
    MenuControllerProtocol *dockMenuController();
    // The Dock menu (one menu that shows the current user's content), when the Dock controller is
    // the real one.
    QMenu *dockMenu();
    // Puts the Dock menu under the tray icon's right click. The Dock menu is one menu for the
    // service's life (a sign-in changes what it shows), so the icon keeps what it was given.
    void attachContextMenu();

    // The quick-access window's menu side, once the window exists (or null).
    void setQuickAccessMenu(MenuControllerProtocol *menu) { m_quickAccessMenu = menu; }
    MenuControllerProtocol *quickAccessMenu() const { return m_quickAccessMenu; }

    void setNeedsAttention(bool needsAttention);
    void onLoggedIn();
    void onLoggedOut() override;
    void updateIPAddress(const ZQPublicIPInfo &info) override;
    void setUpgradeState();
    // The standalone trusted-network status changed (announced by trustedNetworkStatusChanged).
    void swgStatusUpdated() override;
    void onExtendedAuthSucceed() override;
    void onAuthErrorRecieved() override;
    void openStatusBarWindow() override;
    // The notifier's settings action.
    void settingsTapped() override;

    // Kept for their callers; the menus follow DaemonModel (state, current location, posture,
    // locations, the forced update) themselves, so these only log. After a forced update they
    // show what the connection state says, not a fixed disconnected state (whose Connect would
    // disconnect a connected user).
    void setDisconnectedState();
    void updateSelectedNetwork();
    void dpcStatusUpdated() override;
    void reloadLastUsedLocations();

    // MenuControllerDataSource
    bool isAppInUserAgentMode() const override;
    bool isDisconnectEnabled() const override;
    bool isInForcedUpgradeState() const override;
    bool shouldStartTenantAwarenessOnLaunch() const override;
    std::optional<ZQNetworkItem> currentNetwork() const override;
    QList<ZQNetworkItem> publicLocations() const override;
    QList<ZQNetworkItem> privateLocations() const override;
    QList<ZQNetworkItem> favoriteLocations() const override;
    QList<ZQNetworkItem> lastUsedLocations() const override;

    // MenuControllerDelegate
    void locationSelected(const ZQNetworkItem &location) override;
    void quitTapped(QObject *sender) override;
    void signOutTapped(QObject *sender) override;
    void minimizeTapped(QObject *sender) override;
    void showApplicationTapped(QObject *sender) override;
    void signInTapped(QObject *sender) override;
    void supportTapped(QObject *sender) override;
    void settingsTapped(QObject *sender) override;
    void connectTapped(QObject *sender) override;
    void publicAddressWanted() override;

Q_SIGNALS:
    // The status rows' facts outside the daemon model (the standalone trusted network) changed.
    void trustedNetworkStatusChanged();

private:
    // True when the call was moved to the GUI thread.
    bool movedToMain(std::function<void(MenuService &)> work);
    // Both controllers, the status item first (what they are asked to build or show).
    void forBoth(const std::function<void(MenuControllerProtocol &)> &call);
    void openQuitOrSignOutModal(bool isQuit);
    appnav::AppNavigatorUIProtocol *navigator() const;
    Scheduler &scheduler() const;

    Environment m_env;
    MenuControllerProtocol *m_quickAccessMenu = nullptr;
    std::unique_ptr<MenuControllerProtocol> m_statusItemController;
    std::unique_ptr<MenuControllerProtocol> m_dockMenuController;
};
