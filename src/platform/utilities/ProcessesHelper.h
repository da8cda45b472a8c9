#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace oqutilities {

struct ProcessInfo
{
    qint32 pid = 0;
    QString name;          // kernel's command name ("comm")
    QString executable;    // resolved /proc/<pid>/exe; empty when unreadable
    QStringList arguments; // argv, from /proc/<pid>/cmdline
    qint64 uid = -1;       // effective user (from /proc/<pid>/status; its folder's owner otherwise)
    std::optional<QDateTime> startTime;
};

// The target of a symbolic link as the kernel gives it (for /proc/<pid>/exe: the resolved path,
// " (deleted)" appended when the file was replaced); empty when it cannot be read.
QString readLinkTarget(const QByteArray &link);

// The process table from /proc (a different root can be given for tests).
class ProcessesHelper
{
public:
    explicit ProcessesHelper(QString procRoot = QStringLiteral("/proc"));

    static const ProcessesHelper &system();

    QList<ProcessInfo> processes() const;
    std::optional<ProcessInfo> process(qint32 pid) const;
    // Only pid and executable of every process (one readlink each, nothing else read), sorted by
    // pid.
    QList<ProcessInfo> executables() const;

    // One map per process: "pid" (qint32), "name", "arguments" (QStringList), "uid", "startTime"
    // (QDateTime, when known) and "executable" (only when the path could be read).
    QList<QVariantMap> allProcesses() const;

    // Boot time plus field 22 of /proc/<pid>/stat; none when the process or record is missing.
    std::optional<QDateTime> processStartTime(qint32 pid) const;

    // Sends the signal to every process of the user whose executable file name or command
    // name equals processName, except the calling process. Succeeds when every signal could
    // be sent (also when none matched); otherwise false with the reason in *error.
    bool killProcess(const QString &processName, int killSignal, QString *error = nullptr,
                     int *signalled = nullptr) const;

private:
    std::optional<qint64> bootTime() const;
    std::optional<ProcessInfo> read(qint32 pid, std::optional<qint64> bootSeconds) const;

    QString m_procRoot;
};

} // namespace oqutilities
