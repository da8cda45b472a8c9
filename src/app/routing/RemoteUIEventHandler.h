#pragma once

#include "app/routing/RouterEnvironment.h"
#include "platform/daemonlink/delegates/RemoteUIProtocol.h"
#include "services/notifications/QAUINotificationCategory.h"

#include <functional>
#include <memory>
#include <optional>

class SecurityEngineUIComposer;

// The application delegate's answers to the daemon's remote-UI events (security engine,
// tenant awareness, network checks, internet quality, log level) in the tray application.
// Callbacks arrive on the link's thread.
class RemoteUIEventHandler : public RemoteUIProtocol
{
public:
    using MainQueue = std::function<void(std::function<void()>)>;
    using Notify =
        std::function<void(const QString &title, const QString &description, QAUINotificationCategory)>;

    struct Environment
    {
        std::shared_ptr<RouterDaemonLink> link;
        std::function<appnav::AppNavigatorUIProtocol *()> navigator;
        std::function<RouterAuthService *()> authService;
        std::shared_ptr<SecurityEngineUIComposer> composer;
        std::function<QString(int key)> text;
        Notify notify;
        // The log level gate; no value lets everything through.
        std::function<void(const std::optional<QString> &level)> setMinimumSeverity;
        // Withdraws every notification shown in the old language.
        std::function<void()> clearNotifications;
        MainQueue mainQueue; // postToMainThread when empty
    };

    explicit RemoteUIEventHandler(Environment environment);

    void onSecurityEngineStateChanged() override;
    void onSiaCertificateStatusChanged() override;
    void onMalwareBlocked(const QString &name, const QString &inFile) override;
    void onContinuousScanning(const QString &file) override;
    // Nothing to do for it; the completion runs at once so the daemon never waits.
    void requestedProxyStateChange(qint64 state, std::function<void()> completion) override;
    void onSecurityEngineUIEvent(const QString &data) override;
    void onTenantAwarenessStatusChanged(bool enabled) override;
    void onLimitedNetworkVPNConnected() override;
    void onLimitedNetworkVPNConnectionFailed() override;
    void onUnstableNetworkDetected() override;
    void onLogLevelChanged(const QString &level) override;
    // After a change of the interface language.
    void updateLocale();

private:
    void onMain(std::function<void()> work) const;
    void notifyOnMain(int titleKey, int descriptionKey, QAUINotificationCategory category) const;

    Environment m_env;
};
