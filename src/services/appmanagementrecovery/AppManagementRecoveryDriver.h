#pragma once

#include "platform/daemonlink/delegates/AppManagementRecoveryDelegate.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class Clock;
class UserDefaults;

// Follows the daemon's app-management recovery state: when recovery is needed it tells the
// user once per launch and at most every four hours across launches, marks the tray icon and
// switches the sign-in and quick-access screens to their recovery presentation.
// Reports may come on any thread; all work happens on the main thread.
class AppManagementRecoveryDriver : public AppManagementRecoveryDelegate,
                                    public std::enable_shared_from_this<AppManagementRecoveryDriver>
{
public:
    struct Environment
    {
        UserDefaults *defaults = nullptr; // the standard store when null
        const Clock *clock = nullptr;     // the system clock when null
        // Makes the driver the recovery coordinator's delegate (held weakly).
        std::function<void(const std::shared_ptr<AppManagementRecoveryDelegate> &)> installDelegate;
        std::function<void(const QString &title, const QString &description)> notify;
        std::function<void(bool)> setNeedsAttention;
        // The sign-in screen's recovery error, when that screen exists.
        std::function<void()> showSignInRecoveryError;
        // The quick-access window's recovery banner, when the window router exists.
        std::function<void()> showQuickAccessRecovery;
        std::function<void(std::function<void()>)> mainQueue; // postToMainThread when empty

        // "Open settings": there is no system settings page here, so the help address from
        // the application configuration opens, else the main window.
        std::function<QString()> helpAddress;
        std::function<void(const QUrl &)> openUrl;
        std::function<void()> openMainWindow;
    };

    static constexpr char kLastShownKey[] = "appManagementRecoveryNotificationLastShownAt";
    static constexpr qint64 kMinimumIntervalSeconds = 14400;
    static const QString kDescription;

    explicit AppManagementRecoveryDriver(Environment environment);

    void start();
    void recoveryStateDidChange(AppManagementRecoveryState state) override;
    void apply(int state);
    bool shouldShowNotification() const;
    void handleRecoveryNeeded();

    // The recovery presentations' "open settings" action. Main thread.
    void openSettings();

    bool hasShownNotificationThisLaunch() const { return m_hasShownNotificationThisLaunch; }

private:
    UserDefaults &defaults() const;

    Environment m_env;
    bool m_hasShownNotificationThisLaunch = false;
};
