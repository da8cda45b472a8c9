#pragma once

#include "appcli/operations/CLIOperationAction.h"
#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "shared/SingleInstanceClient.h"

#include <QString>
#include <QStringList>

#include <optional>

class AgentCLI;

// "env", "checkEnv", "exit", "reset" and "delay".
class CLIRemainingCommands
{
public:
    CLIRemainingCommands() = delete;

    // Runs the step when it belongs to this group; false leaves it to the engine.
    static bool perform(CLIOperationAction step, AgentCLI &agent);

    // Seconds "delay" waits: the first word when it is a positive number, else 5.
    static double delaySeconds(const QStringList &arguments);
    // "Current env is <domain>", or "... default prod" without a configuration.
    static QString currentEnvironmentText(const std::optional<ZQEndpointConfig> &recent);
    // The printed line and exit status of "exit" for the tray application's answer.
    struct ExitReport
    {
        QString line;
        int status = 0;
    };
    // reason: why the socket cannot be used, for unreachable.
    static ExitReport exitReport(SingleInstanceClient::QuitResult result, const QString &reason = {});

    // How long "exit" waits for the tray application to end after it accepted (below the watchdog).
    static constexpr int quitWaitMs = 30000;

    static void setEnvironment(AgentCLI &agent);
    static void checkEnvironment(AgentCLI &agent);
    static void forceCloseUI(AgentCLI &agent);
    static void resetAgent(AgentCLI &agent, bool resetDaemon);
    static void delay(AgentCLI &agent);
};
