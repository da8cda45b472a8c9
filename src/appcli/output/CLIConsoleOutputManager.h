#pragma once

#include "appcli/output/CLIOutputManagerProtocol.h"
#include "appcli/output/IOCLI.h"
#include "platform/logging/LineBudget.h"

#include <atomic>

// The real console: prints through IOCLI and ends the process.
class CLIConsoleOutputManager : public CLIOutputManagerProtocol
{
public:
    void suppressConsoleLogging() override;
    void doPrint(const QString &text) override;
    void doPrintMasked(const QString &text, const QString &loggedAs) override;
    // A run whose output could not be written ends with status 1 even when it succeeded, after
    // a line on standard error; the files of CLIExitCleanup go first.
    [[noreturn]] void doExit(int status) override;
    [[noreturn]] void doExit(const QString &message) override;

    IOCLI &ioCLI() { return m_ioCLI; }

    // Longest printed text the command log copies whole; a longer one is logged by its size.
    static constexpr qsizetype kLoggedTextLimit = logweave::kLoggedTextLimit;
    // The command log's line for a printed text.
    static QString logLineFor(const QString &text);

private:
    IOCLI m_ioCLI;
    // errno of the first failed write to standard output; 0 while every line went out.
    std::atomic<int> m_writeError{0};
};
