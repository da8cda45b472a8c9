#pragma once

#include <QString>

// Console output and process exit of the command line. Every console line and every end of a
// command-line process goes through one object of this kind.
class CLIOutputManagerProtocol
{
public:
    virtual ~CLIOutputManagerProtocol() = default;

    // Moves standard output and standard error away from the console (first call only).
    virtual void suppressConsoleLogging() = 0;
    // Writes the text and a line break to the real standard output.
    virtual void doPrint(const QString &text) = 0;
    // Like doPrint, but the log shows `loggedAs` instead (an address carrying one-time values).
    virtual void doPrintMasked(const QString &text, const QString &loggedAs)
    {
        Q_UNUSED(loggedAs);
        doPrint(text);
    }
    // Ends the process with the status. The real manager never returns.
    virtual void doExit(int status) = 0;
    // Prints the message and ends the process with status 1. The real manager never returns.
    virtual void doExit(const QString &message) = 0;
};
