/*
 * Forwards the signed-out window's actions to the functions given at construction, and answers its
 * two reads from the daemon link on each call, caching nothing.
 */
#include "services/quickaccess/KestrovaQAUILoggedOutActions.h"

#include "platform/daemonlink/AppManagementRecoveryCoordinator.h"
#include "platform/daemonlink/Kestrova.h"
#include "platform/daemonlink/KestrovaXPC.h"

KestrovaQAUILoggedOutActions::KestrovaQAUILoggedOutActions(Environment environment)
    : m_env(std::move(environment))
{
}

void KestrovaQAUILoggedOutActions::resetSSOReLogin()
{
    // Calling an empty std::function throws, so each action tests its function first.
    if (m_env.resetSSOReLogin)
        m_env.resetSSOReLogin();
}

void KestrovaQAUILoggedOutActions::login()
{
    if (m_env.login)
        m_env.login();
}

bool KestrovaQAUILoggedOutActions::isResetAgentHidden() const
{
    // Without unapplied settings the answer is false and the control stays visible. The local
    // pointer keeps the settings alive during the read.
    const std::shared_ptr<ZQSettings> unapplied = KestrovaXPC::unappliedSettings();
    return unapplied && unapplied->hideResetAgent.value;
}

bool KestrovaQAUILoggedOutActions::isAppManagementRecoveryNeeded() const
{
    return Kestrova::appManagementRecoveryCoordinator().state() == AppManagementRecoveryState::needed;
}

void KestrovaQAUILoggedOutActions::openAppManagementSettings()
{
    if (m_env.openAppManagementSettings)
        m_env.openAppManagementSettings();
}

void KestrovaQAUILoggedOutActions::openFullApplication()
{
    if (m_env.openFullApplication)
        m_env.openFullApplication();
}
