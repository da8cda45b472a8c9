#pragma once

#include "platform/utilities/InstanceLock.h"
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
    // The application id of the installation; empty: the install manifest's.
    std::optional<QString> bundleId;
    std::optional<QList<HelperExecutable>> helpers; // the install manifest's
    // Takes the tray's instance lock of an application id for this process, or names its holder;
    // default: ConflictingAppsDetector::takeInstanceLock.
    std::function<oqutilities::InstanceLock::Result(const QString &applicationID)> takeInstanceLock;
    // False when this process runs a command: it takes no instance lock and the running tray never
    // counts, only the helper executables.
    bool countsOtherInstances = true;
};

// Decides whether this process must yield to a running instance of the application (same user,
// same application id), or to a running helper executable of the installation. A tray instance
// holds the instance lock of its application id in its user's runtime folder for its whole run
// (the tray's start takes it before it claims the instance socket, SingleInstanceChannel): the
// first to take it runs, a later start finds it held and yields. An ended process holds no lock,
// whatever its name; a tray of another application id holds another one.
class ConflictingAppsDetector
{
public:
    using Environment = ConflictingAppsEnvironment;

    explicit ConflictingAppsDetector(Environment environment = {});

    bool isConflictingAppsFound() const;

    // SingleInstanceClient::lockPath: "<runtime>/com.orvelQuadeVyse.app/<application id>.tray.lock";
    // empty without a runtime folder or an application id.
    static QString instanceLockPath(const QString &applicationID);
    // InstanceLock::take on instanceLockPath().
    static oqutilities::InstanceLock::Result takeInstanceLock(const QString &applicationID);
    // Gives up this process's lock (the tray, once it no longer answers as the instance).
    static void releaseInstanceLock(const QString &applicationID);

private:
    // This process and the instance that holds the lock, when another does.
    QList<oqutilities::ProcessInfo> instances() const;
    // The running helper executables.
    QStringList runningHelpers() const;

    std::shared_ptr<ProcessTableSource> m_processTable;
    qint32 m_ownPid;
    std::optional<QString> m_bundleId;
    QList<HelperExecutable> m_helpers;
    std::function<oqutilities::InstanceLock::Result(const QString &)> m_takeInstanceLock;
    bool m_countsOtherInstances = true;
};
