/*
 * Drives an application update as a state machine, from the offer through download and
 * verification to the daemon's install answer. applyState() records a state, tells the delegate
 * and runs the state's work, which often applies the next one. The downloader reports through
 * didChangeState() and the idle manager through handleIdleState(); both can lead to
 * startUpdateIfPossible(), which installs once every condition holds. Failures schedule a delayed
 * restart that begins again with a fresh download. The state belongs to the main thread, so
 * download steps are queued there and the daemon's answer is posted back to it.
 */
#include "services/updateservice/UpdateService.h"

#include "models/settings/SettingsUserDefaults.h"
#include "platform/logging/Logger.h"
#include "services/updateservice/EventMonitor.h"
#include "services/updateservice/IdleManager.h"
#include "services/updateservice/KestrovaUpdateDaemonLink.h"
#include "services/updateservice/LogText.h"
#include "shared/Clock.h"
#include "shared/GlobalConstants.h"
#include "shared/StringExtensions.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

using UpdateType = UpdateServiceAnalyticsEventsHelper::UpdateType;

namespace {

// A step of the update flow, for following one update through the log.
void flowEntry(const QString &text)
{
    logweave::updaterLogger().info(text, {logweave::Tag::Update});
}

std::chrono::milliseconds delayMilliseconds(double seconds)
{
    // Negative delays become 0 and fractions are rounded to the nearest millisecond, so 2.5 gives
    // 2500 and -1 gives 0.
    return std::chrono::milliseconds(qint64(std::llround(std::max(0.0, seconds) * 1000.0)));
}

// Whole days from one moment to another, counted like a calendar's day component.
std::optional<int> wholeDaysBetween(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return std::nullopt;
    const QDateTime localFrom = from.toLocalTime();
    const QDateTime localTo = to.toLocalTime();
    // daysTo() looks at dates only, so a last day that is not complete is taken back. Monday 18:00
    // to Wednesday 09:00 gives 2 at first, but Monday plus 2 days is Wednesday 18:00, which is
    // later than the end, so the result is 1. The negative branch mirrors this towards zero.
    qint64 days = localFrom.daysTo(localTo);
    if (days > 0 && localFrom.addDays(days) > localTo)
        --days;
    else if (days < 0 && localFrom.addDays(days) < localTo)
        ++days;
    return int(days);
}

} // namespace

UpdateService::UpdateService() : UpdateService(UpdateServiceEnvironment{}) {}

// Builds an environment around a given downloader and hands it to the main constructor. The
// override, when set, replaces the daemon's silent update flag.
UpdateService::UpdateService(std::shared_ptr<AUDownloaderProtocol> downloader,
                             std::optional<bool> isSilentUpdateAvailable)
    : UpdateService([&] {
          UpdateServiceEnvironment environment;
          environment.downloader = std::move(downloader);
          environment.isSilentUpdateAvailableOverride = isSilentUpdateAvailable;
          // With this set, downloadUpdate() goes ahead even when the offered version is not
          // different from the current one.
          environment.skipVersionCheck = true;
          return environment;
      }())
{
}

// Members are initialised in the order of their declaration, whatever the order written here.
// m_link has to come before m_environment, because it reads the parameter that m_environment then
// moves from; the scheduler, clock and store read the moved copy, and m_analytics needs a finished
// m_link.
UpdateService::UpdateService(UpdateServiceEnvironment environment)
    : m_link(environment.link ? environment.link : std::make_shared<KestrovaUpdateDaemonLink>()),
      m_environment(std::move(environment)),
      m_scheduler(m_environment.scheduler ? *m_environment.scheduler : Scheduler::main()),
      m_clock(m_environment.clock ? *m_environment.clock : Clock::system()),
      m_store(m_environment.store ? *m_environment.store : SettingsUserDefaults::store()),
      m_analytics(*m_link)
{
}

