/*
 * Connects the tray process to the command-line manager and gives sign-out actions a way to work
 * without windows. ConsoleCLIManager owns the manager and forwards log lines and launch options to
 * it, but prints to the console directly. AuthServiceUISignOut prefers the sign-in service and
 * falls back to the daemon link.
 */
#include "app/ConsoleCLIManager.h"

#include "app/LaunchEnvironment.h"
#include "appcli/AgentCLI.h"
#include "appcli/manager/AgentCLIManager.h"
#include "appcli/manager/CLIExternalPerformer.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "services/authserviceui/AuthServiceUIProtocol.h"

#include <cstdio>

AuthServiceUISignOut::AuthServiceUISignOut(std::function<AuthServiceUIProtocol *()> authService)
    : m_authService(std::move(authService))
{
}

void AuthServiceUISignOut::performUserInitiatedLogout()
{
    // The getter is asked on each call, so a service that appears later is picked up; a missing
    // getter or a null result leads to the link.
    if (AuthServiceUIProtocol *service = m_authService ? m_authService() : nullptr)
        service->performLogout(UILogoutReason::userInitiated);
    else
        KestrovaXPC::logout();
}

void AuthServiceUISignOut::stopTenantAwareness()
{
    if (AuthServiceUIProtocol *service = m_authService ? m_authService() : nullptr)
        service->stopTenantAwareness();
    else
        KestrovaXPC::stopTenantAwareness();
}

ConsoleCLIManager::ConsoleCLIManager(std::shared_ptr<LaunchEnvironment> environment,
                                     std::shared_ptr<CLIAuthServiceProtocol> authService,
                                     std::unique_ptr<CLIExternalPerformerProtocol> performer)
    : m_environment(std::move(environment)), m_authService(std::move(authService))
{
    if (!performer)
        performer = std::make_unique<CLIExternalPerformer>();
    // Both pointers are dereferenced here, so neither may be null; only the performer has a
    // default.
    m_manager = std::make_unique<AgentCLIManager>(*m_environment, *m_authService, AgentCLI::shared(),
                                                  std::move(performer));
}

ConsoleCLIManager::~ConsoleCLIManager() = default;

void ConsoleCLIManager::writeToCLILog(const QString &text)
{
    m_manager->writeToCLILog(text);
}

void ConsoleCLIManager::printToConsole(const QString &text)
{
    // The tray keeps its console: no output manager took it over.
    std::fprintf(stdout, "%s\n", qUtf8Printable(text));
    // Flushed at once, since a piped stdout is buffered and the process may be about to quit.
    std::fflush(stdout);
}

void ConsoleCLIManager::applyLaunchOptions()
{
    m_manager->applyLaunchOptions();
}

void ConsoleCLIManager::startCLIIfNeeded()
{
    // A command never reaches the tray process: the command line starts without it.
    if (m_environment->isCLI())
        writeToCLILog(QStringLiteral("Not CLI operation or it's not avaiable"));
}
