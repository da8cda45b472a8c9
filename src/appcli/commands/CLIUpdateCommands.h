#pragma once

#include "appcli/operations/CLIOperationAction.h"
#include "appcli/operations/CLIOperationResult.h"

class AgentCLI;

// Version and update commands, the update download and the downgrade preparation.
class CLIUpdateCommands
{
public:
    CLIUpdateCommands() = delete;

    // Runs the step when it belongs to this group; false leaves it to the engine.
    static bool perform(CLIOperationAction step, AgentCLI &agent);
    static bool perform(CLIOperationResult step, AgentCLI &agent);
};
