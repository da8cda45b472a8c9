/*
 * Computes a process's start time from two proc files: its own stat line gives clock ticks since
 * boot, the system's gives the boot time. The two parsers work on bytes alone, while
 * processStartTime() reads the files and adds the parts. A part that is missing or unreadable
 * makes the whole result none.
 */
#include "shared/ProcessStartTime.h"

#include <QFile>

#include <unistd.h>

namespace {
std::optional<QByteArray> readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // /proc files report size 0; read until the end.
    return file.readAll();
}
} // namespace

namespace procstat {

std::optional<quint64> startTicks(const QByteArray &statLine)
{
    // The last ")" ends the command name even when the name holds one: in "7 (a) b) S 1" the
    // fields begin at "S".
    const qsizetype close = statLine.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // After ") " come fields 3.. ; starttime is field 22, the 20th of them.
    const QList<QByteArray> fields = statLine.mid(close + 1).simplified().split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields.at(19).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ticks;
}

std::optional<qint64> bootTime(const QByteArray &procStat)
{
    for (const QByteArray &line : procStat.split('\n')) {
        if (!line.startsWith("btime "))
            continue;
        bool ok = false;
        const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
        if (ok && seconds >= 0)
            return seconds;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace procstat

std::optional<QDateTime> processStartTime(qint64 pid, const QString &procRoot)
{
    if (pid <= 0)
        return std::nullopt;
    const auto stat = readSmallFile(procRoot + u'/' + QString::number(pid) + QStringLiteral("/stat"));
    if (!stat)
        return std::nullopt;
    const auto ticks = procstat::startTicks(*stat);
    const auto system = readSmallFile(procRoot + QStringLiteral("/stat"));
    const auto boot = system ? procstat::bootTime(*system) : std::nullopt;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!ticks || !boot || ticksPerSecond <= 0)
        return std::nullopt;
    // Multiplying before dividing keeps the fraction of a second: 12345 ticks at 100 per second
    // are 123450 ms, where dividing first would leave 123000.
    const qint64 milliseconds = *boot * 1000 + qint64(*ticks * 1000 / quint64(ticksPerSecond));
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}
