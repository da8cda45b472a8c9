/*
 * Decides whether another copy of the application or one of its helper executables is running
 * beside this process. isConflictingAppsFound() adds the entries of instances(), which finds
 * another copy through the instance lock, to those of runningHelpers(), which scans the process
 * table. Checking is not a pure read: instances() tries to take the lock and does not give it
 * back, which is left to releaseInstanceLock(). The process table, own pid and lock function can
 * be replaced through the environment.
 */
#include "services/servicelayer/ConflictingAppsDetector.h"

#include "platform/logging/Logger.h"
#include "platform/utilities/ProcessesHelper.h"
#include "shared/GlobalConstants.h"
#include "shared/SingleInstanceClient.h"
#include "shared/StringExtensions.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {
QString dateText(const std::optional<QDateTime> &date)
{
    return date ? date->toString(Qt::ISODateWithMs) : QStringLiteral("N/A");
}

QString describe(const QList<oqutilities::ProcessInfo> &processes)
{
    QStringList parts;
    for (const auto &process : processes)
        parts << QStringLiteral("%1 (%2)")
                     .arg(process.pid)
                     .arg(process.executable.isEmpty() ? QStringLiteral("N/A") : process.executable);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// Each unset field falls back to the real system. A field that is set but empty is kept: an empty
// bundle id turns the instance check off, and an empty helper list turns the helper scan off.
ConflictingAppsDetector::ConflictingAppsDetector(Environment environment)
    : m_processTable(environment.processTable ? environment.processTable
                                              : std::make_shared<SystemProcessTable>()),
      m_ownPid(environment.ownPid.value_or(qint32(QCoreApplication::applicationPid()))),
      m_bundleId(environment.bundleId ? environment.bundleId : GlobalConstants::mainAppBundleID()),
      m_helpers(environment.helpers.value_or(GlobalConstants::helperExecutableBundleIDs())),
      m_takeInstanceLock(environment.takeInstanceLock ? std::move(environment.takeInstanceLock)
                                                      : &ConflictingAppsDetector::takeInstanceLock),
      m_countsOtherInstances(environment.countsOtherInstances)
{
}

QString ConflictingAppsDetector::instanceLockPath(const QString &applicationID)
{
    return SingleInstanceClient::lockPath(applicationID);
}

oqutilities::InstanceLock::Result ConflictingAppsDetector::takeInstanceLock(const QString &applicationID)
{
    // Without a path there is nothing to lock. The result is unavailable with a reason, which
    // instances() logs and does not count as another copy.
    const QString path = instanceLockPath(applicationID);
    if (path.isEmpty())
        return {oqutilities::InstanceLock::State::unavailable,
                0,
                QStringLiteral("no private runtime folder for the instance lock"),
                {},
                {}};
    return oqutilities::InstanceLock::take(path);
}

void ConflictingAppsDetector::releaseInstanceLock(const QString &applicationID)
{
    // Derives the path the same way as takeInstanceLock(), so both work on the same lock file for
    // one application id.
    const QString path = instanceLockPath(applicationID);
    if (!path.isEmpty())
        oqutilities::InstanceLock::release(path);
}

QList<oqutilities::ProcessInfo> ConflictingAppsDetector::instances() const
{
    // This process is always the first entry, so the list is never empty and a size of 1 means no
    // other copy was found.
    oqutilities::ProcessInfo own;
    own.pid = m_ownPid;
    own.executable = oqutilities::readLinkTarget(QByteArrayLiteral("/proc/self/exe"));
    QList<oqutilities::ProcessInfo> found{own};
    // A command runs beside the tray and beside other commands; without an application id there is
    // no instance to tell.
    if (!m_countsOtherInstances || !m_bundleId || m_bundleId->isEmpty())
        return found;
    // Takes the lock for this process if it is free, so other copies that check later can see this
    // one.
    const oqutilities::InstanceLock::Result lock = m_takeInstanceLock(*m_bundleId);
    if (!lock.replaced.isEmpty())
        logweave::uiLogger().warning(QStringLiteral("CA: instance lock file replaced: ") + lock.replaced);
    switch (lock.state) {
    case oqutilities::InstanceLock::State::held:
        break;
    case oqutilities::InstanceLock::State::heldByAnother: {
        // Its executable only for the log: a protected process of the same user hides it.
        oqutilities::ProcessInfo holder;
        holder.pid = qint32(lock.holderPid);
        // The holder is counted even if its pid is unknown or its process can't be looked up; only
        // the log then lacks the executable.
        if (lock.holderPid > 0) {
            if (const auto record = m_processTable->process(holder.pid))
                holder.executable = record->executable;
        }
        found << holder;
        break;
    }
    // Failing to get a lock is no proof of another copy, so it is logged and the list keeps only
    // this process.
    case oqutilities::InstanceLock::State::unavailable:
    case oqutilities::InstanceLock::State::notHeld: // query() only
        logweave::uiLogger().warning(QStringLiteral("CA: no instance lock: ") + lock.reason);
        break;
    }
    return found;
}

QStringList ConflictingAppsDetector::runningHelpers() const
{
    QStringList matched;
    // Spares the walk over the process table when no helper has a path to look for.
    const bool anyHelper =
        std::any_of(m_helpers.cbegin(), m_helpers.cend(),
                    [](const HelperExecutable &helper) { return !helper.bundleRelativePath.isEmpty(); });
    if (!anyHelper)
        return matched;
    for (const auto &process : m_processTable->processExecutables()) {
        if (process.executable.isEmpty())
            continue;
        for (const HelperExecutable &helper : std::as_const(m_helpers)) {
            // The empty path has to be ruled out first, because every string ends with the empty
            // string and each process would match. The rest compares only the end of the path, so
            // the folder the application is installed in doesn't matter.
            if (!helper.bundleRelativePath.isEmpty() &&
                process.executable.endsWith(helper.bundleRelativePath)) {
                matched << process.executable;
                // A process counts once even if several helpers fit it, while two processes of the
                // same helper count twice.
                break;
            }
        }
    }
    return matched;
}

bool ConflictingAppsDetector::isConflictingAppsFound() const
{
    auto &log = logweave::uiLogger();
    log.info(QStringLiteral("CA: Conflicting apps detection..."));

    const std::optional<QDateTime> ownStart = m_processTable->startTime(m_ownPid);
    log.info(QStringLiteral("CA: CurrentAppID: %1, launchDate: %2, kernelStart: %3")
                 .arg(m_ownPid)
                 .arg(dateText(ownStart), dateText(ownStart)));
    // Without an own start time the check ends here with no conflict, before the lock is tried or
    // helpers are looked for.
    if (!ownStart) {
        log.info(QStringLiteral("CA: kernelStart unavailable — skipping main-bundle conflict check"));
        return false;
    }

    // Called once and kept, as each call tries to take the lock again.
    const QList<oqutilities::ProcessInfo> kept = instances();
    const QString bundleId = m_bundleId.value_or(QString());
    log.info(QStringLiteral("CA: Found instances with current bundle without filtering: ") + describe(kept));
    log.info(QStringLiteral("CA: Main app ID to compare: %1)").arg(bundleId));
    log.info(QStringLiteral("CA: Found instances with current bundle after filtering: ") + describe(kept));

    QStringList runningInstances;
    for (const auto &instance : kept) {
        runningInstances << QStringLiteral("ExecutableURL = %1 & %2")
                                .arg(instance.executable.isEmpty() ? QStringLiteral("N/A")
                                                                   : instance.executable)
                                .arg(instance.pid);
    }
    log.info(QStringLiteral("CA: Count instances = %1, foundedRunningInstaces = %2")
                 .arg(kept.size())
                 .arg(runningInstances.join(QStringLiteral(" | "))));

    const QStringList matched = runningHelpers();
    // This process accounts for 1, so a single other entry is enough: one other copy gives 2 + 0,
    // one helper gives 1 + 1, and both are conflicts. Alone it is 1 + 0 and there is none. Helpers
    // count even when other instances are not counted.
    const bool conflict = kept.size() + matched.size() >= 2;
    log.info(QStringLiteral("CA: Conflicting instances was found: ") + boolText(conflict));
    if (conflict) {
        log.info(
            QStringLiteral("main: %1; utils: [%2]").arg(describe(kept), matched.join(QStringLiteral(", "))));
    }
    return conflict;
}
