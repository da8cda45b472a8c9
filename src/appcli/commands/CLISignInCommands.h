#pragma once

#include "appcli/operations/CLIOperationAction.h"

class AgentCLI;

// Sign-in and sign-out commands, and the remaining small ones (environment, exit, reset, delay).
class CLISignInCommands
{
public:
    CLISignInCommands() = delete;

    // Runs the step when it belongs to this group; false leaves it to the engine.
    static bool perform(CLIOperationAction step, AgentCLI &agent);
};
