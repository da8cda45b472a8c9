#include "app/TrayApplication.h"
#include "appcli/CommandLineEntry.h"

// A command word runs the command line (no display needed); anything else is the tray application.
int main(int argc, char **argv)
{
    if (const auto status = runCommandLine(argc, argv))
        return *status;
    return runTrayApplication(argc, argv);
}
