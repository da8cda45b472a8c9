#include "appcli/CommandLineEntry.h"
#include "shared/GlobalConstants.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (const auto status = runCommandLine(argc, argv))
        return *status;
    std::printf("%s %s (%s): the tray application is not built yet; run it with a command word, or --help\n",
                qUtf8Printable(GlobalConstants::appProductName()), qUtf8Printable(GlobalConstants::appVersion()),
                qUtf8Printable(GlobalConstants::appBuildNumber()));
    return 0;
}
