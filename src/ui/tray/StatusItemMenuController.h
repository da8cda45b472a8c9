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
    // ticker: where "tickTimeUpdated" is posted; none: the time line is not followed.
    StatusItemMenuController(MenuControllerDataSource *dataSource, MenuControllerDelegate *delegate,
                             DaemonModel &model, linguaset::Localizer &localizer,
                             NotificationCenter *ticker = nullptr, QObject *parent = nullptr);
    ~StatusItemMenuController() override;

    QMenu *statusItemMenuForLoggedInState() const { return m_loggedInMenu; }
    QMenu *statusItemMenuForLoggedOutState() const { return m_loggedOutMenu; }

    // MenuControllerProtocol
    void setUpgradeState() override;
    void updateIPAddress(const ZQPublicIPInfo &info) override;
    void updateAppMode() override;

    // What the menu shows for the model's state (connecting also stands for reconnecting).
    void setConnectedState() override;
    void setDisconnectedState() override;
    void setConnectingState() override;
    void updateConnectedTime(const QString &time);
    void reloadLastUsedLocations();
    void reloadLocationLists();

    // UILocalizableObserver
    void updateLocale() override
    {
        localizeItems();
        showStateAgain();
    }

protected:
    void showConnectedTime(const QString &time) override { updateConnectedTime(time); }
    void showLocationLists() override { reloadLocationLists(); }
    void showLastUsedLocations() override { reloadLastUsedLocations(); }

private:
    void localizeItems();
    void populateLocationsMenu(LocationListMenu *menu, QAction *header,
                               const QList<ZQNetworkItem> &locations);
    // Enables the disconnect item by the Always-On rule, after the current main-queue work.
    void queueEnabling(bool connected);

    QPointer<QAction> m_recentSeparator;
};
