#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "states/entity/UILogoutReason.h"

#include <QString>

#include <memory>
#include <optional>

namespace appnav {
class AppNavigatorUIProtocol;
}

// The daemon-link reads and requests the router and its event handlers make.
class RouterDaemonLink
{
public:
    virtual ~RouterDaemonLink() = default;

    virtual XQVPNConnectionState connectionState() const = 0;
    virtual std::optional<ZQNetworkItem> currentNetwork() const = 0;
    virtual void setCurrentNetwork(const ZQNetworkItem &network) = 0;
    virtual void connectToAnotherLocation(const XQVPNConfig &config) = 0;
    virtual std::shared_ptr<ZQNetworksModel> networks() const = 0;
    virtual bool isLoggedIn() const = 0;
    virtual bool isSilentUpdateAvailable() const = 0;
    // The user's Wi-Fi security switch.
    virtual bool isWiFiSecurityEnabled() const = 0;
    // The user's security-engine notification switch.
    virtual bool showsSecurityNotifications() const = 0;
    virtual void sendAnalytics(const AnalyticsEvent &event) = 0;

    // Forwards to KestrovaXPC.
    static std::shared_ptr<RouterDaemonLink> kestrova();
};

// The service-layer operations the router forwards to. Main thread.
class RouterServices
{
public:
    virtual ~RouterServices() = default;

    virtual void requestUpdateApproval() = 0;
    virtual void grantUpdateApproval() = 0;
    virtual void startSilentUpdateFlow() = 0;
    virtual void startImmediatelyUpdate() = 0;
    virtual void stopUpdate(bool deleteDownload) = 0;
    virtual void resetFromErrorStateIfNeeded() = 0;
    virtual bool checkForNewVersion() = 0;
    virtual void checkAndApplyForcedUpdateIfNeeded() = 0;
    // The tray menu rebuilds its last used locations.
    virtual void reloadLastUsedLocations() = 0;
};

// The authentication UI service as the router and the event handlers use it.
class RouterAuthService
{
public:
    virtual ~RouterAuthService() = default;

    virtual void showDPCCheckFailed(const QString &title, const QString &message) = 0;
    virtual void performLogout(UILogoutReason reason) = 0;
    // Moves to the main thread itself.
    virtual void onSWGStatusChanged() = 0;
};
