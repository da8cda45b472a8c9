/*
 * Links the notifier to the tray's windows and to the daemon through the functions in m_env. The
 * constructor fills the daemon-side functions left empty, so these are later called without a
 * test. The window functions, the update route and the browser sign-in get no default, and a call
 * to them does nothing when the function is empty. Window calls ask for the navigator each time
 * and do nothing without one.
 */
#include "app/TrayNotificationHooks.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/router/screens/QuickAccessScreens.h"

#include <QGuiApplication>

TrayNotificationHooks::TrayNotificationHooks(Environment environment) : m_env(std::move(environment))
{
    // A function supplied by the caller is kept; only an empty one is replaced by the daemon
    // link's. Without these defaults, calling an empty std::function would throw
    // std::bad_function_call.
    if (!m_env.notificationsEnabled) {
        m_env.notificationsEnabled = [] {
            const std::shared_ptr<ZQSettings> settings = KestrovaXPC::unappliedSettings();
            // Missing settings count as enabled, so notifications stay on until settings exist
            // that switch them off.
            return !settings || settings->showNotifications.value;
        };
    }
    if (!m_env.renewSession)
        m_env.renewSession = [] { KestrovaXPC::renewSession(); };
    if (!m_env.internetQualityIgnored)
        m_env.internetQualityIgnored = [] { KestrovaXPC::handleInternetQualityNotificationIgnored(); };
    if (!m_env.internetQualityDismissed)
        m_env.internetQualityDismissed = [] { KestrovaXPC::handleInternetQualityNotificationDismissed(); };
}

appnav::AppNavigatorUI *TrayNotificationHooks::navigator() const
{
    // Asked for on every call and never stored, because the answer can change between calls; each
    // caller must test for null.
    return m_env.navigator ? m_env.navigator() : nullptr;
}

bool TrayNotificationHooks::hasNavigator() const
{
    return navigator() != nullptr;
}

bool TrayNotificationHooks::isQAUIWindowShown() const
{
    return appnav::QuickAccessWindowScreen::isQAUIWindowShown;
}

bool TrayNotificationHooks::isFullUIWindowShown() const
{
    return appnav::FullUIBaseWindowController::isFullUIWindowShown;
}

bool TrayNotificationHooks::isApplicationFrontmost() const
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void TrayNotificationHooks::showError(const QString &title, const QString &description,
                                      std::optional<bool> animated)
{
    if (auto *nav = navigator()) {
        // Only the title goes to the log; the description is left out.
        logweave::uiLogger().info(QStringLiteral("QAUI: error banner '") + title + QStringLiteral("'"));
        // Without a choice from the caller, the banner is animated only if the quick-access window
        // is showing. An explicit false stays false even when the window is showing.
        nav->generalQAUIWindowViewController()->showError(title, description,
                                                          animated.value_or(isQAUIWindowShown()));
    }
}

void TrayNotificationHooks::clearAllErrors(std::optional<bool> animated)
{
    // Uses the same animation default as showError().
    if (auto *nav = navigator())
        nav->generalQAUIWindowViewController()->clearAllErrors(animated.value_or(isQAUIWindowShown()));
}

void TrayNotificationHooks::showGeneralWindow()
{
    if (auto *nav = navigator())
        nav->generalWindowController()->showWindow();
}

void TrayNotificationHooks::routeToUpdate()
{
    if (m_env.routeToUpdate)
        m_env.routeToUpdate();
}

void TrayNotificationHooks::openAuthWindow(bool shouldTriggerSSO)
{
    if (auto *nav = navigator())
        nav->openAuthWindow(shouldTriggerSSO);
}

void TrayNotificationHooks::moveApplicationWindowToForeground()
{
    if (auto *nav = navigator())
        nav->moveApplicationWindowToForeground();
}

void TrayNotificationHooks::openUrl(const QUrl &url)
{
    if (m_env.openUrl)
        m_env.openUrl(url);
}

bool TrayNotificationHooks::areNotificationsEnabled() const
{
    // Needs no test for an empty function, since the constructor has set it.
    return m_env.notificationsEnabled();
}

void TrayNotificationHooks::login()
{
    if (m_env.startBrowserSignIn)
        m_env.startBrowserSignIn();
}

void TrayNotificationHooks::renewSession()
{
    logweave::uiLogger().info(QStringLiteral("QAUINotifier: renewing the session"));
    m_env.renewSession();
}

void TrayNotificationHooks::handleInternetQualityNotificationIgnored()
{
    m_env.internetQualityIgnored();
}

void TrayNotificationHooks::handleInternetQualityNotificationDismissed()
{
    m_env.internetQualityDismissed();
}
