#include "appcli/commands/CLIUpdateCommands.h"

#include "appcli/AgentCLI.h"

bool CLIUpdateCommands::perform(CLIOperationAction, AgentCLI &)
{
    return false;
}

bool CLIUpdateCommands::perform(CLIOperationResult, AgentCLI &)
{
    return false;
}