UpdateService::~UpdateService()
{
    // The restart timer and the queued turns capture this, so they are invalidated before the
    // members go away.
    if (m_currentRestartTask)
        m_currentRestartTask->timer->invalidate();
    for (const Scheduler::Handle &turn : std::as_const(m_pendingTurns))
        turn->invalidate();
    // An injected downloader can outlive the service or have been given another delegate
    // meanwhile; only a pointer to this object is cleared.
    if (m_updateDownloader && m_updateDownloader->delegate() == this)
        m_updateDownloader->setDelegate(nullptr);
    if (m_idleManager)
        m_idleManager->setOnIdleStateChanged({});
}

// --- properties ---------------------------------------------------------------------------

bool UpdateService::isSilentUpdateAvailable() const
{
    const bool daemonFlag = m_link->isSilentUpdateAvailable();
    logweave::updaterLogger().info(QStringLiteral("UpdateService: isSilentUpdateAvailable: ") +
                                   updatelog::boolText(daemonFlag));
    // An override of false wins as well, so the environment can switch silent updates off although
    // the daemon offers them.
    const bool result = m_environment.isSilentUpdateAvailableOverride.value_or(daemonFlag);
    if (result)
        flowEntry(QStringLiteral("Silent Update available"));
    return result;
}

std::optional<int> UpdateService::daysSinceAppConfigDate() const
{
    // Gives nothing when the configuration has no valid date, and a negative number when the date
    // lies in the future by a day or more.
    return wholeDaysBetween(m_link->appConfig().configDate, m_clock.now());
}

QString UpdateService::downloadLink() const
{
    QString link = m_link->appConfig().downloadLink;
    // Only the log gets the shortened text; the caller receives the link unchanged.
    logweave::updaterLogger().info(QStringLiteral("UpdateService: download link is ") +
                                   updatelog::linkText(link));
    logweave::updaterLogger().info(QStringLiteral("UpdateService: Setup autoupdater"));
    return link;
}

QString UpdateService::currentVersion() const
{
    if (!m_environment.currentVersion.isEmpty())
        return m_environment.currentVersion;
    // The build number becomes the last part, so version 1.2.3 with build 45 is compared as
    // 1.2.3.45.
    return GlobalConstants::appVersion() + QLatin1Char('.') + GlobalConstants::appBuildNumber();
}

bool UpdateService::isTargetVersionDifferentFromCurrent() const
{
    // A missing target and one made of blanks are both treated as no offer.
    const QString target = m_link->appConfig().latestAppVersion.value_or(QString()).trimmed();
    const QString current = currentVersion();
    if (target.isEmpty()) {
        logweave::updaterLogger().info(
            QStringLiteral("UpdateService: no target version offered → up to date"));
        return false;
    }
    if (isNewerVersion(target, current)) {
        logweave::updaterLogger().info(QStringLiteral("UpdateService: target ") + target +
                                       QStringLiteral(" > current ") + current +
                                       QStringLiteral(" → upgrade"));
        return true;
    }
    if (isOlderVersion(target, current)) {
        // A value here is the reason for a refusal, so an empty optional lets the downgrade go on.
        // Upgrades are accepted without asking the daemon.
        if (const std::optional<DowngradePrepareStatus> refusal = m_link->validateDowngradeTarget(target)) {
            logweave::updaterLogger().info(
                QStringLiteral("UpdateService: downgrade target ") + target + QStringLiteral(" rejected — ") +
                downgradePrepareStatusDescription(*refusal) + QStringLiteral(", floor is ") +
                m_link->minDowngradeTargetVersion());
            return false;
        }
        logweave::updaterLogger().info(QStringLiteral("UpdateService: target ") + target +
                                       QStringLiteral(" < current ") + current +
                                       QStringLiteral(" → downgrade"));
        return true;
    }
    // Reached when the target is neither newer nor older than the current version.
    logweave::updaterLogger().info(QStringLiteral("UpdateService: target ") + target +
                                   QStringLiteral(" == current ") + current +
                                   QStringLiteral(" → up to date"));
    return false;
}

