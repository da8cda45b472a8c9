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

// The application's own menu outside its windows: the tray icon's context menu. The signed-in
// menu offers connect or disconnect, what the connection shows, the recent locations, the
// location lists, support, settings, minimise (or show, while only the tray is up), sign out and
// quit; the signed-out one sign in and quit. `dockMenu()` is the one for the current user.
// Main thread.
class DockMenuBarController : public QObject,
                              public MenuControllerProtocol,
                              public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    static constexpr int recentLocationTag = 1000;

    DockMenuBarController(MenuControllerDataSource *dataSource, MenuControllerDelegate *delegate,
                          linguaset::Localizer &localizer, QObject *parent = nullptr);
    ~DockMenuBarController() override;

    QMenu *dockMenu() const { return m_dockMenu; }
    QMenu *dockMenuForLoggedInState() const { return m_loggedInMenu; }
    QMenu *dockMenuForLoggedOutState() const { return m_loggedOutMenu; }
    // The item of that name (the outlets' names), or null once removed.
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
    // Minimise in full-application mode, show while only the tray is up.
    void updateAppMode() override;
    void updateSelectedNetwork() override {}
    void dpcStatusUpdated() override {}
    void swgStatusUpdated() override {}
    void deselectAllQAUINetworkGroupsView() override {}
    void onExtendedAuthSucceed() override {}
    void onAuthErrorRecieved() override {}

    // UILocalizableObserver: the base titles again.
    void updateLocale() override;

private:
    QAction *addItem(QMenu *menu, const char *name, void (DockMenuBarController::*action)(QObject *));
    QAction *addSeparator(QMenu *menu, const char *name);
    void setText(const char *name, const QString &text);
    void setInformationPlaceholders();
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
    linguaset::Localizer &m_localizer;
    QMenu *m_loggedInMenu;
    QMenu *m_loggedOutMenu;
    QMenu *m_dockMenu = nullptr;
    LocationListMenu *m_publicList = nullptr;
    LocationListMenu *m_privateList = nullptr;
    LocationListMenu *m_favoritesList = nullptr;
    QPointer<QAction> m_topSeparator;
    QPointer<QAction> m_addedSeparator;
};
