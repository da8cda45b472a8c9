#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// Start time of a process: boot time ("btime" of /proc/stat) plus the start time in clock ticks
// of /proc/<pid>/stat. None when the process does not exist or its record cannot be read.
std::optional<QDateTime> processStartTime(qint64 pid, const QString &procRoot = QStringLiteral("/proc"));

namespace procstat {
// Field 22 (starttime, clock ticks since boot) of a /proc/<pid>/stat line; the command name
// in parentheses may itself hold spaces and parentheses.
std::optional<quint64> startTicks(const QByteArray &statLine);
// The "btime" value (seconds since 1970) of /proc/stat.
std::optional<qint64> bootTime(const QByteArray &procStat);
} // namespace procstat
