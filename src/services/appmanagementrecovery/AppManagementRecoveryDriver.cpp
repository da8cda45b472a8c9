/*
 * Reacts to reports that app-management recovery is needed. A report is moved to the main thread,
 * then a notification is shown if the launch flag and the stored time of the last one permit, and
 * the tray and screens are switched to recovery. The environment's hooks are optional and tested
 * before use.
 */
#include "services/appmanagementrecovery/AppManagementRecoveryDriver.h"

#include "platform/logging/Logger.h"
#include "shared/Clock.h"
#include "shared/GlobalConstants.h"
#include "shared/UserDefaults.h"
#include "states/MainThreadQueue.h"

const QString AppManagementRecoveryDriver::kDescription = QStringLiteral(
    "Additional permissions are needed to keep you protected. Click for the steps to grant them.");

AppManagementRecoveryDriver::AppManagementRecoveryDriver(Environment environment)
    : m_env(std::move(environment))
{
}

UserDefaults &AppManagementRecoveryDriver::defaults() const
{
    return m_env.defaults ? *m_env.defaults : UserDefaults::standard();
}

void AppManagementRecoveryDriver::start()
{
    // shared_from_this() throws unless a shared_ptr already owns the driver, so start() cannot run
    // from the constructor.
    if (m_env.installDelegate)
        m_env.installDelegate(shared_from_this());
    logweave::uiLogger().info(QStringLiteral("AppManagementRecoveryDriver started"));
}

void AppManagementRecoveryDriver::recoveryStateDidChange(AppManagementRecoveryState state)
{
    // Held weakly, so a queued report does not keep the driver alive and is dropped once it is
    // gone.
    std::weak_ptr<AppManagementRecoveryDriver> weak = weak_from_this();
    auto work = [weak, state] {
        if (auto self = weak.lock())
            self->apply(int(state));
    };
    if (m_env.mainQueue)
        m_env.mainQueue(std::move(work));
    else
        postToMainThread(std::move(work));
}

void AppManagementRecoveryDriver::apply(int state)
{
    logweave::uiLogger().info(QStringLiteral("AppManagementRecoveryDriver: applying state ") +
                              QString::number(state));
    if (state == int(AppManagementRecoveryState::needed))
        handleRecoveryNeeded();
}

bool AppManagementRecoveryDriver::shouldShowNotification() const
{
    // Within one launch the flag decides alone, however much time has passed.
    if (m_hasShownNotificationThisLaunch)
        return false;
    const auto lastShown = defaults().date(QLatin1String(kLastShownKey));
    if (!lastShown || !lastShown->isValid())
        return true;
    const QDateTime now = (m_env.clock ? *m_env.clock : Clock::system()).now();
    // After a notification at 10:00, 13:59 gives 14340 seconds and stays silent; 14:00 gives 14400
    // and shows again.
    return lastShown->secsTo(now) >= kMinimumIntervalSeconds;
}

void AppManagementRecoveryDriver::handleRecoveryNeeded()
{
    if (shouldShowNotification()) {
        if (m_env.notify)
            m_env.notify(GlobalConstants::appProductName(), kDescription);
        m_hasShownNotificationThisLaunch = true;
        defaults().setDate(QLatin1String(kLastShownKey),
                           (m_env.clock ? *m_env.clock : Clock::system()).now());
    }
    // Outside the check above, so the screens follow each report even when the notification is
    // held back.
    if (m_env.setNeedsAttention)
        m_env.setNeedsAttention(true);
    if (m_env.showSignInRecoveryError)
        m_env.showSignInRecoveryError();
    if (m_env.showQuickAccessRecovery)
        m_env.showQuickAccessRecovery();
}

void AppManagementRecoveryDriver::openSettings()
{
    // A missing or empty address leaves the host empty, which leads to the main window below.
    const QUrl help(m_env.helpAddress ? m_env.helpAddress() : QString(), QUrl::StrictMode);
    const QString scheme = help.scheme().toLower();
    if (help.isValid() && !help.host().isEmpty() &&
        (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && m_env.openUrl) {
        m_env.openUrl(help);
        return;
    }
    if (m_env.openMainWindow)
        m_env.openMainWindow();
}
