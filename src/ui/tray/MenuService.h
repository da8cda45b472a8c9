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

class NotificationCenter;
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

// The one source and delegate of the tray's menus: it fans the application's events out to the
// status item (first) and the Dock menu (the tray's context menu), answers their questions and
// turns the user's choices into requests to the router. The two controllers are made on the
// first event that needs them and kept. Calls from another thread move to the GUI thread.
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

        MenuRouter *router = nullptr;
        // The window router, or null.
        std::function<appnav::AppNavigatorUIProtocol *()> navigator;
        std::function<bool()> isQAUIWindowShown;
        // Quit and sign-out as the organisation's policy allows.
        std::function<void()> quit;
        std::function<void()> signOut;

        ControllerFactory makeStatusItemController;
        ControllerFactory makeDockMenuController;
        // Where "tickTimeUpdated" is posted; none: not observed.
        NotificationCenter *notificationCenter = nullptr;
        Scheduler *scheduler = nullptr; // the main scheduler when null
    };

    explicit MenuService(Environment environment, QObject *parent = nullptr);
    ~MenuService() override;

    MenuControllerProtocol *statusItemController();
    MenuControllerProtocol *dockMenuController();
    // The Dock menu for the current user, when the Dock controller is the real one.
    QMenu *dockMenu();
    // Puts the Dock menu under the tray icon's right click (again after each sign-in change).
    void attachContextMenu();

    void setNeedsAttention(bool needsAttention);
    void onLoggedIn();
    void onLoggedOut() override;
    void reloadLastUsedLocations();
    void onConnectionStatusUpdated(XQVPNConnectionState state);
    void updateIPAddress(const ZQPublicIPInfo &info) override;
    void setUpgradeState();
    void setDisconnectedState();
    void updateSelectedNetwork();
    void dpcStatusUpdated() override;
    void swgStatusUpdated() override;
    void onExtendedAuthSucceed() override;
    void onAuthErrorRecieved() override;
    void openStatusBarWindow() override;
    void updateTimeConnected(const QVariantMap &userInfo);
    void reloadLocationLists();
    // The notifier's settings action.
    void settingsTapped() override;

    // MenuControllerDataSource
    bool isAppInUserAgentMode() const override;
    bool isDisconnectEnabled() const override;
    bool isInForcedUpgradeState() const override;
    bool shouldStartTenantAwarenessOnLaunch() const override;
    std::optional<ZQNetworkItem> currentNetwork() const override;
    QList<ZQNetworkItem> publicLocations() const override { return m_publicLocations; }
    QList<ZQNetworkItem> privateLocations() const override { return m_privateLocations; }
    QList<ZQNetworkItem> favoriteLocations() const override { return m_favoriteLocations; }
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

private:
    // True when the call was moved to the GUI thread.
    bool movedToMain(std::function<void(MenuService &)> work);
    // Both controllers, the status item first.
    void forBoth(const std::function<void(MenuControllerProtocol &)> &call);
    void openQuitOrSignOutModal(bool isQuit);
    appnav::AppNavigatorUIProtocol *navigator() const;
    Scheduler &scheduler() const;

    Environment m_env;
    QList<ZQNetworkItem> m_publicLocations;
    QList<ZQNetworkItem> m_privateLocations;
    QList<ZQNetworkItem> m_favoriteLocations;
    std::unique_ptr<MenuControllerProtocol> m_statusItemController;
    std::unique_ptr<MenuControllerProtocol> m_dockMenuController;
};
