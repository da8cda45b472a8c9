#pragma once

#include "services/notifications/SecurityEnginePushNotificationUIModel.h"

// Shows a composed security-engine notification.
class SecurityEngineUIPresenterProtocol
{
public:
    virtual ~SecurityEngineUIPresenterProtocol() = default;
    virtual void present(const SecurityEnginePushNotificationUIModel &model) = 0;
};

// Shows it through the notifier as a `securityEngine` notification, from the main thread;
// returns at once.
class SecurityEngineUIPresenter : public SecurityEngineUIPresenterProtocol
{
public:
    void present(const SecurityEnginePushNotificationUIModel &model) override;
};
