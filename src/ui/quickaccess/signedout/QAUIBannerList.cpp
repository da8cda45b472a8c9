/*
 * Merges incoming banners into a capped list; duplicates within one batch are caught too, as each
 * is appended before the next is checked.
 */
#include "ui/quickaccess/signedout/QAUIBannerList.h"

#include "platform/logging/Logger.h"

int QAUIBannerList::show(const QList<QAUINotificationParameters> &incoming)
{
    int added = 0;
    for (const QAUINotificationParameters &notification : incoming) {
        if (m_notifications.contains(notification))
            continue;
        logweave::uiLogger().info(QStringLiteral("Adding NotificationView in ErrorView"));
        m_notifications.append(notification);
        ++added;
    }
    // With 3 listed and 2 added there are 5, so the oldest goes; the count returned is still 2.
    if (m_notifications.size() > maxNotificationsCount)
        m_notifications.remove(0, m_notifications.size() - maxNotificationsCount);
    return added;
}
