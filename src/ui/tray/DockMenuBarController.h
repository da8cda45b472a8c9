#pragma once

#include "ui/tray/TrayMenuController.h"

#include <QPointer>

// The application's own menu outside its windows: the tray icon's context menu. The signed-in
// menu offers connect or disconnect, what the connection shows, the recent locations, the
// location lists, support, settings, minimise (or show, while only the tray is up), sign out and
// quit; the signed-out one sign in and quit. `dockMenu()`, the tray icon's context menu, is one
// menu for the controller's life that shows the content of the current user's: the icon exports
// its menu (over D-Bus where a StatusNotifierItem host shows it) for as long as it holds it, so
// the menu it holds never changes, only what that menu shows. Main thread.
class DockMenuBarController : public TrayMenuController
{
    Q_OBJECT

public:
    // ticker: where "tickTimeUpdated" is posted; none: the time line is not followed.
    DockMenuBarController(MenuControllerDataSource *dataSource, MenuControllerDelegate *delegate,
                          DaemonModel &model, linguaset::Localizer &localizer,
                          NotificationCenter *ticker = nullptr, QObject *parent = nullptr);
    ~DockMenuBarController() override;

    QMenu *dockMenu() const { return m_dockMenu; }
    // What dockMenu() shows for each sign-in state (never shown themselves).
    QMenu *dockMenuForLoggedInState() const { return m_loggedInMenu; }
    QMenu *dockMenuForLoggedOutState() const { return m_loggedOutMenu; }
    // The one of the two that dockMenu() shows now.
    QMenu *shownContent() const { return m_content; }

    // MenuControllerProtocol
    void onLoggedIn() override;
    void onLoggedOut() override;
    void setUpgradeState() override;
    void updateIPAddress(const ZQPublicIPInfo &info) override;
    // Minimise in full-application mode, show while only the tray is up.
    void updateAppMode() override;

    // What the menu shows for the model's state (connecting also stands for reconnecting).
    void setConnectedState() override;
    void setDisconnectedState() override;
    void setConnectingState() override;
    void updateConnectedTime(const QString &time);
    void reloadLastUsedLocations();
    void reloadLocationLists();

    // UILocalizableObserver: the base titles, then what the menu showed, in the new language.
    void updateLocale() override;

protected:
    // Items added to or removed from the shown content go to or from dockMenu() at once.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showConnectedTime(const QString &time) override { updateConnectedTime(time); }
    void showLocationLists() override { reloadLocationLists(); }
    void showLastUsedLocations() override { reloadLastUsedLocations(); }

private:
    void applyBaseTitles();
    void setText(const char *name, const QString &text);
    void setInformationPlaceholders();
    void showContent(QMenu *content);

    QMenu *m_dockMenu = nullptr;
    QMenu *m_content = nullptr;
    // The content that heard aboutToShow, until it hears aboutToHide.
    QMenu *m_openedContent = nullptr;
    QPointer<QAction> m_topSeparator;
    QPointer<QAction> m_addedSeparator;
};
