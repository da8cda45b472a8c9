#pragma once

#include "services/servicelayer/ProcessTableSource.h"
#include "shared/InstallManifest.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Collaborators of the conflicting-instance check; empty members take the real ones.
struct ConflictingAppsEnvironment
{
    std::shared_ptr<ProcessTableSource> processTable; // /proc
    std::optional<qint32> ownPid;                     // this process
    std::optional<qint64> ownUid;                     // this process's real user
    std::optional<QString> ownExecutable;             // this process's executable path
    // The application id of the installation; empty: the install manifest's.
    std::optional<QString> bundleId;
    std::optional<QList<HelperExecutable>> helpers; // the install manifest's
    // The application id of the installation that holds an executable; default: its manifest.
    std::function<std::optional<QString>(const QString &executable)> applicationIDOf;
    // Whether a process of the application runs a command (its arguments, program first): a
    // command line never conflicts. None: every process of the application counts.
    std::function<bool(const QStringList &arguments)> isCommandLineProcess;
    // False when this process runs a command: the application's other processes (the running
    // tray among them) never count, only the helper executables.
    bool countsOtherInstances = true;
};

// Decides whether this process must yield to an instance of the application that was already
// running (same user), or to a running helper executable of the installation. Of two instances
// the one started later yields; a tie in start time goes to the smaller process id. Only tray
// instances count: a process that runs a command is never a conflicting instance.
class ConflictingAppsDetector
{
public:
    using Environment = ConflictingAppsEnvironment;

    explicit ConflictingAppsDetector(Environment environment = {});

    bool isConflictingAppsFound() const;

private:
    // Whether the kernel's command name of the process is this program's.
    bool hasOwnCommandName(const oqutilities::ProcessInfo &process) const;
    // Whether another process's full record is an instance of this application.
    bool isInstanceOfThisApplication(const oqutilities::ProcessInfo &process) const;
    QList<oqutilities::ProcessInfo> scannedProcesses() const;
    // The whole record of the process when it is an instance of this application.
    std::optional<oqutilities::ProcessInfo> instanceRecord(const oqutilities::ProcessInfo &process) const;

    std::shared_ptr<ProcessTableSource> m_processTable;
    qint32 m_ownPid;
    qint64 m_ownUid;
    QString m_ownExecutable;
    QString m_ownFileName;
    std::optional<QString> m_bundleId;
    QList<HelperExecutable> m_helpers;
    std::function<std::optional<QString>(const QString &)> m_applicationIDOf;
    std::function<bool(const QStringList &)> m_isCommandLineProcess;
    bool m_countsOtherInstances = true;
};
