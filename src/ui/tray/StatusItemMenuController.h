#pragma once

#include "ui/tray/TrayMenuController.h"

#include <QPointer>

// The status item's plain menus, used when there is no window router: one for the signed-in
// user (connect or disconnect, what the connection shows, recent locations, the location lists,
// show, support, settings, sign out, quit) and one for the signed-out user (sign in, quit).
// Reads the data source, sends every choice to the delegate. Main thread.
class StatusItemMenuController : public TrayMenuController
{
    Q_OBJECT

public:
    StatusItemMenuController(MenuControllerDataSource *dataSource, MenuControllerDelegate *delegate,
                             linguaset::Localizer &localizer, QObject *parent = nullptr);
    ~StatusItemMenuController() override;

    QMenu *statusItemMenuForLoggedInState() const { return m_loggedInMenu; }
    QMenu *statusItemMenuForLoggedOutState() const { return m_loggedOutMenu; }

    // MenuControllerProtocol
    void reloadLastUsedLocations() override;
    void reloadLocationLists() override;
    void setConnectedState() override;
    void setDisconnectedState() override;
    void setConnectingState() override;
    void setUpgradeState() override;
    void updateIPAddress(const ZQPublicIPInfo &info) override;
    void updateConnectedTime(const QString &time) override;
    void updateAppMode() override;

    // UILocalizableObserver
    void updateLocale() override { localizeItems(); }

private:
    void localizeItems();
    void populateLocationsMenu(LocationListMenu *menu, QAction *header,
                               const QList<ZQNetworkItem> &locations);
    // Enables the disconnect item by the Always-On rule, after the current main-queue work.
    void queueEnabling(bool connected);

    QPointer<QAction> m_recentSeparator;
};
