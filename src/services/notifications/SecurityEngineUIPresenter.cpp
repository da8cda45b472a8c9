/*
 * Passes a composed notification on to the notifier through the main queue.
 */
#include "services/notifications/SecurityEngineUIPresenter.h"

#include "services/notifications/QAUINotifier.h"
#include "shared/MainQueue.h"

void SecurityEngineUIPresenter::present(const SecurityEnginePushNotificationUIModel &model)
{
    // Captures copies of both texts, since the model may be gone when this runs.
    runOnMain(0, [title = model.title, message = model.message] {
        QAUINotifier::showNotification(title, message, QAUINotificationCategory::securityEngine);
    });
}
