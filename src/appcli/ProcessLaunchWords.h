#pragma once

#include "shared/LaunchWordMask.h"

#include <QStringList>

#include <optional>

// The words a program was started with, taken before any other work: the secrets in them (a
// sign-in key, a callback URL's token and state) are overwritten at once in the process's
// argument memory, which every local user reads in the process list. When viviredavar execs the
// tray program, the words that had secrets travel in an anonymous memory file the tray program
// inherits, never in its argument list; so do the words viviredavar hands to the command-line
// program (masked in its argument list by launchwords::masked()).
class ProcessLaunchWords
{
public:
    ProcessLaunchWords() = delete;

    // Names the descriptor of the inherited memory file.
    static constexpr const char *descriptorVariable = launchwords::descriptorVariable;

    // The words as given (argv[0] first); argv keeps them with the secrets masked. A program
    // started through handToNextProgram() gets the words handed to it; none when words were
    // handed over but cannot be read (argv holds them masked only: the program must not run).
    static std::optional<QStringList> take(int argc, char **argv);

    // What a program prints on standard error when take() found no words.
    static constexpr const char *unreadableMessage =
        "viviredavar: cannot read the words it was started with (handed over in a memory file); "
        "nothing was run\n";

    // Before exec'ing the next program with argv: when argv (masked) differs from `words`, puts
    // `words` into a memory file that the next program inherits. False when that failed.
    static bool handToNextProgram(const QStringList &words, int argc, char **argv);
};
