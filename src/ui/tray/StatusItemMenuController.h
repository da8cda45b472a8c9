#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/tray/MenuControllerProtocol.h"

#include <QObject>
#include <QPointer>

class LocationListMenu;
class QAction;
class QMenu;
namespace linguaset {
class Localizer;
}

// The status item's plain menus, used when there is no window router: one for the signed-in
// user (connect or disconnect, what the connection shows, recent locations, the location lists,
// show, support, settings, sign out, quit) and one for the signed-out user (sign in, quit).
// Reads the data source, sends every choice to the delegate. Main thread.
class StatusItemMenuController : public QObject,
                                 public MenuControllerProtocol,
                                 public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    static constexpr int recentLocationTag = 1000;

    StatusItemMenuController(MenuControllerDataSource *dataSource, MenuControllerDelegate *delegate,
                             linguaset::Localizer &localizer, QObject *parent = nullptr);
    ~StatusItemMenuController() override;

    QMenu *statusItemMenuForLoggedInState() const { return m_loggedInMenu; }
    QMenu *statusItemMenuForLoggedOutState() const { return m_loggedOutMenu; }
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
    void reloadLastUsedLocations() override;
    void reloadLocationLists() override;
    void setConnectedState() override;
    void setDisconnectedState() override;
    void setConnectingState() override;
    void setUpgradeState() override;
    void updateIPAddress(const ZQPublicIPInfo &info) override;
    void updateConnectedTime(const QString &time) override;
    void updateAppMode() override;
    void updateSelectedNetwork() override {}
    void dpcStatusUpdated() override {}
    void swgStatusUpdated() override {}
    void deselectAllQAUINetworkGroupsView() override {}
    void onExtendedAuthSucceed() override {}
    void onAuthErrorRecieved() override {}

    // UILocalizableObserver
    void updateLocale() override { localizeItems(); }

private:
    QAction *addItem(QMenu *menu, const char *name, void (StatusItemMenuController::*action)(QObject *));
    QAction *addSeparator(QMenu *menu, const char *name);
    QAction *addHeader(QMenu *menu, const char *name, LocationListMenu *list);
    void localizeItems();
    void populateLocationsMenu(LocationListMenu *menu, QAction *header,
                               const QList<ZQNetworkItem> &locations);
    // Enables the disconnect item by the Always-On rule, after the current main-queue work.
    void queueEnabling(bool connected);

    void quitTap(QObject *sender);
    void signOutTap(QObject *sender);
    void supportTap(QObject *sender);
    void settingsTap(QObject *sender);
    void connectTap(QObject *sender);
    void showApplicationTap(QObject *sender);
    void signInTap(QObject *sender);
    void onLocationItemSelected(QObject *sender);

    MenuControllerDataSource *m_dataSource;
    MenuControllerDelegate *m_delegate;
    linguaset::Localizer &m_localizer;
    QMenu *m_loggedInMenu;
    QMenu *m_loggedOutMenu;
    LocationListMenu *m_publicList = nullptr;
    LocationListMenu *m_privateList = nullptr;
    LocationListMenu *m_favoritesList = nullptr;
    QPointer<QAction> m_recentSeparator;
};
