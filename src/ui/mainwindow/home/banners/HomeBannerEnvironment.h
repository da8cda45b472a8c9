#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "services/notifications/QAUINotificationCategory.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the home tab's banners, its forced-update display and its location choice read and ask,
// handed in by the composition. An empty function reads false, none or an empty text and asks
// nothing. Main thread.
struct HomeBannerEnvironment
{
    // --- reads -------------------------------------------------------------------------------
    std::function<bool()> isUpdateAvailable;
    std::function<bool()> isSilentUpdateAvailable;
    // The newest version named by the daemon's application configuration.
    std::function<QString()> latestAppVersion;
    std::function<QString()> appVersion;
    std::function<QString()> appBuildNumber;
    std::function<bool()> isLoggedIn;
    std::function<bool()> isFullUIWindowShown;
    std::function<bool()> isPublicLocationsAllowed;
    std::function<bool()> hasStandaloneTrustedNetworkPolicy;
    std::function<bool()> isStandaloneTrustedNetworkPauseAnnounced;
    // The stored "showSilentSuccessMessage" flag, and its reset.
    std::function<bool()> showSilentSuccessMessage;
    std::function<void()> clearSilentSuccessMessage;

    // --- asks --------------------------------------------------------------------------------
    std::function<void(const QString &title, const QString &description, QAUINotificationCategory category)>
        showUserNotification;
    // The tray's menus: the upgrade state, its end (the disconnected state), the shown location.
    std::function<void()> menusShowUpgrade;
    std::function<void()> menusShowDisconnected;
    std::function<void()> menusUpdateSelectedNetwork;
    // Opens the update window as a sheet over the given widget's window; false when none could be
    // made.
    std::function<bool(QWidget *over)> presentUpdateWindow;
    // The help address of the application configuration, when there is one.
    std::function<void()> openHelpAddress;
};
