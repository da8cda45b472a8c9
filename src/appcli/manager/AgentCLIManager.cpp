#include "appcli/manager/AgentCLIManager.h"

#include "appcli/AgentCLIProtocol.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "shared/Scheduler.h"

AgentCLIManager::AgentCLIManager(CLILaunchEnvironmentProtocol &launchEnvironment,
                                 CLIAuthServiceProtocol &authService, AgentCLIProtocol &agent,
                                 std::unique_ptr<CLIExternalPerformerProtocol> externalPerformer,
                                 Scheduler *scheduler)
    : m_launchEnvironment(launchEnvironment), m_authService(authService), m_agent(agent),
      m_externalPerformer(std::move(externalPerformer)),
      m_scheduler(scheduler ? *scheduler : Scheduler::main()),
      m_self(std::make_shared<AgentCLIManager *>(this))
{
}

AgentCLIManager::~AgentCLIManager() = default;

void AgentCLIManager::applyLaunchOptions()
{
    auto &ui = logweave::uiLogger();
    if (m_launchEnvironment.isCLI()) {
        ui.info(QStringLiteral("CLI: command detected, skipping launch options applying"),
                {logweave::Tag::CLI});
        return;
    }
    ui.info(QStringLiteral("CLI: no commands detected, applying launch options"), {logweave::Tag::CLI});
    if (m_launchEnvironment.processArguments().contains(QStringLiteral("-china"))) {
        ui.info(QStringLiteral("Launch arg -china detected — forwarding to daemon via XPC"),
                {logweave::Tag::China});
        KestrovaXPC::applyChinaLaunchMode();
    }
    for (const CLILaunchOption &option : m_launchEnvironment.options()) {
        switch (option.kind) {
        case CLILaunchOption::Kind::runAsAgent:
            break;
        case CLILaunchOption::Kind::useCustomMtu:
            m_externalPerformer->setCustomMTU(option.mtu);
            break;
        case CLILaunchOption::Kind::resetEnv:
            m_authService.performUserInitiatedLogout();
            stopTenantAwareness();
            m_externalPerformer->setup(ZQEndpointConfig::prodConfig());
            // The environment options after a reset are not applied.
            return;
        case CLILaunchOption::Kind::useStagingEnv:
            changeEndpointConfig(ZQEndpointConfig::stagingConfig());
            break;
        case CLILaunchOption::Kind::useIntegrationEnv:
            changeEndpointConfig(ZQEndpointConfig::integrationConfig());
            break;
        case CLILaunchOption::Kind::useCustomEnv:
            if (option.endpointConfig)
                changeEndpointConfig(*option.endpointConfig);
            else
                ui.warning(QStringLiteral("Unhandled option: ") + option.description(), {logweave::Tag::CLI});
            break;
        case CLILaunchOption::Kind::other:
            ui.warning(QStringLiteral("Unhandled option: ") + option.description(), {logweave::Tag::CLI});
            break;
        }
    }
}

void AgentCLIManager::changeEndpointConfig(const ZQEndpointConfig &config)
{
    const std::optional<XQEnvironment> recent = m_externalPerformer->recentEnvironment();
    writeToCLILog(QStringLiteral("recent enpoint config: ") +
                  (recent ? recent->description() : QStringLiteral("None")));
    writeToCLILog(QStringLiteral("new enpoint config: ") + config.environment.description());
    if (!recent || *recent != config.environment) {
        writeToCLILog(QStringLiteral("Preforming logout on endpoint change"));
        m_authService.performUserInitiatedLogout();
        stopTenantAwareness();
    }
    m_externalPerformer->setup(config);
}

void AgentCLIManager::startCLIIfNeeded()
{
    if (!m_launchEnvironment.isCLI())
        return;
    const std::optional<CLIOperationAction> command = m_launchEnvironment.cliOperationAction();
    if (!command) {
        writeToCLILog(QStringLiteral("Not CLI operation or it's not avaiable"));
        return;
    }
    writeToCLILog(QStringLiteral("Starting CLI with command ") + cliOperationActionCaseName(*command));
    const std::chrono::milliseconds timeout = m_timeoutOverride.value_or(
        *command == CLIOperationAction::prepareForDowngrade ? downgradeTimeout : defaultTimeout);
    if (!cliOperationActionNeedsDaemon(*command)) {
        waitForCompletion(timeout);
        m_agent.run();
        return;
    }
    std::weak_ptr<AgentCLIManager *> weak = m_self;
    m_agent.establishConnectionToDaemon([weak, timeout] {
        const auto self = weak.lock();
        if (!self)
            return;
        (*self)->waitForCompletion(timeout);
        (*self)->m_agent.run();
    });
}

void AgentCLIManager::waitForCompletion(std::chrono::milliseconds timeout)
{
    std::weak_ptr<AgentCLIManager *> weak = m_self;
    m_scheduler.scheduleAfter(timeout, [weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        AgentCLIManager &manager = **self;
        if (manager.m_agent.downloadSemaphore()) {
            // The update command runs: it ends the process itself, on a failed download or
            // with the daemon's install answer, which it waits for under a limit of its own.
            logweave::cliLogger().info(
                QStringLiteral("CLI: Update running, the watchdog leaves the end to it"),
                {logweave::Tag::CLI});
            return;
        }
        manager.writeToCLILog(QStringLiteral("CLI: Timed out"));
        manager.m_agent.outputManager().doExit(1);
    });
}

void AgentCLIManager::writeToCLILog(const QString &text)
{
    if (m_launchEnvironment.isCLI())
        m_agent.outputManager().doPrint(text);
    else
        logweave::uiLogger().info(QStringLiteral("CLI: ") + text, {logweave::Tag::CLI});
}

void AgentCLIManager::printToConsole(const QString &text)
{
    m_agent.outputManager().doPrint(text);
}

void AgentCLIManager::stopTenantAwareness()
{
    logweave::uiLogger().info(QStringLiteral("SDPV2Manager: stop Tenant Awareness SDPv2 on env change"),
                              {logweave::Tag::SDPv2});
    m_authService.stopTenantAwareness();
}
