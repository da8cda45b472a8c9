#pragma once

#include "appcli/output/CLIOutputManagerProtocol.h"
#include "appcli/output/IOCLI.h"

// The real console: prints through IOCLI and ends the process.
class CLIConsoleOutputManager : public CLIOutputManagerProtocol
{
public:
    void suppressConsoleLogging() override;
    void doPrint(const QString &text) override;
    [[noreturn]] void doExit(int status) override;
    [[noreturn]] void doExit(const QString &message) override;

    IOCLI &ioCLI() { return m_ioCLI; }

    // Longest printed text the command log copies whole; a longer one is logged by its size.
    static constexpr qsizetype kLoggedTextLimit = 4096;
    // The command log's line for a printed text.
    static QString logLineFor(const QString &text);

private:
    IOCLI m_ioCLI;
};
