#pragma once

#include "platform/logging/Logger.h"

#include <QString>

#include <optional>

namespace logweave {

struct LoggingSettings
{
    // Global minimum; none lets everything through.
    std::optional<Severity> minimumSeverity;
    qint64 maxFileSize = qint64{10} * 1024 * 1024;
    int maxBackupFiles = 5;
    bool console = true;

    // Defaults; the environment variable VIVIREDAVAR_LOG_LEVEL (a level name) sets the minimum.
    static LoggingSettings load();
};

// Process-wide set-up of the logging package. Logging works before it (console, with the lines
// kept and written to the file once it opens) and after it. Thread-safe.
class LoggingBootstrap
{
public:
    // Writes every logger to "<processToken>.log" in the given folder (created 0700; file 0600),
    // rotating by size. The token is a plain file name part ([A-Za-z0-9._-], not starting with
    // a dot). Configuring again with the same folder and token only applies the settings;
    // another folder or token moves the output there. False when the file cannot be opened.
    static bool configure(const LoggingSettings &settings, const QString &logsDirectory,
                          const QString &processToken);
    static bool isConfigured();
    // The open log file, or empty before configuration.
    static QString logFilePath();

    // Console (standard error) output of log lines; on by default.
    static void setConsoleEnabled(bool enabled);
    static bool consoleEnabled();

    static void flush();
};

} // namespace logweave
