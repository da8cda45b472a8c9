#pragma once

#include "services/notifications/QAUINotificationCategory.h"

#include <QString>

#include <memory>

// Showing and withdrawing user notifications. Callable from any thread.
class UserNotificationPosting
{
public:
    virtual ~UserNotificationPosting() = default;

    virtual void showNotification(const QString &title, const QString &description,
                                  QAUINotificationCategory category) = 0;
    virtual void removeNotifications(QAUINotificationCategory category) = 0;

    // Posts through the program-wide notifier.
    static std::shared_ptr<UserNotificationPosting> notifier();
};
