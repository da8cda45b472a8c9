/*
 * Reads the process table from a proc folder and sends signals to processes chosen by name. Small
 * parsers turn stat and status text into fields; read() combines them with the exe link and
 * cmdline into one ProcessInfo, and processes() does so for each numeric folder. allProcesses()
 * and killProcess() build on that list, while executables() and processStartTime() take shorter
 * ways that read less. Processes may end at any point between two reads, so a missing record
 * yields an empty value or a skipped entry, not a failure.
 */
#include "platform/utilities/ProcessesHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <unistd.h>

namespace oqutilities {

namespace {
// Gives empty bytes when the file cannot be opened, which callers treat like a record without
// content.
QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.readAll();
}

// Fields after the command name of a stat line: index 0 is field 3 (state).
std::optional<QList<QByteArray>> statFieldsAfterName(const QByteArray &line, QByteArray *name)
{
    const int open = line.indexOf('(');
    // A command name may itself contain parentheses or spaces, so it runs from the first "(" to
    // the last ")": "7 (a) b) S 1" gives the name "a) b" and the fields S and 1.
    const int close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    if (name)
        *name = line.mid(open + 1, close - open - 1);
    return line.mid(close + 1).simplified().split(' ');
}

// The effective user of a process from its status record. A non-dumpable process's /proc folder
// belongs to root, but its status still names its users.
std::optional<qint64> effectiveUidFrom(const QByteArray &status)
{
    // The label must stand at the start of a line. The value begins 4 bytes on at the very start
    // of the text, or 5 bytes on where the newline was matched too.
    const qsizetype at = status.startsWith("Uid:") ? 0 : status.indexOf("\nUid:");
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at == 0 ? 4 : at + 5;
    const qsizetype end = status.indexOf('\n', start);
    const QList<QByteArray> ids = status.mid(start, end < 0 ? -1 : end - start).simplified().split(' ');
    bool ok = false;
    // The line lists the real user first and the effective one second. value() gives empty bytes
    // for a missing entry, so the conversion fails instead of reading past the list.
    const qint64 uid = ids.value(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(uid) : std::nullopt;
}

long clockTicksPerSecond()
{
    static const long ticks = [] {
        const long value = ::sysconf(_SC_CLK_TCK);
        // Falls back to 100 when sysconf() fails, which also keeps the division in startTimeFrom()
        // from dividing by zero.
        return value > 0 ? value : 100L;
    }();
    return ticks;
}

// The start time in the fields of a stat line (field 22, in clock ticks after boot).
std::optional<QDateTime> startTimeFrom(const QList<QByteArray> &fields, std::optional<qint64> bootSeconds)
{
    // Index 0 is field 3, so field 22 is index 19 and at least 20 entries are needed.
    if (!bootSeconds || fields.size() <= 19)
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields.at(19).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Multiplying before dividing keeps the fraction of a second: 250 ticks at 100 per second are
    // 2500 ms, so with a boot time of 1000 s the result is 1002500 ms.
    const qint64 ms = *bootSeconds * 1000 + qint64(ticks * 1000 / quint64(clockTicksPerSecond()));
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}
} // namespace

QString readLinkTarget(const QByteArray &link)
{
    char target[4096];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    // readlink() cuts a long target without an error, so a completely filled buffer counts as
    // unreadable.
    if (length <= 0 || size_t(length) >= sizeof target)
        return {};
    return QFile::decodeName(QByteArray(target, qsizetype(length)));
}

ProcessesHelper::ProcessesHelper(QString procRoot) : m_procRoot(std::move(procRoot)) {}

const ProcessesHelper &ProcessesHelper::system()
{
    static const ProcessesHelper helper;
    return helper;
}

// Seconds since the epoch at which the system started. Another root than /proc must use its own
// stat file, as the clocks describe only the running system; that file also serves when a clock
// cannot be read.
std::optional<qint64> ProcessesHelper::bootTime() const
{
    // The kernel's own figure (btime in /proc/stat) is the wall clock less the time since boot;
    // reading the two clocks spares generating /proc/stat, which lists every CPU and interrupt.
    if (m_procRoot == QLatin1String("/proc")) {
        timespec wall{};
        timespec sinceBoot{};
        if (::clock_gettime(CLOCK_REALTIME, &wall) == 0 && ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) == 0) {
            qint64 seconds = qint64(wall.tv_sec) - qint64(sinceBoot.tv_sec);
            // Borrows a second when the nanoseconds would go negative: 100.2 s less 40.7 s is 59.5
            // s, and 100 - 40 - 1 gives 59.
            if (wall.tv_nsec < sinceBoot.tv_nsec)
                --seconds;
            return seconds;
        }
    }
    const QByteArray stat = readProcFile(m_procRoot + QStringLiteral("/stat"));
    for (const QByteArray &line : stat.split('\n')) {
        if (line.startsWith("btime ")) {
            bool ok = false;
            const qint64 value = line.mid(6).trimmed().toLongLong(&ok);
            if (ok)
                return value;
        }
    }
    return std::nullopt;
}