bool UpdateService::shouldStartUpdate() const
{
    const bool requirementsMet = !(m_link->isConnectedToVPN() || m_link->isWebGatewayEnabled());
    // Reads the member rather than updateDownloader(), so that asking the question does not create
    // a downloader. Without one, nothing counts as downloaded.
    const bool downloaded = m_updateDownloader ? m_updateDownloader->isUpdateDownloaded() : false;
    // State, approval and package are all mandatory, while one of the last three conditions is
    // enough. With VPN and web gateway both off, an approved package starts even while the user is
    // active; with either on, it waits for idleness unless the manual flow set the skip flag.
    const bool result = m_currentState == AutoUpdateState::readyToInstallUpdate && m_userApproved &&
                        downloaded && (m_isIdle || m_shouldSkipIdleCheck || requirementsMet);
    const QString indent = QStringLiteral("\n    ");
    logweave::updaterLogger().info(
        QStringLiteral("UpdateService: shouldStartUpdate =") + indent + QStringLiteral("isIdle: ") +
        updatelog::boolText(m_isIdle) + QLatin1Char(',') + indent +
        QStringLiteral("isUpdateRequirementsMet: ") + updatelog::boolText(requirementsMet) +
        QLatin1Char(',') + indent + QStringLiteral("shouldSkipIdleCheck: ") +
        updatelog::boolText(m_shouldSkipIdleCheck) + QLatin1Char(',') + indent +
        QStringLiteral("currentState: ") + autoUpdateStateName(m_currentState) + QLatin1Char(',') + indent +
        QStringLiteral("isUserApproved: ") + updatelog::boolText(m_userApproved) + QLatin1Char(',') + indent +
        QStringLiteral("isUpdateDownloaded: ") + updatelog::boolText(downloaded) + QLatin1Char(',') + indent +
        QStringLiteral("result: ") + updatelog::boolText(result));
    return result;
}

AUDownloaderProtocol &UpdateService::updateDownloader()
{
    // Created on first use and kept for the life of the service, so the destination is read from
    // the configuration only once.
    if (!m_updateDownloader) {
        if (m_environment.downloader)
            m_updateDownloader = m_environment.downloader;
        else
            m_updateDownloader = std::make_shared<AUDownloader>(m_link->appConfig().updateDestination,
                                                                m_environment.downloaderOptions);
        // From here on the downloader's reports arrive in didChangeState() and
        // didChangeProgress().
        m_updateDownloader->setDelegate(this);
    }
    return *m_updateDownloader;
}

IdleManagerProtocol &UpdateService::idleManager()
{
    if (!m_idleManager) {
        // The callback holds a guarded pointer, so an idle report that comes after the service is
        // destroyed does nothing.
        QPointer<UpdateService> guard(this);
        IdleManagerProtocol::OnIdleStateChanged callback = [guard](bool idle) {
            if (guard)
                guard->handleIdleState(idle);
        };
        if (m_environment.makeIdleManager) {
            m_idleManager = m_environment.makeIdleManager(std::move(callback));
        } else {
            // The monitor and the idle manager share one time provider, so both measure activity
            // and idle time on the same clock and scheduler.
            auto timeProvider = std::make_shared<TimeProvider>(m_clock, m_scheduler);
            EventMonitorSources sources = EventMonitorSources::system();
            sources.timeProvider = timeProvider;
            auto monitor =
                std::make_shared<EventMonitor>(EventTypes{EventType::mouseKeyboard, EventType::mediaActivity},
                                               EventMonitor::OnActivityDetected{}, std::move(sources));
            // The threshold is kept in minutes and handed over in seconds.
            m_idleManager = std::make_shared<IdleManager>(monitor, idleThresholdMinutes * 60.0, timeProvider,
                                                          std::move(callback));
        }
    }
    return *m_idleManager;
}

// --- protocol -----------------------------------------------------------------------------

void UpdateService::requestUpdateApproval()
{
    // Withdraws an earlier approval, so a package that is ready waits until grantUpdateApproval()
    // is called.
    m_userApproved = false;
}

void UpdateService::grantUpdateApproval()
{
    m_userApproved = true;
    // Approval may be the last condition missing. If the package is not ready yet, nothing is
    // installed now and the readyToInstallUpdate state repeats the check later.
    startUpdateIfPossible();
}

