#include "platform/logging/LoggingBootstrap.h"

#include "platform/logging/LogLevelGate.h"
#include "platform/logging/LogSink.h"
#include "platform/logging/PrivatePaths.h"

#include <QDir>
#include <QRegularExpression>

namespace logweave {

LoggingSettings LoggingSettings::load()
{
    LoggingSettings settings;
    const QString level = qEnvironmentVariable("VIVIREDAVAR_LOG_LEVEL");
    Severity severity = Severity::Trace;
    if (!level.isEmpty() && severityFromName(level, &severity))
        settings.minimumSeverity = severity;
    return settings;
}

bool LoggingBootstrap::configure(const LoggingSettings &settings, const QString &logsDirectory,
                                 const QString &processToken)
{
    static const QRegularExpression tokenPattern(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    if (!tokenPattern.match(processToken).hasMatch() || logsDirectory.isEmpty())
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
