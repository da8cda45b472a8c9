#pragma once

#include "services/notifications/NotificationDaemonProtocol.h"
#include "services/notifications/NotificationWindowsProtocol.h"

#include <functional>

namespace appnav {
class AppNavigatorUI;
}

// The notifier's ways into the tray application: the window router's windows, and the daemon
// link for the notification actions. Installed by the tray's composition; main thread.
class TrayNotificationHooks : public NotificationWindowsProtocol, public NotificationDaemonProtocol
{
public:
    struct Environment
    {
        // Null while the router is being made or taken down.
        std::function<appnav::AppNavigatorUI *()> navigator;
        // A browser sign-in as the sign-in button starts it (its callback must be accepted).
        std::function<void()> startBrowserSignIn;
        std::function<void(const QUrl &)> openUrl;
        // The application router's update road.
        std::function<void()> routeToUpdate;
        // The notifications switch of the pending settings; default: the daemon link's.
        std::function<bool()> notificationsEnabled;
        // The rest of the daemon requests; default: the daemon link's.
        std::function<void()> renewSession;
        std::function<void()> internetQualityIgnored;
        std::function<void()> internetQualityDismissed;
    };

    explicit TrayNotificationHooks(Environment environment);

    // NotificationWindowsProtocol
    bool hasNavigator() const override;
    bool isQAUIWindowShown() const override;
    bool isFullUIWindowShown() const override;
    bool isApplicationFrontmost() const override;
    void showError(const QString &title, const QString &description, std::optional<bool> animated) override;
    void clearAllErrors(std::optional<bool> animated) override;
    void showGeneralWindow() override;
    void routeToUpdate() override;
    void openAuthWindow(bool shouldTriggerSSO) override;
    void moveApplicationWindowToForeground() override;
    void openUrl(const QUrl &url) override;

    // NotificationDaemonProtocol
    bool areNotificationsEnabled() const override;
    void login() override;
    void renewSession() override;
    void handleInternetQualityNotificationIgnored() override;
    void handleInternetQualityNotificationDismissed() override;

private:
    appnav::AppNavigatorUI *navigator() const;

    Environment m_env;
};