void UpdateService::startImmediatelyUpdate()
{
    logweave::updaterLogger().info(
        QStringLiteral("UpdateService: Start Immediately Update. Skip idle check"));
    // This skips the wait for idleness, not the approval: shouldStartUpdate() still asks for
    // m_userApproved.
    applyState(AutoUpdateState::immediatelyUpdate);
}

void UpdateService::startSilentUpdateFlow()
{
    logweave::updaterLogger().info(QStringLiteral("UpdateService: Start Silent flow"));
    if (isSilentUpdateAvailable()) {
        applyState(AutoUpdateState::silentUpdate);
        return;
    }
    logweave::updaterLogger().info(QStringLiteral("UpdateService: Silent update is not available"));
    // Returns to confirmUpdate and keeps a package that was already downloaded.
    stopUpdate(false);
}

void UpdateService::stopUpdate(bool deleteDownload)
{
    // Once the daemon has been asked to install, a stop is ignored and the daemon's answer decides
    // what comes next.
    if (m_currentState == AutoUpdateState::updateStarted)
        return;
    // A download start already queued must not run after the stop.
    for (const Scheduler::Handle &turn : std::as_const(m_pendingTurns))
        turn->invalidate();
    m_pendingTurns.clear();
    if (deleteDownload) {
        // The transfer is cancelled before the deletion, so the package is not removed in the
        // middle of a running download.
        updateDownloader().cancelUpdateDownload();
        updateDownloader().deleteDownloadedUpdate();
    }
    stopIdleObserver();
    applyState(AutoUpdateState::confirmUpdate);
}

void UpdateService::resetFromErrorStateIfNeeded()
{
    // Other states are left alone, so a call during a download or an installation changes nothing.
    if (!isFailureState(m_currentState))
        return;
    logweave::updaterLogger().info(QStringLiteral("UpdateService: Reset from error state ") +
                                   autoUpdateStateName(m_currentState) + QStringLiteral(" to initial"));
    applyState(AutoUpdateState::confirmUpdate);
}

// --- states -------------------------------------------------------------------------------

void UpdateService::setCurrentState(AutoUpdateState state)
{
    // Stored before the delegate is told, so a delegate that asks the service for its state sees
    // the new one. The delegate is held weakly and skipped once it is gone.
    m_currentState = state;
    if (std::shared_ptr<UpdateServiceDelegate> delegate = m_updaterDelegate.lock())
        delegate->didChangeUpdateState(state);
}

void UpdateService::setDownloadRetryCounter(int value)
{
    m_downloadRetryCounter = value;
    logweave::updaterLogger().info(QStringLiteral("UpdateService: New retry = ") + QString::number(value));
}

