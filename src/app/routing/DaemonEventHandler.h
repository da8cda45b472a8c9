#pragma once

#include "app/routing/RouterEnvironment.h"
#include "platform/daemonlink/delegates/ZQDataLoadingDelegate.h"
#include "services/notifications/QAUINotificationCategory.h"
#include "shared/Scheduler.h"

#include <functional>
#include <memory>

class AppRouter;

// The application delegate's answers to connectivity events (connected by the composition to
// ConnectionEvents, after the home tab's), to data-loading callbacks and to the link's own
// connection notifications. Data-loading callbacks arrive on the link's thread; anything that
// touches a window or a menu moves to the main thread first.
class DaemonEventHandler : public ZQDataLoadingDelegate
{
public:
    using MainQueue = std::function<void(std::function<void()>)>;
    using Notify =
        std::function<void(const QString &title, const QString &description, QAUINotificationCategory)>;

    struct Environment
    {
        std::shared_ptr<RouterDaemonLink> link;
        std::function<appnav::AppNavigatorUIProtocol *()> navigator;
        // The router; its onApplicationDataUpdated() and startSilentUpdate() run on the main thread.
        AppRouter *router = nullptr;
        std::function<RouterServices *()> services;
        std::function<RouterAuthService *()> authService;
        // The daemon state adapter's session time-out; empty until it exists.
        std::function<void(qint64 reason)> stateAdapterSessionTimeout;
        // The single-sign-on renewal that waited for the daemon.
        std::function<void()> resumeReLoginIfPending;
        std::function<QString(int key)> text;
        Notify notify;
        MainQueue mainQueue;            // postToMainThread when empty
        Scheduler *scheduler = nullptr; // the main scheduler when null
    };

    explicit DaemonEventHandler(Environment environment);

    // Connectivity events, on the main thread.
    void onConnectionReachable();
    void onConnectionUnReachable();
    void onVPNLatencyMeasurementResultReceived(const QString &result, qint64 vpnProtocol);
    void onUnsecuredNetworkConnected(bool skipNotification);

    // ZQDataLoadingDelegate
    void onApplicationDataLoaded(const ZQNetworksModel &networks) override;
    void onApplicationConfigLoaded(const TLVNConfig &config) override;
    void onSessionTimeout(qint64 reason) override;
    void onNetworkPermissionsRevoked(const std::optional<QString> &networkName) override;

    // The link's notifications while it reconnects to the daemon.
    void handleDaemonConnectionRetrying();
    void handleDaemonConnectionFailed();
    void handleDaemonConnectionSucceeded();

private:
    void onMain(std::function<void()> work) const;
    void after(std::chrono::milliseconds delay, std::function<void()> work) const;
    appnav::AppNavigatorUIProtocol *navigator() const;

    Environment m_env;
    // Held weakly by every queued and delayed step.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};
