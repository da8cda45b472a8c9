#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "ui/tray/MenuControllerProtocol.h"

#include <QObject>
#include <QString>

#include <optional>

class DaemonModel;
class LocationListMenu;
class NotificationCenter;
class QAction;
class QMenu;
namespace linguaset {
class Localizer;
}

// What the tray's plain menus share: a menu for the signed-in and one for the signed-out user
// (owned), the three location lists, named items, and the taps sent on to the delegate. Each menu
// follows the daemon model itself (connection state, current location, locations, the forced
// update, which the data source's isInForcedUpgradeState answers) and the connected time of the
// ticker; calls a menu has nothing to show for do nothing. Main thread.
class TrayMenuController : public QObject,
                           public MenuControllerProtocol,
                           public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    static constexpr int recentLocationTag = 1000;

    ~TrayMenuController() override;

    // The item of that name (the outlets' names), or null.
    QAction *item(const QString &name) const;
    LocationListMenu *publicListItem() const { return m_publicList; }
    LocationListMenu *privateListItem() const { return m_privateList; }
    LocationListMenu *favoritesListItem() const { return m_favoritesList; }

    // MenuControllerProtocol
    MenuControllerDataSource *dataSource() const override { return m_dataSource; }
    void setDataSource(MenuControllerDataSource *dataSource) override { m_dataSource = dataSource; }
    MenuControllerDelegate *delegate() const override { return m_delegate; }
    void setDelegate(MenuControllerDelegate *delegate) override { m_delegate = delegate; }
    void openStatusBarWindow() override {}
    void didClickStatusItem() override {}
    void onLoggedIn() override {}
    void onLoggedOut() override {}
    void setUpgradeState() override {}
    void updateIPAddress(const ZQPublicIPInfo &) override {}
    void updateAppMode() override {}
    void deselectAllQAUINetworkGroupsView() override {}
    void onExtendedAuthSucceed() override {}
    void onAuthErrorRecieved() override {}

    // The connection state the menu shows now (the model's last one).
    XQVPNConnectionState shownState() const { return m_shownState; }

protected:
    using Tap = void (TrayMenuController::*)(QObject *);

    // The two menus are named <menuName>ForLoggedInState and <menuName>ForLoggedOutState.
    TrayMenuController(const QString &menuName, MenuControllerDataSource *dataSource,
                       MenuControllerDelegate *delegate, DaemonModel &model, linguaset::Localizer &localizer,
                       NotificationCenter *ticker, QObject *parent);

    // Subscribes to the model and the ticker and shows the model's state now; the subclass calls
    // it once its items exist.
    void followDaemon();
    // What each menu shows for a state (connecting also stands for reconnecting; the upgrade
    // offer while a forced update is due), the time and the lists.
    void showConnectionState(XQVPNConnectionState state);
    // After the base titles of a language change: what the menu showed before, in the new
    // language (the state, the upgrade offer, the public address and the connected time).
    void showStateAgain();
    virtual void setConnectedState() = 0;
    virtual void setDisconnectedState() = 0;
    virtual void setConnectingState() = 0;
    virtual void showConnectedTime(const QString &time) = 0;
    virtual void showLocationLists() = 0;
    virtual void showLastUsedLocations() = 0;

    QAction *addItem(QMenu *menu, const char *name, Tap action);
    QAction *addSeparator(QMenu *menu, const char *name);
    QAction *addHeader(QMenu *menu, const char *name, LocationListMenu *list);

    void onLocationItemSelected(QObject *sender);
    void connectTap(QObject *sender);
    void signOutTap(QObject *sender);
    void supportTap(QObject *sender);
    void settingsTap(QObject *sender);
    void minimizeTap(QObject *sender);
    void showApplicationTap(QObject *sender);
    void signInTap(QObject *sender);
    void quitTap(QObject *sender);

    MenuControllerDataSource *m_dataSource;
    MenuControllerDelegate *m_delegate;
    DaemonModel &m_model;
    linguaset::Localizer &m_localizer;
    NotificationCenter *m_ticker;
    quint64 m_tickToken = 0;
    XQVPNConnectionState m_shownState = XQVPNConnectionState::disconnected;
    // The daemon was reachable and is not now: a late public address is not shown.
    bool m_daemonGone = false;
    // What the menu shows beside the state, for a language change; the subclass keeps them.
    bool m_upgradeShown = false;
    std::optional<ZQPublicIPInfo> m_shownAddress;
    std::optional<QString> m_shownTime;
    QMenu *m_loggedInMenu;
    QMenu *m_loggedOutMenu;
    LocationListMenu *m_publicList = nullptr;
    LocationListMenu *m_privateList = nullptr;
    LocationListMenu *m_favoritesList = nullptr;
};
