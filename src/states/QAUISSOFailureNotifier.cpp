/*
 * Decides on the caller's thread whether a failed single sign-on deserves a notification, and
 * leaves the posting to a one-thread pool. The feature data is read anew for each failure, so a
 * changed setting counts from the next one. The destructor drains the pool, so work already queued
 * is still posted.
 */
#include "states/QAUISSOFailureNotifier.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/LocalizationKey.h"
#include "states/interfaces/UserNotificationPosting.h"

// An empty reader is replaced here, which lets notifySSOLoginFailed() call m_featureData without a
// check.
QAUISSOFailureNotifier::QAUISSOFailureNotifier(std::shared_ptr<UserNotificationPosting> notifications,
                                               FeatureDataReader featureData)
    : m_notifications(notifications ? std::move(notifications) : UserNotificationPosting::notifier()),
      m_featureData(featureData ? std::move(featureData) : FeatureDataReader(&KestrovaXPC::ssoFeatureData))
{
    m_notifyQueue.setObjectName(QStringLiteral("com.kestrova.sso-failure-notifier"));
    // With a single thread, notifications are posted one after another in the order they were
    // queued.
    m_notifyQueue.setMaxThreadCount(1);
}

QAUISSOFailureNotifier::~QAUISSOFailureNotifier()
{
    m_notifyQueue.waitForDone();
}

void QAUISSOFailureNotifier::notifySSOLoginFailed()
{
    const ZQSSOFeatureData sso = m_featureData();
    if (!sso.isSSOEnabled) {
        logweave::uiLogger().info(
            QStringLiteral(
                "[SSO/UI] SSO_LOGIN_FAILED received but SSO not configured — skipping notification"),
            {logweave::Tag::Authentication});
        return;
    }
    if (sso.isAutoTriggerSuppressed) {
        logweave::uiLogger().info(
            QStringLiteral("[SSO/UI] SSO failure while auto-SSO is suppressed — skipping notification"),
            {logweave::Tag::Authentication});
        return;
    }
    // The task holds its own reference to the notifier and uses nothing else of this object. The
    // texts are looked up when the task runs, not when the failure is reported.
    m_notifyQueue.start([notifications = m_notifications] {
        const auto &localizer = linguaset::Localizer::shared();
        notifications->showNotification(localizer.text(LocalizationKey::ssoLoginFailedNotificationTitle),
                                        localizer.text(LocalizationKey::ssoLoginFailedNotificationBody),
                                        QAUINotificationCategory::ssoLoginFailed);
    });
}

void QAUISSOFailureNotifier::waitForQueue()
{
    m_notifyQueue.waitForDone();
}
