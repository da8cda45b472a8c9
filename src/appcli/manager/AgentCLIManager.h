#pragma once

#include "appcli/manager/CLILaunchEnvironmentProtocol.h"
#include "services/launchoptions/CLIAuthServiceProtocol.h"
#include "services/launchoptions/CLIExternalPerformerProtocol.h"
#include "services/launchoptions/LaunchOptionsApplier.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class AgentCLIProtocol;
class Scheduler;

// Between the start-up and the command-line engine: in command-line mode connects the engine,
// starts the watchdog and runs the command; outside it applies the launch options (through the
// core's applier, which the tray uses without this manager).
class AgentCLIManager
{
public:
    static constexpr std::chrono::seconds defaultTimeout{45};
    static constexpr std::chrono::seconds downgradeTimeout{225};
    // Printed after "CLI: Timed out" when a connect request went out and its answer is still due.
    static QString connectRequestPendingText();

    // The scheduler runs the watchdog (the main thread's when none is given).
    AgentCLIManager(CLILaunchEnvironmentProtocol &launchEnvironment, CLIAuthServiceProtocol &authService,
                    AgentCLIProtocol &agent, std::unique_ptr<CLIExternalPerformerProtocol> externalPerformer,
                    Scheduler *scheduler = nullptr);
    ~AgentCLIManager();

    void applyLaunchOptions();
    void startCLIIfNeeded();
    void writeToCLILog(const QString &text);
    void printToConsole(const QString &text);
    void changeEndpointConfig(const ZQEndpointConfig &config);
    // Starts the watchdog; returns at once.
    void waitForCompletion(std::chrono::milliseconds timeout);
    void stopTenantAwareness();

    // Replaces the 45 s / 225 s limits (tests).
    void setTimeoutOverride(std::optional<std::chrono::milliseconds> timeout) { m_timeoutOverride = timeout; }

private:
    CLILaunchEnvironmentProtocol &m_launchEnvironment;
    CLIAuthServiceProtocol &m_authService;
    AgentCLIProtocol &m_agent;
    std::unique_ptr<CLIExternalPerformerProtocol> m_externalPerformer;
    // Over m_authService and m_externalPerformer, into this manager's command-line log.
    LaunchOptionsApplier m_options;
    Scheduler &m_scheduler;
    std::optional<std::chrono::milliseconds> m_timeoutOverride;
    // Callbacks hold it weakly: nothing happens once the manager is gone.
    std::shared_ptr<AgentCLIManager *> m_self;
};
