/*
 * Starts a command-line run and limits how long it may take. startCLIIfNeeded reads the command,
 * arms a watchdog and runs the engine, either directly or once the daemon connection stands. In a
 * launch that is not a command, applyLaunchOptions hands the arguments to m_options instead.
 * Delayed callbacks hold only a weak pointer to m_self, so they do nothing once the manager is
 * gone.
 */
#include "appcli/manager/AgentCLIManager.h"

#include "appcli/AgentCLIProtocol.h"
#include "appcli/commands/CLIConnectTracker.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/logging/Logger.h"
#include "shared/Scheduler.h"

// externalPerformer must not be null, as it is dereferenced for m_options. Members are initialised
// in declaration order, so m_externalPerformer has to be declared before m_options. A null
// scheduler selects Scheduler::main().
AgentCLIManager::AgentCLIManager(CLILaunchEnvironmentProtocol &launchEnvironment,
                                 CLIAuthServiceProtocol &authService, AgentCLIProtocol &agent,
                                 std::unique_ptr<CLIExternalPerformerProtocol> externalPerformer,
                                 Scheduler *scheduler)
    : m_launchEnvironment(launchEnvironment), m_authService(authService), m_agent(agent),
      m_externalPerformer(std::move(externalPerformer)),
      m_options(m_authService, *m_externalPerformer, [this](const QString &text) { writeToCLILog(text); }),
      m_scheduler(scheduler ? *scheduler : Scheduler::main()),
      m_self(std::make_shared<AgentCLIManager *>(this))
{
}

AgentCLIManager::~AgentCLIManager() = default;

QString AgentCLIManager::connectRequestPendingText()
{
    return QStringLiteral("com.kestrovad got the connection request and may still connect; "
                          "check with `viviredavar status`");
}

void AgentCLIManager::applyLaunchOptions()
{
    if (m_launchEnvironment.isCLI()) {
        logweave::uiLogger().info(QStringLiteral("CLI: command detected, skipping launch options applying"),
                                  {logweave::Tag::CLI});
        return;
    }
    m_options.apply(m_launchEnvironment.processArguments(), m_launchEnvironment.options());
}

void AgentCLIManager::changeEndpointConfig(const ZQEndpointConfig &config)
{
    m_options.changeEndpointConfig(config);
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
    // An override wins for every command. Without one, prepareForDowngrade gets downgradeTimeout
    // and any other command defaultTimeout.
    const std::chrono::milliseconds timeout = m_timeoutOverride.value_or(
        *command == CLIOperationAction::prepareForDowngrade ? downgradeTimeout : defaultTimeout);
    if (!cliOperationActionNeedsDaemon(*command)) {
        // Armed before run(), so the time spent inside run() counts towards the limit.
        waitForCompletion(timeout);
        m_agent.run();
        return;
    }
    // The limit holds from here: a command connection that never stands ends the run too.
    waitForCompletion(timeout);
    // The connection may stand only after the manager has been destroyed; lock() then fails and
    // the engine is not started.
    std::weak_ptr<AgentCLIManager *> weak = m_self;
    m_agent.establishConnectionToDaemon([weak] {
        if (const auto self = weak.lock())
            (*self)->m_agent.run();
    });
}

void AgentCLIManager::waitForCompletion(std::chrono::milliseconds timeout)
{
    std::weak_ptr<AgentCLIManager *> weak = m_self;
    // Fires once and is not cancelled here, so the state of the run is checked when the time is
    // up, not when the watchdog is armed.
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
        // The tunnel may still come up after the run has ended.
        if (CLIConnectTracker::shared().isTracking())
            manager.writeToCLILog(connectRequestPendingText());
        // Comes last because it ends the run: the messages must be printed before it. The exit
        // code 1 marks the time-out as a failure.
        manager.m_agent.outputManager().doExit(1);
    });
}

void AgentCLIManager::writeToCLILog(const QString &text)
{
    // A command run prints to its own output; otherwise the text goes to the UI log with a "CLI: "
    // prefix. m_options reports through here as well, so both routes are needed.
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
    m_options.stopTenantAwareness();
}
