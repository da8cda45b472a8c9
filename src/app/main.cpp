#include "appcli/CommandLineEntry.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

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
    if (const auto status = runCommandLine(argc, argv))
        return *status;
    const std::string tray = trayProgramPath();
    ::execv(tray.c_str(), argv);
    std::fprintf(stderr, "viviredavar: cannot start %s: %s\n", tray.c_str(), std::strerror(errno));
    return 1;
}
