/*
 * Reads the logging settings and applies them to the process-wide sink and level gate. configure
 * validates its arguments, prepares the folder and opens the file in that order, and changes the
 * console and the gate only once the file is open. The remaining calls forward to the same sink,
 * whose file path also tells whether logging is configured.
 */
#include "platform/logging/LoggingBootstrap.h"

#include "platform/logging/LogLevelGate.h"
#include "platform/logging/LogSink.h"
#include "platform/logging/PrivatePaths.h"

#include <QDir>

#include <algorithm>

namespace logweave {

namespace {
// [A-Za-z0-9._-]+, not starting with a dot (a plain loop: a regular expression costs a command
// line its compilation at every start).
bool isPlainFileNamePart(const QString &token)
{
    // Refusing a leading dot also rules out "." and "..", and "/" is not in the set below, so
    // "app-1" passes while "a/b" and ".app" fail.
    if (token.isEmpty() || token.front() == u'.')
        return false;
    return std::all_of(token.cbegin(), token.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u'.' || u == u'_' || u == u'-';
    });
}
} // namespace

LoggingSettings LoggingSettings::load()
{
    LoggingSettings settings;
    const QString level = qEnvironmentVariable("VIVIREDAVAR_LOG_LEVEL");
    Severity severity = Severity::Trace;
    // An unset, empty or unknown level leaves minimumSeverity without a value; the Trace above is
    // only a start value for the out parameter.
    if (!level.isEmpty() && severityFromName(level, &severity))
        settings.minimumSeverity = severity;
    return settings;
}

bool LoggingBootstrap::configure(const LoggingSettings &settings, const QString &logsDirectory,
                                 const QString &processToken)
{
    if (!isPlainFileNamePart(processToken) || logsDirectory.isEmpty())
        return false;
    if (!ensurePrivateDirectory(logsDirectory))
        return false;
    const QString path = QDir(logsDirectory).absoluteFilePath(processToken + QStringLiteral(".log"));
    auto sink = LogSink::instance();
    if (!sink->openFile(path, settings.maxFileSize, settings.maxBackupFiles))
        return false;
    sink->setConsoleEnabled(settings.console);
    if (settings.minimumSeverity)
        logLevelGate().setMinimumSeverity(*settings.minimumSeverity);
    return true;
}

bool LoggingBootstrap::isConfigured()
{
    return !LogSink::instance()->filePath().isEmpty();
}

QString LoggingBootstrap::logFilePath()
{
    return LogSink::instance()->filePath();
}

void LoggingBootstrap::setConsoleEnabled(bool enabled)
{
    LogSink::instance()->setConsoleEnabled(enabled);
}

bool LoggingBootstrap::consoleEnabled()
{
    return LogSink::instance()->consoleEnabled();
}

void LoggingBootstrap::flush()
{
    LogSink::instance()->flush();
}

} // namespace logweave