// The stat line decides whether the process exists; whatever else cannot be read just leaves its
// own field empty or at a fallback.
std::optional<ProcessInfo> ProcessesHelper::read(qint32 pid, std::optional<qint64> bootSeconds) const
{
    const QString dir = m_procRoot + QLatin1Char('/') + QString::number(pid);
    const QByteArray stat = readProcFile(dir + QStringLiteral("/stat"));
    QByteArray name;
    const auto fields = statFieldsAfterName(stat, &name);
    if (!fields)
        return std::nullopt;

    ProcessInfo info;
    info.pid = pid;
    info.name = QString::fromUtf8(name);
    info.uid = effectiveUidFrom(readProcFile(dir + QStringLiteral("/status")))
                   .value_or(qint64(QFileInfo(dir).ownerId()));
    info.startTime = startTimeFrom(*fields, bootSeconds);
    info.executable = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
    // A replaced binary reads as "<path> (deleted)".
    if (info.executable.endsWith(QLatin1String(" (deleted)")))
        info.executable.chop(10);
    const QByteArray cmdline = readProcFile(dir + QStringLiteral("/cmdline"));
    if (!cmdline.isEmpty()) {
        QList<QByteArray> parts = cmdline.split('\0');
        // Each argument ends in a NUL, so splitting leaves an empty part after the last one. Only
        // that part is dropped; empty arguments in between are real and stay.
        if (cmdline.endsWith('\0'))
            parts.removeLast();
        for (const QByteArray &part : parts)
            info.arguments << QString::fromUtf8(part);
    }
    return info;
}

QList<ProcessInfo> ProcessesHelper::processes() const
{
    // Read once, so all start times in the list rest on the same boot time.
    const auto boot = bootTime();
    QList<ProcessInfo> result;
    const QStringList entries = QDir(m_procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint32 pid = entry.toInt(&ok);
        if (!ok || pid <= 0)
            continue;
        // A process that ended since the folder was listed gives nothing and is left out.
        if (auto info = read(pid, boot))
            result << *info;
    }
    // Folder names are listed as text, where "10" comes before "9"; this puts the pids in numeric
    // order.
    std::sort(result.begin(), result.end(),
              [](const ProcessInfo &a, const ProcessInfo &b) { return a.pid < b.pid; });
    return result;
}

QList<ProcessInfo> ProcessesHelper::executables() const
{
    QList<ProcessInfo> result;
    const QByteArray root = QFile::encodeName(m_procRoot);
    DIR *dir = ::opendir(root.constData());
    if (!dir)
        return result;
    while (const dirent *entry = ::readdir(dir)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Only names that are a positive number to their last character are processes; "self"
        // converts to 0 and is skipped.
        if (pid <= 0 || !end || *end != '\0')
            continue;
        ProcessInfo info;
        info.pid = qint32(pid);
        // An unreadable link leaves the path empty, but the process is still listed.
        info.executable = readLinkTarget(root + '/' + entry->d_name + "/exe");
        if (info.executable.endsWith(QLatin1String(" (deleted)")))
            info.executable.chop(10);
        result << info;
    }
    ::closedir(dir);
    std::sort(result.begin(), result.end(),
              [](const ProcessInfo &a, const ProcessInfo &b) { return a.pid < b.pid; });
    return result;
}

std::optional<ProcessInfo> ProcessesHelper::process(qint32 pid) const
{
    if (pid <= 0)
        return std::nullopt;
    return read(pid, bootTime());
}

QList<QVariantMap> ProcessesHelper::allProcesses() const
{
    QList<QVariantMap> result;
    for (const ProcessInfo &info : processes()) {
        QVariantMap map{{QStringLiteral("pid"), info.pid},
                        {QStringLiteral("name"), info.name},
                        {QStringLiteral("arguments"), info.arguments},
                        {QStringLiteral("uid"), info.uid}};
        // Unknown values get no key at all, so a reader can tell them by the key's absence.
        if (!info.executable.isEmpty())
            map.insert(QStringLiteral("executable"), info.executable);
        if (info.startTime)
            map.insert(QStringLiteral("startTime"), *info.startTime);
        result << map;
    }
    return result;
}

std::optional<QDateTime> ProcessesHelper::processStartTime(qint32 pid) const
{
    // Only the stat line: the executable and the arguments are not needed for it.
    if (pid <= 0)
        return std::nullopt;
    const auto fields = statFieldsAfterName(
        readProcFile(m_procRoot + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/stat")),
        nullptr);
    return fields ? startTimeFrom(*fields, bootTime()) : std::nullopt;
}

// Works on a snapshot from processes() and carries on after a failed signal, so *signalled may be
// above 0 even when the result is false.
bool ProcessesHelper::killProcess(const QString &processName, int killSignal, QString *error,
                                  int *signalled) const
{
    if (signalled)
        *signalled = 0;
    if (processName.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty process name");
        return false;
    }
    const qint32 self = qint32(::getpid());
    QStringList failures;
    for (const ProcessInfo &info : processes()) {
        // Processes of other users are passed over before matching, so they never count as
        // failures.
        if (info.pid == self || info.uid != qint64(::getuid()))
            continue;
        // The kernel cuts its command name to 15 characters, so a longer name can match only
        // through the executable's file name.
        const bool matches =
            (!info.executable.isEmpty() && QFileInfo(info.executable).fileName() == processName) ||
            info.name == processName;
        if (!matches)
            continue;
        if (::kill(info.pid, killSignal) == 0) {
            if (signalled)
                ++*signalled;
        } else if (errno != ESRCH) {
            failures << QStringLiteral("%1: %2").arg(info.pid).arg(
                QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    if (!failures.isEmpty()) {
        if (error)
            *error = failures.join(QStringLiteral(", "));
        return false;
    }
    return true;
}

} // namespace oqutilities
