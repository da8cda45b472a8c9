#pragma once

#include <QString>

// Files a command-line run made for its own use (the GUI-services socket and its folder) and
// removes on every way out: an exit through the output manager, a return from main, and the
// signals that end a terminal command (interrupt, hang-up, termination, quit).
// run() only unlinks and removes folders, so it is safe inside a signal handler.
class CLIExitCleanup
{
public:
    CLIExitCleanup() = delete;

    // The file first, then its folder when it is empty. At most a few of each are kept.
    static void removeFileOnExit(const QString &path);
    static void removeDirectoryOnExit(const QString &path);

    // Removes what was registered, once; later calls do nothing.
    static void run();
};