void UpdateService::applyState(AutoUpdateState state)
{
    // After updateStarted only updateInstalled and the failure states get through. A late "ready"
    // report from the downloader, for example, is logged and dropped and cannot start a second
    // installation.
    if (m_currentState == AutoUpdateState::updateStarted && state != AutoUpdateState::updateInstalled &&
        !isFailureState(state)) {
        logweave::updaterLogger().warning(QStringLiteral("UpdateService: Service tried to change from ") +
                                          autoUpdateStateName(m_currentState) + QStringLiteral(" to: ") +
                                          autoUpdateStateName(state) +
                                          QStringLiteral(", but update already started"));
        return;
    }
    logweave::updaterLogger().info(QStringLiteral("UpdateService: Service changes from ") +
                                   autoUpdateStateName(m_currentState) + QStringLiteral(" to: ") +
                                   autoUpdateStateName(state));
    // The failure's reason is set just before its state; every other state clears it.
    if (state != AutoUpdateState::failedToDownloadUpdate)
        m_downloadFailure = AUDownloadFailure::none;
    // The state is set before its work runs, because the work below may call applyState() again
    // and has to start from the new state.
    setCurrentState(state);

    switch (state) {
    case AutoUpdateState::confirmUpdate:
        break;
    case AutoUpdateState::immediatelyUpdate:
        // Set before setupIdleObserver(), which reads the flag to choose between starting and
        // stopping the monitoring.
        m_shouldSkipIdleCheck = true;
        setupIdleObserver();
        downloadUpdate();
        // downloadUpdate() only queues its next step, so the flow type is in place before the
        // download begins and before its analytics events are sent.
        m_lastUpdateFlowType = UpdateType::manual;
        flowEntry(QStringLiteral("Start Manual Update"));
        break;
    case AutoUpdateState::silentUpdate:
        // Clears what an earlier manual flow may have left, so this flow observes idleness again.
        m_shouldSkipIdleCheck = false;
        setupIdleObserver();
        downloadUpdate();
        m_lastUpdateFlowType = UpdateType::silent;
        break;
    case AutoUpdateState::downloadUpdate:
        // Queued so that this call returns before the download work applies a further state, such
        // as readyToInstallUpdate for a package already on disk. Starting a flow thus takes two
        // turns: one to enter this state and one to begin the download.
        onMainQueue([this] { setDownloadingState(); });
        break;
    case AutoUpdateState::readyToInstallUpdate:
        // If a condition is missing the service stays in this state, and a granted approval or a
        // change of idleness repeats the check.
        startUpdateIfPossible();
        break;
    case AutoUpdateState::updateStarted:
        logweave::updaterLogger().info(QStringLiteral("UpdateService: started update"));
        stopIdleObserver();
        m_analytics.sendUpdateStarted(m_lastUpdateFlowType);
        break;
    case AutoUpdateState::updateInstalled:
        m_analytics.sendUpdateSucceeded(m_lastUpdateFlowType);
        // The skip flag and the retry counter are cleared so that the next update starts without
        // leftovers from this one.
        m_shouldSkipIdleCheck = false;
        setDownloadRetryCounter(0);
        stopIdleObserver();
        break;
    case AutoUpdateState::failedToDownloadUpdate:
        logweave::updaterLogger().error(QStringLiteral("UpdateService: Failed to download update"));
        processFailure();
        m_analytics.sendUpdateFailed(m_lastUpdateFlowType);
        if (m_downloadFailure == AUDownloadFailure::insecureLink)
            logweave::updaterLogger().warning(
                QStringLiteral("UpdateService: the download link is not secure"));
        // The retry reads the offer again, so a corrected link is fetched.
        restartUpdateDownload(downloadFailureRetrySecs);
        break;
    // Entered when the daemon refuses the package. A package that fails the local check in
    // startUpdateIfPossible() takes the failedToDownloadUpdate path instead.
    case AutoUpdateState::failedToVerifyUpdate:
        logweave::updaterLogger().error(QStringLiteral("UpdateService: Failed to verify update"));
        processFailure();
        m_analytics.sendUpdateFailed(m_lastUpdateFlowType);
        restartUpdateDownload(verifyFailureRetrySecs);
        break;
    }
}

void UpdateService::onMainQueue(std::function<void()> work)
{
    // Finished turns drop out of the list as new ones come in.
    m_pendingTurns.removeIf([](const Scheduler::Handle &turn) { return !turn->isValid(); });
    // The work runs on a later turn even with a delay of 0. The handle is kept so that
    // stopUpdate() and the destructor can still withdraw it.
    m_pendingTurns << m_scheduler.scheduleAfter(std::chrono::milliseconds(0), std::move(work), this);
}

void UpdateService::downloadUpdate()
{
    // The comparison comes first in the condition, so its log lines appear even when
    // skipVersionCheck makes the answer irrelevant. Without a different version the flow ends in
    // confirmUpdate.
    if (!isTargetVersionDifferentFromCurrent() && !m_environment.skipVersionCheck) {
        applyState(AutoUpdateState::confirmUpdate);
        return;
    }
    logweave::updaterLogger().info(QStringLiteral("UpdateService: Update process started"));
    onMainQueue([this] { applyState(AutoUpdateState::downloadUpdate); });
}

