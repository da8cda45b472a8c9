#include "app/TrayApplication.h"
#include "appcli/AgentCLI.h"
#include "appcli/CommandLineEntry.h"
#include "appcli/output/IOCLI.h"
#include "appcli/ProcessLaunchWords.h"
#include "platform/utilities/ProcessProtection.h"
#include "platform/utilities/StandardDescriptors.h"

#include <cstdio>

// The tray application (viviredavar without a command word execs this program). A command word
// still runs the command line, as it does with viviredavar; the tray gets the command line's
// reading of launch words from here, and links nothing else of it.
int main(int argc, char **argv)
{
    // Before anything opens: closed standard descriptors lead to /dev/null.
    IOCLI::setClosedAtStart(standarddescriptors::openClosedOnNull());
    // Then the secrets leave the process list (viviredavar hands them over in a memory
    // file), then the process becomes non-dumpable.
    const std::optional<QStringList> taken = ProcessLaunchWords::take(argc, argv);
    oqutilities::ProcessProtection::apply();
    if (!taken) {
        std::fputs(ProcessLaunchWords::unreadableMessage, stderr);
        return 1;
    }
    const QStringList &given = *taken;
    if (const auto status = runCommandLine(given, argc, argv))
        return *status;
    TrayLaunchWords words;
    words.arguments = given;
    words.maskedArguments = [](const QString &line) { return AgentCLI::shared().maskedArguments(line); };
    return runTrayApplication(argc, argv, words);
}
