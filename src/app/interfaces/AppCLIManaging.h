#pragma once

#include <QString>

// The command-line manager as start-up uses it.
class AppCLIManaging
{
public:
    virtual ~AppCLIManaging() = default;

    // To the terminal in command-line mode, else to the UI log.
    virtual void writeToCLILog(const QString &text) = 0;
    // To the terminal in every mode.
    virtual void printToConsole(const QString &text) = 0;
    virtual void suppressConsoleLogging() = 0;
    // Once the daemon link stands: the launch options, unless a command runs.
    virtual void applyLaunchOptions() = 0;
    // In command-line mode: connects as a command-line client and runs the command.
    virtual void startCLIIfNeeded() = 0;
};