void UpdateService::setDownloadingState()
{
    // Read from the configuration on every start, so a retry follows an offer that has changed in
    // the meantime.
    const QString link = downloadLink();
    AUDownloaderProtocol &downloader = updateDownloader();
    // A package already complete for this link goes straight to the install check without a new
    // transfer.
    if (downloader.versionFileEqualAndDownloaded(link)) {
        logweave::updaterLogger().info(QStringLiteral(
            "UpdateService: Update for this version is already downloaded and ready to install"));
        applyState(AutoUpdateState::readyToInstallUpdate);
        return;
    }
    const std::optional<QString> latest = downloader.latestDownloadedVersionLink();
    // A package fetched from another link belongs to an earlier offer and is removed before the
    // new download.
    if (latest && *latest != link) {
        logweave::updaterLogger().info(
            QStringLiteral("UpdateService: Older update already downloaded. Remove old file"));
        downloader.deleteDownloadedUpdate();
    }
    // A restart still waiting would later cancel and delete the download that begins here.
    cancelRestartTask();
    logweave::updaterLogger().info(QStringLiteral("UpdateService: starting to download update"));
    flowEntry(QStringLiteral("Start downloading new version. Current version: ") + currentVersion());
    const ZQAppConfig offer = m_link->appConfig();
    // The expected size and hash are handed over before the transfer starts, so they are known
    // when the package arrives.
    downloader.setExpectedPackage({offer.packageSize, offer.packageSha256});
    downloader.downloadUpdate(link);
}

void UpdateService::startUpdateIfPossible()
{
    logweave::updaterLogger().info(QStringLiteral("UpdateService: Start update if possible"));
    if (shouldStartUpdate()) {
        QString reason;
        // The package is checked immediately before installation, not only when its download ends,
        // because it may have waited on disk for approval or idleness.
        if (!updateDownloader().verifyDownloadedUpdate(m_link->expectedPackageSha256(), &reason)) {
            logweave::updaterLogger().error(QStringLiteral("UpdateService: downloaded package rejected: ") +
                                            reason);
            // Without the deletion, the retry could find the rejected file through
            // versionFileEqualAndDownloaded() and offer it again.
            updateDownloader().deleteDownloadedUpdate();
            m_downloadFailure = AUDownloadFailure::other;
            applyState(AutoUpdateState::failedToDownloadUpdate);
            return;
        }
        logweave::updaterLogger().info(QStringLiteral("UpdateService: Starting update"));
        flowEntry(QStringLiteral("Start Update. Update flow: ") +
                  UpdateServiceAnalyticsEventsHelper::rawValue(m_lastUpdateFlowType));
        prepareToInstallAppAutoUpdate();
    } else if (m_currentState == AutoUpdateState::downloadUpdate) {
        // Approval or an idle change during a download ends here, with no more than a progress
        // line.
        logweave::updaterLogger().info(QStringLiteral("UpdateService: downloading progress is ") +
                                       updatelog::number(updateDownloader().progress()));
    }
}

void UpdateService::prepareToInstallAppAutoUpdate()
{
    // Entered before the request goes out, so that stopUpdate() and other state changes are
    // blocked while the daemon works.
    applyState(AutoUpdateState::updateStarted);
    logweave::updaterLogger().info(QStringLiteral("UpdateService: prepareToInstallAppAutoUpdate"));
    QPointer<UpdateService> guard(this);
    // The scheduler is captured on its own because the answer must be posted before the guard may
    // be tested, which happens on the main thread only. It therefore has to outlive a pending
    // answer, even when the service does not.
    Scheduler *scheduler = &m_scheduler;
    // The answer comes on the link's thread; the service's state lives on the main thread.
    m_link->prepareToInstallAppAutoUpdate([guard, scheduler](bool accepted) {
        scheduler->scheduleAfter(std::chrono::milliseconds(0), [guard, accepted] {
            if (!guard) {
                logweave::updaterLogger().error(QStringLiteral(
                    "UpdateService: PrepareToInstallAppAutoUpdate FAILED, Self isn't available"));
                return;
            }
            guard->handleInstallAnswer(accepted);
        });
    });
}

