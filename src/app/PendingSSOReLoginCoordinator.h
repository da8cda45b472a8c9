#pragma once

#include "platform/logging/Logger.h"
#include "states/interfaces/ZQSSOReLoginCoordinatorProtocol.h"

// Stands in until single sign-on is wired: re-login requests are logged and dropped.
class PendingSSOReLoginCoordinator : public ZQSSOReLoginCoordinatorProtocol
{
public:
    void triggerReLogin() override
    {
        logweave::uiLogger().info(QStringLiteral("[SSO/UI] re-login requested; single sign-on is not available"));
    }
    void notifyLoginFinished(bool) override {}
    void notifyLogoutFinished() override {}
};
