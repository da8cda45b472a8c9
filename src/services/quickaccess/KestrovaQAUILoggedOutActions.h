#pragma once

#include "services/quickaccess/QAUILoggedOutActions.h"

#include <functional>

// The signed-out content's reads over the daemon link; what leads to the router or the sign-in
// flow is handed in by the composition (none does nothing).
class KestrovaQAUILoggedOutActions : public QAUILoggedOutActions
{
public:
    struct Environment
    {
        std::function<void()> resetSSOReLogin;
        std::function<void()> login;
        std::function<void()> openAppManagementSettings;
        std::function<void()> openFullApplication;
    };

    explicit KestrovaQAUILoggedOutActions(Environment environment);

    void resetSSOReLogin() override;
    void login() override;
    bool isResetAgentHidden() const override;
    bool isAppManagementRecoveryNeeded() const override;
    void openAppManagementSettings() override;
    void openFullApplication() override;

private:
    Environment m_env;
};
