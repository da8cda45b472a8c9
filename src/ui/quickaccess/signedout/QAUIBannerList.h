#pragma once

#include "services/notifications/QAUINotificationParameters.h"

#include <QList>

// The banners of the signed-out quick-access window, oldest first: a banner equal to one already
// listed (same title and description) is not added again, and after each show only the newest
// maxNotificationsCount stay.
class QAUIBannerList
{
public:
    static constexpr int maxNotificationsCount = 4;

    // Adds the new ones in order, then keeps the newest four. Returns how many were added.
    int show(const QList<QAUINotificationParameters> &incoming);
    void clear() { m_notifications.clear(); }

    const QList<QAUINotificationParameters> &notifications() const { return m_notifications; }

private:
    QList<QAUINotificationParameters> m_notifications;
};
