#include "services/servicelayer/ConflictingAppsDetector.h"

#include "platform/logging/Logger.h"
#include "platform/utilities/ProcessesHelper.h"
#include "shared/GlobalConstants.h"
#include "shared/StringExtensions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <unistd.h>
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
                     .arg(process.executable.isEmpty() ? process.name : process.executable);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString ownExecutablePath()
{
    const QString resolved = oqutilities::readLinkTarget(QByteArrayLiteral("/proc/self/exe"));
    return resolved.isEmpty() ? QCoreApplication::applicationFilePath() : resolved;
}
} // namespace

ConflictingAppsDetector::ConflictingAppsDetector(Environment environment)
    : m_processTable(environment.processTable ? environment.processTable
                                              : std::make_shared<SystemProcessTable>()),
      m_ownPid(environment.ownPid.value_or(qint32(QCoreApplication::applicationPid()))),
      m_ownUid(environment.ownUid.value_or(qint64(getuid()))),
      m_ownExecutable(environment.ownExecutable.value_or(ownExecutablePath())),
      m_ownFileName(QFileInfo(m_ownExecutable).fileName()),
      m_bundleId(environment.bundleId ? environment.bundleId : GlobalConstants::mainAppBundleID()),
      m_helpers(environment.helpers.value_or(GlobalConstants::helperExecutableBundleIDs())),
      m_applicationIDOf(std::move(environment.applicationIDOf)),
      m_isCommandLineProcess(std::move(environment.isCommandLineProcess)),
      m_countsOtherInstances(environment.countsOtherInstances)
{
    if (!m_applicationIDOf) {
        m_applicationIDOf = [](const QString &executable) {
            return InstallManifest::read(QFileInfo(executable).absolutePath(), executable).applicationID;
        };
    }
}

bool ConflictingAppsDetector::hasOwnCommandName(const oqutilities::ProcessInfo &process) const
{
    // The kernel keeps the first 15 bytes of the executable's file name.
    return !process.name.isEmpty() && process.name.toUtf8() == m_ownFileName.toUtf8().left(15);
}

bool ConflictingAppsDetector::isInstanceOfThisApplication(const oqutilities::ProcessInfo &process) const
{
    // Only the user's own session counts, as on a desktop where each user runs their own copy.
    if (process.uid != m_ownUid)
        return false;
    // An instance is non-dumpable: to its own user it shows its command name, not its executable,
    // whose installation then cannot be told.
    bool sameApplication =
        process.executable.isEmpty() ? hasOwnCommandName(process) : process.executable == m_ownExecutable;
    if (!sameApplication && !process.executable.isEmpty()) {
        if (!m_bundleId || m_bundleId->isEmpty())
            return false;
        if (QFileInfo(process.executable).fileName() != m_ownFileName)
            return false;
        sameApplication = m_applicationIDOf(process.executable) == m_bundleId;
    }
    // A command runs beside the tray (exit, delay, status): it is no second tray.
    return sameApplication && !(m_isCommandLineProcess && m_isCommandLineProcess(process.arguments));
}

QList<oqutilities::ProcessInfo> ConflictingAppsDetector::scannedProcesses() const
{
    // Every process's executable: what the helpers and the instances are matched by. A command only
    // matches helper executables, and without helpers there is nothing to look for but itself.
    const bool anyHelper =
        std::any_of(m_helpers.cbegin(), m_helpers.cend(),
                    [](const HelperExecutable &helper) { return !helper.bundleRelativePath.isEmpty(); });
    if (m_countsOtherInstances || anyHelper)
        return m_processTable->processExecutables();
    oqutilities::ProcessInfo own;
    own.pid = m_ownPid;
    own.executable = m_ownExecutable;
    return {own};
}

std::optional<oqutilities::ProcessInfo>
ConflictingAppsDetector::instanceRecord(const oqutilities::ProcessInfo &process) const
{
    if (process.pid == m_ownPid)
        return process;
    if (!m_countsOtherInstances)
        return std::nullopt;
    if (process.executable.isEmpty() ? !hasOwnCommandName(process)
                                     : QFileInfo(process.executable).fileName() != m_ownFileName)
        return std::nullopt;
    // Owner, arguments and start time are read only for a process that may be another instance.
    auto record = m_processTable->process(process.pid);
    if (record && isInstanceOfThisApplication(*record))
        return record;
    return std::nullopt;
}

bool ConflictingAppsDetector::isConflictingAppsFound() const
{
    auto &log = logweave::uiLogger();
    log.info(QStringLiteral("CA: Conflicting apps detection..."));

    const std::optional<QDateTime> ownStart = m_processTable->startTime(m_ownPid);
    log.info(QStringLiteral("CA: CurrentAppID: %1, launchDate: %2, kernelStart: %3")
                 .arg(m_ownPid)
                 .arg(dateText(ownStart), dateText(ownStart)));
    if (!ownStart) {
        log.info(QStringLiteral("CA: kernelStart unavailable — skipping main-bundle conflict check"));
        return false;
    }

    const QList<oqutilities::ProcessInfo> processes = scannedProcesses();
    QList<oqutilities::ProcessInfo> candidates;
    for (const auto &process : processes) {
        if (auto record = instanceRecord(process))
            candidates << *record;
    }
    const QString bundleId = m_bundleId.value_or(QString());
    log.info(QStringLiteral("CA: Found instances with current bundle without filtering: ") +
             describe(candidates));

    QList<oqutilities::ProcessInfo> kept;
    for (const auto &candidate : std::as_const(candidates)) {
        bool keep = false;
        if (candidate.pid == m_ownPid) {
            keep = true;
        } else {
            const std::optional<QDateTime> start =
                candidate.startTime ? candidate.startTime : m_processTable->startTime(candidate.pid);
            if (!start)
                keep = true;
            else if (*start == *ownStart)
                keep = candidate.pid <= m_ownPid;
            else
                keep = *start < *ownStart;
        }
        if (keep)
            kept << candidate;
    }
    log.info(QStringLiteral("CA: Main app ID to compare: %1)").arg(bundleId));
    log.info(QStringLiteral("CA: Found instances with current bundle after filtering: ") + describe(kept));

    QStringList runningInstances;
    for (const auto &instance : std::as_const(kept)) {
        runningInstances << QStringLiteral("ExecutableURL = %1 & %2")
                                .arg(instance.executable.isEmpty() ? QStringLiteral("N/A")
                                                                   : instance.executable)
                                .arg(instance.pid);
    }
    log.info(QStringLiteral("CA: Count instances = %1, foundedRunningInstaces = %2")
                 .arg(kept.size())
                 .arg(runningInstances.join(QStringLiteral(" | "))));

    QStringList matched;
    for (const auto &process : processes) {
        if (process.executable.isEmpty())
            continue;
        for (const HelperExecutable &helper : std::as_const(m_helpers)) {
            if (!helper.bundleRelativePath.isEmpty() &&
                process.executable.endsWith(helper.bundleRelativePath)) {
                matched << process.executable;
                break;
            }
        }
    }

    const bool conflict = kept.size() + matched.size() >= 2;
    log.info(QStringLiteral("CA: Conflicting instances was found: ") + boolText(conflict));
    if (conflict) {
        log.info(
            QStringLiteral("main: %1; utils: [%2]").arg(describe(kept), matched.join(QStringLiteral(", "))));
    }
    return conflict;
}
