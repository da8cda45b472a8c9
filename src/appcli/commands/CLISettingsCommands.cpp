#include "appcli/commands/CLISettingsCommands.h"

#include "appcli/AgentCLI.h"

bool CLISettingsCommands::perform(CLIOperationAction, AgentCLI &)
{
    return false;
}
