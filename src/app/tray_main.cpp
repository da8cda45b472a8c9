#include "app/TrayApplication.h"
#include "appcli/AgentCLI.h"
#include "appcli/CLIArgumentMasking.h"
#include "appcli/CommandLineEntry.h"

// The tray application (viviredavar without a command word execs this program). A command word
// still runs the command line, as it does with viviredavar; the tray gets the command line's
// reading of launch words from here, and links nothing else of it.
int main(int argc, char **argv)
{
    if (const auto status = runCommandLine(argc, argv))
        return *status;
    TrayLaunchWords words;
    words.maskedArguments = [](const QString &line) { return AgentCLI::shared().maskedArguments(line); };
    words.hideSecretsInProcessArguments = [](int count, char **arguments) {
        climasking::hideSecretsInProcessArguments(count, arguments,
                                                  AgentCLI::shared().sensitiveURLParamNames());
    };
    words.isCommandLineProcess = isCommandLineStart;
    return runTrayApplication(argc, argv, words);
}
