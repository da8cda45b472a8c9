#include "appcli/output/CLIConsoleOutputManager.h"

#include "platform/logging/Logger.h"
#include "platform/logging/LoggingBootstrap.h"

#include <unistd.h>

void CLIConsoleOutputManager::suppressConsoleLogging()
{
    m_ioCLI.suppressConsoleLogging();
}

void CLIConsoleOutputManager::doPrint(const QString &text)
{
    logweave::cliLogger().info(QStringLiteral("CLI: Printed into console: \n") + text, {logweave::Tag::CLI});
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
