/*
 * Runs the detector with other instances left out of the count and, on a hit, reports to the
 * console, the error log and the command-line log before returning true.
 */
#include "appcli/manager/CLIConflictCheck.h"

#include "appcli/manager/AgentCLIManager.h"
#include "platform/logging/Logger.h"

bool cliFoundConflictingApps(AgentCLIManager &manager, ConflictingAppsEnvironment environment)
{
    // Overrides whatever the caller set, and must come before the move that hands the environment
    // to the detector.
    environment.countsOtherInstances = false;
    if (!ConflictingAppsDetector(std::move(environment)).isConflictingAppsFound())
        return false;
    manager.printToConsole(QStringLiteral("Found conflicting app running => terminating"));
    logweave::uiLogger().error(QStringLiteral("Found conflicting app running => terminating"));
    manager.writeToCLILog(QStringLiteral("Found conflicting app running. If you are using CLI, please use "
                                         "command CLI's command exit or `killall`"));
    return true;
}
