#pragma once

#include "services/servicelayer/ConflictingAppsDetector.h"

class AgentCLIManager;

// The conflicting-instance check of a command-line start. A command runs beside the tray and
// beside other commands: only a running helper executable of the installation conflicts.
// On a conflict it prints and logs the notice and the hint; true: the command must not run.
bool cliFoundConflictingApps(AgentCLIManager &manager, ConflictingAppsEnvironment environment = {});
