#include "appcli/commands/CLISignInCommands.h"

#include "appcli/AgentCLI.h"

bool CLISignInCommands::perform(CLIOperationAction, AgentCLI &)
{
    return false;
}
