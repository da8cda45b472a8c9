/*
 * Applies the tray's launch words by passing the environment's raw arguments and options to an
 * applier built on a sign-out object, a performer and a log callback. The sign-out class here
 * prefers the authentication UI service over the daemon link.
 */
#include "app/TrayLaunchOptions.h"

#include "app/LaunchEnvironment.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "services/authserviceui/AuthServiceUIProtocol.h"
#include "services/launchoptions/CLIExternalPerformer.h"
#include "services/launchoptions/LaunchOptionsApplier.h"

#include <cstdio>

AuthServiceUISignOut::AuthServiceUISignOut(std::function<AuthServiceUIProtocol *()> authService)
    : m_authService(std::move(authService))
{
}

void AuthServiceUISignOut::performUserInitiatedLogout()
{
    // The getter runs on each call, so a service created later is still found; an empty getter or
    // null result takes the link.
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

TrayLaunchOptions::TrayLaunchOptions(std::shared_ptr<LaunchEnvironment> environment,
                                     std::shared_ptr<CLIAuthServiceProtocol> authService,
                                     std::unique_ptr<CLIExternalPerformerProtocol> performer)
    : m_environment(std::move(environment)), m_authService(std::move(authService)),
      m_performer(performer ? std::move(performer) : std::make_unique<CLIExternalPerformer>())
{
    // authService must not be null here. m_applier is declared last, so it is destroyed before the
    // objects it was given.
    m_applier = std::make_unique<LaunchOptionsApplier>(*m_authService, *m_performer,
                                                       [this](const QString &text) { writeToCLILog(text); });
}

// Defined here because unique_ptr needs the complete LaunchOptionsApplier to delete it.
TrayLaunchOptions::~TrayLaunchOptions() = default;

void TrayLaunchOptions::writeToCLILog(const QString &text)
{
    logweave::uiLogger().info(QStringLiteral("CLI: ") + text, {logweave::Tag::CLI});
}

void TrayLaunchOptions::printToConsole(const QString &text)
{
    std::fprintf(stdout, "%s\n", qUtf8Printable(text));
    // Piped output is usually block-buffered, so without this the line could arrive late.
    std::fflush(stdout);
}

void TrayLaunchOptions::applyLaunchOptions()
{
    m_applier->apply(m_environment->rawArguments(), m_environment->options());
}
