#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/daemonlink/types/ZQPublicIPInfo.h"

#include <QList>
#include <QString>

#include <optional>

class QObject;

// What the quick-access window's signed-out views hear of a browser sign-in.
class QAUILoggedOutMenuProtocol
{
public:
    virtual ~QAUILoggedOutMenuProtocol() = default;
    virtual void onExtendedAuthSucceed() = 0;
    virtual void onAuthErrorRecieved() = 0;
};

class MenuControllerDataSource;
class MenuControllerDelegate;

// Every menu-like view of the tray (the status item, the quick-access window, the context menu)
// answers the user's actions and what it is asked to build or show; one with nothing to show for
// a call does nothing. The daemon's state is not told here: each view follows DaemonModel itself.
// Main thread.
class MenuControllerProtocol : public QAUILoggedOutMenuProtocol
{
public:
    virtual MenuControllerDataSource *dataSource() const = 0;
    virtual void setDataSource(MenuControllerDataSource *dataSource) = 0;
    virtual MenuControllerDelegate *delegate() const = 0;
    virtual void setDelegate(MenuControllerDelegate *delegate) = 0;

    virtual void openStatusBarWindow() = 0;
    virtual void didClickStatusItem() = 0;
    virtual void onLoggedIn() = 0;
    virtual void onLoggedOut() = 0;
    // The forced upgrade replaces the connect action.
    virtual void setUpgradeState() = 0;
    // The public address the service layer fetched (not part of the daemon's state).
    virtual void updateIPAddress(const ZQPublicIPInfo &info) = 0;
    virtual void updateAppMode() = 0;
    virtual void deselectAllQAUINetworkGroupsView() = 0;
};

// Where the menus read their values (the menu service).
class MenuControllerDataSource
{
public:
    virtual ~MenuControllerDataSource() = default;
    // Tray only, no full window.
    virtual bool isAppInUserAgentMode() const = 0;
    // False while Always-On forbids a manual disconnect.
    virtual bool isDisconnectEnabled() const = 0;
    virtual bool isInForcedUpgradeState() const = 0;
    virtual bool shouldStartTenantAwarenessOnLaunch() const = 0;
    virtual std::optional<ZQNetworkItem> currentNetwork() const = 0;
    virtual QList<ZQNetworkItem> publicLocations() const = 0;
    virtual QList<ZQNetworkItem> privateLocations() const = 0;
    virtual QList<ZQNetworkItem> favoriteLocations() const = 0;
    // Most recent last.
    virtual QList<ZQNetworkItem> lastUsedLocations() const = 0;
};

// Where the menus send the user's choices (the menu service). `sender` is the menu item (a
// QAction) or another control, or null.
class MenuControllerDelegate
{
public:
    virtual ~MenuControllerDelegate() = default;
    virtual void locationSelected(const ZQNetworkItem &location) = 0;
    virtual void quitTapped(QObject *sender) = 0;
    virtual void signOutTapped(QObject *sender) = 0;
    virtual void minimizeTapped(QObject *sender) = 0;
    virtual void showApplicationTapped(QObject *sender) = 0;
    virtual void signInTapped(QObject *sender) = 0;
    virtual void supportTapped(QObject *sender) = 0;
    virtual void settingsTapped(QObject *sender) = 0;
    virtual void connectTapped(QObject *sender) = 0;
    // A menu that shows the public address opened while connected: the address is asked for
    // (the answer comes through updateIPAddress).
    virtual void publicAddressWanted() {}
};
