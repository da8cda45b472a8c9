#include "appcli/CommandLineEntry.h"
#include "appcli/ProcessLaunchWords.h"
#include "platform/utilities/ProcessProtection.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The tray program installed beside this executable.
std::string trayProgramPath()
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return "viviredavar-tray";
    std::string path(self, static_cast<size_t>(length));
    const auto slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "viviredavar-tray";
}

} // namespace

// A command word runs the command line here, without the GUI stack; anything else (no word, a
// callback URL, launch options) is the tray application, which this process becomes.
int main(int argc, char **argv)
{
    // First of all: the secrets leave the process list, then the process becomes non-dumpable.
    const QStringList words = ProcessLaunchWords::take(argc, argv);
    oqutilities::ProcessProtection::apply();
    if (const auto status = runCommandLine(words, argc, argv))
        return *status;
    const std::string tray = trayProgramPath();
    if (ProcessLaunchWords::handToNextProgram(words, argc, argv)) {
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
