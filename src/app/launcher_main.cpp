#include "app/SiblingProgram.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

// viviredavar, the program users start. Without words it becomes the tray application at once;
// any word (a command, a callback URL, launch options) goes to the command-line program, which
// reads the words, runs the command or hands them to the tray. It links no library beyond the C
// run-time, so that a plain start loads the tray's libraries only, once.
int main(int argc, char **argv)
{
    const SiblingProgram program(argc > 1 ? "viviredavar-cli" : "viviredavar-tray");
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "viviredavar: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}
