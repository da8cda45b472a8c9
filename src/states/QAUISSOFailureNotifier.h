#pragma once

#include "states/SSOFailureNotifying.h"

#include "platform/daemonlink/types/FeatureData.h"

#include <QThreadPool>

#include <functional>
#include <memory>

class UserNotificationPosting;

// Posts the "single sign-on failed" notification when the workspace uses single sign-on and
// automatic sign-on is not held back. The notification is built and posted on the notifier's
// own serial queue.
class QAUISSOFailureNotifier final : public SSOFailureNotifying
{
public:
    using FeatureDataReader = std::function<ZQSSOFeatureData()>;

    // Defaults: the program-wide notifier and KestrovaXPC::ssoFeatureData.
    explicit QAUISSOFailureNotifier(std::shared_ptr<UserNotificationPosting> notifications = {},
                                    FeatureDataReader featureData = {});
    ~QAUISSOFailureNotifier() override;

    void notifySSOLoginFailed() override;

    // Blocks until the queued notifications are posted (tests, shutdown).
    void waitForQueue();

private:
    std::shared_ptr<UserNotificationPosting> m_notifications;
    FeatureDataReader m_featureData;
    QThreadPool m_notifyQueue; // one thread: serial
};
