#include "appcli/output/CLIConsoleOutputManager.h"

#include "platform/logging/Logger.h"
#include "platform/logging/LoggingBootstrap.h"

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
    logweave::cliLogger().info(logLineFor(text), {logweave::Tag::CLI});
    m_ioCLI.write(text, false);
}

void CLIConsoleOutputManager::doExit(int status)
{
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
