/*
 * Carries out the environment, exit, reset and delay steps of the command line tool. perform maps
 * a step to its method, which works through KestrovaXPC, SingleInstanceClient or the main queue
 * and reports through the agent's output manager. delaySeconds, currentEnvironmentText and
 * exitReport hold the decisions that need no agent. resetAgent and delay return before their work
 * is done and end the process from a callback, so the agent must still exist when that callback
 * runs.
 */
#include "appcli/commands/CLIRemainingCommands.h"

#include "appcli/AgentCLI.h"
#include "appcli/CLILog.h"
#include "appcli/commands/CLISignInCommands.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/Directories.h"
#include "platform/utilities/InstanceLock.h"
#include "shared/MainQueue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QVariantMap>

#include <cmath>

#include <unistd.h>

// True means the step was started here, not that it succeeded: failures show only in the output
// and the exit status, and reset and delay may still be pending.
bool CLIRemainingCommands::perform(CLIOperationAction step, AgentCLI &agent)
{
    switch (step) {
    case CLIOperationAction::environment:
        setEnvironment(agent);
        return true;
    case CLIOperationAction::checkEnv:
        checkEnvironment(agent);
        return true;
    case CLIOperationAction::exit:
        forceCloseUI(agent);
        return true;
    case CLIOperationAction::resetAgent:
        resetAgent(agent, true);
        return true;
    case CLIOperationAction::delay:
        delay(agent);
        return true;
    default:
        return false;
    }
}

double CLIRemainingCommands::delaySeconds(const QStringList &arguments)
{
    if (!arguments.isEmpty()) {
        bool ok = false;
        const double value = arguments.first().toDouble(&ok);
        if (ok && std::isfinite(value) && value > 0)
            return value;
    }
    return 5;
}

QString CLIRemainingCommands::currentEnvironmentText(const std::optional<ZQEndpointConfig> &recent)
{
    return QStringLiteral("Current env is ") + (recent ? recent->domain() : QStringLiteral("default prod"));
}

CLIRemainingCommands::ExitReport CLIRemainingCommands::exitReport(SingleInstanceClient::QuitResult result,
                                                                  const QString &reason)
{
    using R = SingleInstanceClient::QuitResult;
    switch (result) {
    case R::unreachable:
        // A tray may run all the same: it could not listen there either.
        return {QStringLiteral("Error: UI Process cannot be reached: ") + reason, 1};
    case R::quit:
        return {QStringLiteral("UI Process closed"), 0};
    // Nothing to close counts as success, so running "exit" twice does not fail the second time.
    case R::noInstance:
        return {QStringLiteral("UI Process is not running"), 0};
    case R::failed:
        return {QStringLiteral("Error: UI Process did not accept the quit request"), 1};
    case R::stillRunning:
        return {QStringLiteral("Error: UI Process is still running"), 1};
    }
    // Reached only by a value outside the enumerators above; it is treated as a failure, not as a
    // closed tray.
    return {QStringLiteral("Error: UI Process did not accept the quit request"), 1};
}

void CLIRemainingCommands::setEnvironment(AgentCLI &agent)
{
    CLIOutputManagerProtocol &output = agent.outputManager();
    // The previous configuration is read for the log line only, so it has to be fetched before
    // setupWithConfig replaces it. Having none is not an error.
    auto previous = KestrovaXPC::recentEndpointConfig();
    if (!previous)
        previous = KestrovaXPC::config();
    cliLog(QStringLiteral("Prev env ") + (previous ? previous->description() : QStringLiteral("none")));

    const auto parsed = AgentCLI::parseEndpointConfig(agent.arguments());
    if (const auto *error = std::get_if<AgentCLIEndpointParsingError>(&parsed)) {
        output.doPrint(agentCLIEndpointParsingErrorMessage(*error));
        logweave::cliLogger().error(QStringLiteral("Env set unsuccessful"), {logweave::Tag::CLI});
        output.doExit(1);
        return;
    }
    // The reference points into parsed, which must stay alive until the last use of config below.
    const ZQEndpointConfig &config = std::get<ZQEndpointConfig>(parsed);
    KestrovaXPC::setupWithConfig(config, true);
    const QString endpoint = CLISignInCommands::guiServicesEndpoint();
    // An empty endpoint is not passed on, so the provider endpoint is then left as it was.
    if (!endpoint.isEmpty())
        KestrovaXPC::setupGuiServicesProviderEndpoint(endpoint);
    const QString text = QStringLiteral("Env ") + config.domain() + QStringLiteral(" successfully set");
    output.doPrint(text);
    cliLog(text);
}