void UpdateService::handleInstallAnswer(bool accepted)
{
    if (accepted) {
        // Both flags are stored and flushed before updateInstalled is applied, so whoever reacts
        // to that state finds them set. A failed flush is only logged and does not undo the
        // success.
        m_store.setBool(ZQUserDefaultsKeys::shouldRelaunchDaemon(), true);
        m_store.setBool(QString(SettingsUserDefaults::showSilentSuccessMessage), true);
        if (!m_store.synchronize())
            logweave::updaterLogger().warning(
                QStringLiteral("UpdateService: shouldRelaunchDaemon and showSilentSuccessMessage could not "
                               "be written to disk"));
        applyState(AutoUpdateState::updateInstalled);
        flowEntry(QStringLiteral("Update Finished"));
        logweave::updaterLogger().info(QStringLiteral("UpdateService: Application updated successfully"));
        return;
    }
    logweave::updaterLogger().error(QStringLiteral("UpdateService: PrepareToInstallAppAutoUpdate FAILED"));
    // Entering updateStarted stopped the monitoring; it resumes for the retry unless the manual
    // flow is active. The failure state is one of the few changes allowed out of updateStarted.
    setupIdleObserver();
    applyState(AutoUpdateState::failedToVerifyUpdate);
    flowEntry(QStringLiteral("Update Failed"));
}

// --- downloader delegate ------------------------------------------------------------------

void UpdateService::didChangeState(AUDownloaderState state)
{
    logweave::updaterLogger().info(QStringLiteral("UpdateService: Updater object state changed to: ") +
                                   auDownloaderStateName(state));
    switch (state) {
    case AUDownloaderState::idle:
    // Neither report needs a reaction, since the service enters its own downloadUpdate state
    // before it calls the downloader.
    case AUDownloaderState::downloading:
        break;
    case AUDownloaderState::ready:
        logweave::updaterLogger().info(
            QStringLiteral("UpdateService: New version download completed. Waiting to install update"));
        // This can run the whole install check at once, so the "download finished" entry below may
        // follow "Start Update" in the log.
        applyState(AutoUpdateState::readyToInstallUpdate);
        flowEntry(QStringLiteral("New version download finished. New version number: ") +
                  m_link->appConfig().latestAppVersion.value_or(QString()));
        break;
    case AUDownloaderState::failedToDownload:
        // Fetched before the state is applied, because the failure handling there reads the reason
        // to decide on the insecure link warning.
        m_downloadFailure = updateDownloader().lastFailure();
        applyState(AutoUpdateState::failedToDownloadUpdate);
        break;
    }
}

void UpdateService::didChangeProgress(double progress)
{
    if (std::shared_ptr<UpdateServiceDelegate> delegate = m_updaterDelegate.lock())
        delegate->didChangeDownloadProgress(progress);
    // The fraction is cut, not rounded, so 0.299 is logged as 29%. The delegate gets each report,
    // while the log gets a line only when the whole percent changes.
    const int percent = int(progress * 100.0);
    if (percent != m_lastPrintedUpdateProgressPercent) {
        logweave::updaterLogger().info(QStringLiteral("UpdateService: Downloading progress = ") +
                                       QString::number(percent) + QStringLiteral("%"));
        m_lastPrintedUpdateProgressPercent = percent;
    }
}

// --- idle ---------------------------------------------------------------------------------

void UpdateService::setupIdleObserver()
{
    // A manual flow needs no idle reports, so monitoring left over from a silent flow is ended.
    if (m_shouldSkipIdleCheck) {
        stopIdleObserver();
        return;
    }
    logweave::updaterLogger().info(
        QStringLiteral("UpdateService: Start idle observer if needed. ShouldSkipIdleCheck: false"));
    idleManager().startMonitoring();
}

void UpdateService::stopIdleObserver()
{
    logweave::updaterLogger().info(QStringLiteral("UpdateService: stop idleObserver"));
    // Goes through the accessor, so even a stop creates the idle manager if there was none.
    idleManager().stopMonitoring();
}

