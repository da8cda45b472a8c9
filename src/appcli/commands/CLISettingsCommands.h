#pragma once

#include "appcli/operations/CLIOperationAction.h"

class AgentCLI;

// "settings" and "settings set": settings read and changed by key.
class CLISettingsCommands
{
public:
    CLISettingsCommands() = delete;

    // Runs the step when it belongs to this group; false leaves it to the engine.
    static bool perform(CLIOperationAction step, AgentCLI &agent);
};