void CLIRemainingCommands::checkEnvironment(AgentCLI &agent)
{
    // Unlike the log line in setEnvironment, this does not fall back to KestrovaXPC::config():
    // without a recent configuration the default text is printed.
    agent.outputManager().doPrint(currentEnvironmentText(KestrovaXPC::recentEndpointConfig()));
    agent.outputManager().doExit(0);
}

void CLIRemainingCommands::forceCloseUI(AgentCLI &agent)
{
    CLIOutputManagerProtocol &output = agent.outputManager();
    output.doPrint(QStringLiteral("Force closing UI Process..."));
    // Asked through the tray application's own instance socket; nothing is signalled by name.
    // The instance of this installation's application ID: a tray of another build runs on.
    const QString socketPath = SingleInstanceClient::defaultSocketPath();
    const QString lockPath = SingleInstanceClient::defaultLockPath();
    auto result = SingleInstanceClient::requestQuit(socketPath, lockPath, 3000, quitWaitMs);
    // A tray whose runtime folder was lost (replaced, given to another user) runs in the fallback
    // folder.
    const QString fallback = oqutilities::Directories::runtimeFallbackPath();
    // The second folder is tried only when the first answer was that no instance runs; any other
    // answer already concerns a tray. The folder comparison avoids asking the same place twice.
    if (result == SingleInstanceClient::QuitResult::noInstance && !lockPath.isEmpty() &&
        QFileInfo(lockPath).absolutePath() != fallback) {
        // Only the folder changes, the file names stay: "/run/a/tray.lock" with the fallback
        // "/tmp/b" becomes "/tmp/b/tray.lock". The lock is queried first, so a quit request goes
        // there only if another process holds it; otherwise the first result stands.
        const QString fallbackLock = fallback + QLatin1Char('/') + QFileInfo(lockPath).fileName();
        if (oqutilities::InstanceLock::query(fallbackLock).state ==
            oqutilities::InstanceLock::State::heldByAnother)
            result = SingleInstanceClient::requestQuit(fallback + QLatin1Char('/') +
                                                           QFileInfo(socketPath).fileName(),
                                                       fallbackLock, 3000, quitWaitMs);
    }
    const ExitReport report =
        exitReport(result, result == SingleInstanceClient::QuitResult::unreachable
                               ? SingleInstanceClient::unreachableReason(socketPath, lockPath)
                               : QString());
    cliLog(QStringLiteral("CLI: UI quit request: ") + report.line);
    if (report.status == 0) {
        output.doPrint(report.line);
        output.doExit(0);
    } else {
        output.doExit(report.line);
    }
}

void CLIRemainingCommands::resetAgent(AgentCLI &agent, bool resetDaemon)
{
    QVariantMap info;
    // applicationFilePath needs an application object, so without one the path is sent empty.
    info.insert(QStringLiteral("bundlePath"),
                QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString());
    info.insert(QStringLiteral("uid"), qulonglong(::getuid()));
    cliLog(QStringLiteral("starting reset"));
    // The callback outlives this call, so it captures a pointer to the agent and no reference to a
    // local.
    AgentCLI *engine = &agent;
    // The request does not block: the pipeline runs out and the answer ends the process.
    KestrovaXPC::resetAgent(info, resetDaemon, [engine](ServiceTerminationValidationResult result) {
        if (result == ServiceTerminationValidationResult::accepted) {
            cliLog(QStringLiteral("starting reset"));
            engine->outputManager().doExit(0);
        } else {
            cliLog(QStringLiteral("canceled reset"));
            engine->outputManager().doExit(1);
        }
    });
}

void CLIRemainingCommands::delay(AgentCLI &agent)
{
    const double seconds = delaySeconds(agent.arguments());
    cliLog(QStringLiteral("Delay start"));
    AgentCLI *engine = &agent;
    // The wait is a timed callback, not a sleep, so the main thread stays free. Seconds become
    // milliseconds here: 2.5 gives 2500 and the default of 5 gives 5000.
    runOnMain(seconds * 1000.0, [engine] {
        cliLog(QStringLiteral("Delay complete"));
        engine->outputManager().doExit(0);
    });
}