void UpdateService::handleIdleState(bool idle)
{
    if (idle)
        logweave::updaterLogger().info(QStringLiteral("UpdateService: Agent is idle"));
    // Repeated reports of the same state would only run the install check again.
    if (idle == m_isIdle)
        return;
    logweave::updaterLogger().info(QStringLiteral("UpdateService: idIdle changed from ") +
                                   updatelog::boolText(m_isIdle) + QStringLiteral(" to ") +
                                   updatelog::boolText(idle));
    m_isIdle = idle;
    // Runs for both directions of the change; shouldStartUpdate() looks at the new value together
    // with the other conditions.
    startUpdateIfPossible();
}

// --- failures -----------------------------------------------------------------------------

void UpdateService::processFailure()
{
    // Writes diagnostics only; the analytics event and the retry are handled by applyState().
    const ZQAppConfig config = m_link->appConfig();
    const std::optional<QString> host = urlLastPathComponent(config.downloadLink);
    logweave::updaterLogger().info(
        QStringLiteral("UpdateService: properties: host: ") +
        (host ? QStringLiteral("Optional(\"") + *host + QStringLiteral("\")") : QStringLiteral("nil")) +
        QStringLiteral(", destination: ") + config.updateDestination);
}

void UpdateService::restartUpdateDownload(double delay)
{
    logweave::updaterLogger().info(QStringLiteral("UpdateService: Restarting update download with delay: ") +
                                   updatelog::number(delay) + QStringLiteral(" seconds"));
    // At most one restart is current, so a new failure replaces the waiting one and its delay
    // starts over.
    cancelRestartTask();
    auto task = std::make_shared<RestartTask>();
    // The callback carries its own task rather than reading m_currentRestartTask, so it can still
    // see that it was cancelled after a newer task has taken its place.
    task->timer = m_scheduler.scheduleAfter(
        delayMilliseconds(delay), [this, task] { performRestartUpdateDownload(task); }, this);
    m_currentRestartTask = task;
}

void UpdateService::cancelRestartTask()
{
    // The member is emptied before anything else, so a repeated call finds no task and returns.
    const std::shared_ptr<RestartTask> task = std::exchange(m_currentRestartTask, nullptr);
    if (!task || task->cancelled)
        return;
    task->cancelled = true;
    // A task still waiting wakes at once and ends before doing anything; a running one
    // notices at its next check; a finished one is not affected.
    if (task->timer->isValid()) {
        task->timer->invalidate();
        logweave::updaterLogger().info(
            QStringLiteral("UpdateService: Restart task was cancelled before execution"));
    }
}

void UpdateService::performRestartUpdateDownload(const std::shared_ptr<RestartTask> &task)
{
    if (task->cancelled) {
        logweave::updaterLogger().info(
            QStringLiteral("UpdateService: Restart task was cancelled before execution"));
        return;
    }
    // Each restart begins without a running transfer or an old package, so the next attempt cannot
    // reuse the file that failed.
    updateDownloader().cancelUpdateDownload();
    updateDownloader().deleteDownloadedUpdate();
    // The counter is compared before it is raised: with a limit of 3, counters 0 to 3 restart the
    // download and 4 gives up.
    if (m_downloadRetryCounter > maxDownloadRetries) {
        logweave::updaterLogger().warning(
            QStringLiteral("UpdateService: Too many retries, stopping update process"));
        // Giving up and a finished installation reset the counter; a completed download alone does
        // not. A flow started later then has its full number of attempts.
        setDownloadRetryCounter(0);
        stopUpdate(true);
        return;
    }
    // Counted before the check below, so a restart that ends there has still used up an attempt.
    setDownloadRetryCounter(m_downloadRetryCounter + 1);
    // Cancelling the download may have reported a failure that scheduled a new restart.
    if (task->cancelled) {
        logweave::updaterLogger().info(
            QStringLiteral("UpdateService: Restart task was cancelled after waiting"));
        return;
    }
    // Passes through the version check again, so an offer withdrawn during the delay ends in
    // confirmUpdate unless skipVersionCheck is set.
    downloadUpdate();
}

#include "moc_UpdateService.cpp"
