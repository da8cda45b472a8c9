// Drives the console output manager in a process of its own: argv[1] names the scenario.
#include "appcli/output/CLIConsoleOutputManager.h"
#include "appcli/output/CLIExitCleanup.h"
#include "platform/logging/LoggingBootstrap.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const char *scenario = argv[1];
    CLIConsoleOutputManager output;
    if (std::strcmp(scenario, "print") == 0) {
        output.suppressConsoleLogging();
        output.suppressConsoleLogging();
        std::printf("noise on stdout\n");
        std::fflush(stdout);
        std::fprintf(stderr, "noise on stderr\n");
        if (::write(STDOUT_FILENO, "raw noise\n", 10) < 0)
            return 4;
        output.doPrint(QStringLiteral("abc"));
        output.doPrint(QStringLiteral("two\nlines é"));
        output.doExit(0);
    }
    if (std::strcmp(scenario, "message") == 0) {
        output.suppressConsoleLogging();
        output.doExit(QStringLiteral("Error: not logged in"));
    }
    if (std::strcmp(scenario, "status") == 0) {
        output.suppressConsoleLogging();
        output.doExit(0);
    }
    if (std::strcmp(scenario, "no-free-descriptor") == 0) {
        // Standard error is not silenced then: the log keeps off it, as the command line's does.
        logweave::LoggingBootstrap::setConsoleEnabled(false);
        // The sanitizers' type check opens a pipe the first time it meets a type: the calls made
        // below run once while descriptors are free (nothing is printed before the suppression).
        output.doPrint(QStringLiteral("not shown"));
        logweave::LoggingBootstrap::flush();
        CLIExitCleanup::run();
        // Every descriptor the process may have is taken, as at a limit of a few open files.
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
        output.suppressConsoleLogging();
        output.doPrint(QStringLiteral("abc"));
        output.doExit(0);
    }
    if (std::strcmp(scenario, "unsuppressed") == 0) {
        output.doPrint(QStringLiteral("not shown"));
        std::printf("plain\n");
        std::fflush(stdout);
        output.doExit(3);
    }
    return 2;
}
