#include "app/TrayApplication.h"
#include "appcli/CommandLineEntry.h"

// The tray application (viviredavar without a command word execs this program). A command word
// still runs the command line, as it does with viviredavar.
int main(int argc, char **argv)
{
    if (const auto status = runCommandLine(argc, argv))
        return *status;
    return runTrayApplication(argc, argv);
}
