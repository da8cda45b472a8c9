#include "app/SiblingProgram.h"
#include "appcli/CommandLineEntry.h"
#include "appcli/output/IOCLI.h"
#include "appcli/ProcessLaunchWords.h"
#include "platform/utilities/ProcessProtection.h"
#include "platform/utilities/StandardDescriptors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

// viviredavar-cli: viviredavar execs it with the words it was given. A command word runs the
// command line here, without the GUI stack; anything else (a callback URL, launch options) is the
// tray application, which this process becomes.
int main(int argc, char **argv)
{
    // Before anything opens (the event loop's eventfd, the daemon's socket): closed standard
    // descriptors lead to /dev/null, and output to a closed standard output is an error.
    const unsigned closed = standarddescriptors::openClosedOnNull();
    IOCLI::setClosedAtStart(closed);
    // First of all: the secrets leave the process list, then the process becomes non-dumpable.
    const std::optional<QStringList> taken = ProcessLaunchWords::take(argc, argv);
    oqutilities::ProcessProtection::apply();
    if (!taken) {
        std::fputs(ProcessLaunchWords::unreadableMessage, stderr);
        return 1;
    }
    const QStringList &words = *taken;
    if (const auto status = runCommandLine(words, argc, argv))
        return *status;
    const SiblingProgram tray("viviredavar-tray");
    const bool handedOver = ProcessLaunchWords::handToNextProgram(words, argc, argv);
    standarddescriptors::closeAgain(closed);
    if (handedOver) {
        ::execv(tray.c_str(), argv);
    } else {
        // No memory file for the words: the tray program gets them as they were given.
        std::vector<QByteArray> given;
        for (const QString &word : words)
            given.push_back(word.toLocal8Bit());
        std::vector<char *> pointers;
        for (QByteArray &word : given)
            pointers.push_back(word.data());
        pointers.push_back(nullptr);
        ::execv(tray.c_str(), pointers.data());
    }
    std::fprintf(stderr, "viviredavar: cannot start %s: %s\n", tray.c_str(), std::strerror(errno));
    return 1;
}
