/*
 * Forwards show and remove requests to the static QAUINotifier functions through one stateless
 * object that callers share.
 */
#include "states/interfaces/UserNotificationPosting.h"

#include "services/notifications/QAUINotifier.h"

namespace {

class QAUINotifierPosting final : public UserNotificationPosting
{
public:
    void showNotification(const QString &title, const QString &description,
                          QAUINotificationCategory category) override
    {
        QAUINotifier::showNotification(title, description, category);
    }
    void removeNotifications(QAUINotificationCategory category) override
    {
        QAUINotifier::removeNotifications(category);
    }
};

} // namespace

std::shared_ptr<UserNotificationPosting> UserNotificationPosting::notifier()
{
    // Created on the first call, which C++ makes thread-safe; this static reference keeps the
    // object alive when callers drop theirs.
    static const auto shared = std::make_shared<QAUINotifierPosting>();
    return shared;
}
