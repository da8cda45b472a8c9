#include "appcli/output/CLIConsoleOutputManager.h"

#include "appcli/output/CLIExitCleanup.h"
#include "platform/logging/Logger.h"
#include "platform/logging/LoggingBootstrap.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

void CLIConsoleOutputManager::suppressConsoleLogging()
{
    m_ioCLI.suppressConsoleLogging();
}

QString CLIConsoleOutputManager::logLineFor(const QString &text)
{
    if (text.size() <= kLoggedTextLimit)
        return QStringLiteral("CLI: Printed into console: \n") + text;
    // A large output (a long location list) is the command's result, not a log line: the log
    // keeps its size only.
    return QStringLiteral("CLI: Printed into console: %1 characters in %2 lines (not copied into the log)")
        .arg(text.size())
        .arg(text.count(QLatin1Char('\n')) + 1);
}

void CLIConsoleOutputManager::doPrint(const QString &text)
{
    doPrintMasked(text, text);
}

void CLIConsoleOutputManager::doPrintMasked(const QString &text, const QString &loggedAs)
{
    logweave::cliLogger().info(logLineFor(loggedAs), {logweave::Tag::CLI});
    if (!m_ioCLI.write(text, false)) {
        const int error = errno ? errno : EIO;
        int none = 0;
        if (m_writeError.compare_exchange_strong(none, error))
            logweave::cliLogger().error(QStringLiteral("CLI: Writing to standard output failed: ") +
                                            QString::fromLocal8Bit(std::strerror(error)),
                                        {logweave::Tag::CLI});
    }
}

void CLIConsoleOutputManager::doExit(int status)
{
    CLIExitCleanup::run();
    if (const int error = m_writeError.load()) {
        // EBADF: the program was started with its standard output closed.
        m_ioCLI.write(QStringLiteral("Error: cannot write to standard output: ") +
                          (error == EBADF ? QStringLiteral("it is closed")
                                          : QString::fromLocal8Bit(std::strerror(error))),
                      true);
        if (status == 0)
            status = 1;
    }
    logweave::cliLogger().debug(QStringLiteral("CLI: Exit"), {logweave::Tag::CLI});
    logweave::LoggingBootstrap::flush();
    // Any thread may end the run; no destructors race with the link's threads.
    ::_exit(status);
}

void CLIConsoleOutputManager::doExit(const QString &message)
{
    doPrint(message);
    CLIConsoleOutputManager::doExit(1);
}
