#pragma once

#include "services/updateservice/AUDownloader.h"
#include "services/updateservice/AUDownloaderProtocol.h"
#include "services/updateservice/AutoUpdateState.h"
#include "services/updateservice/IdleManagerProtocol.h"
#include "services/updateservice/UpdateDaemonLink.h"
#include "services/updateservice/UpdateServiceAnalyticsEventsHelper.h"
#include "services/updateservice/UpdateServiceDelegate.h"
#include "services/updateservice/UpdateServiceProtocol.h"
#include "shared/Scheduler.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class UserDefaults;

// What the update service is built from; anything left empty is the real thing.
struct UpdateServiceEnvironment
{
    std::shared_ptr<UpdateDaemonLink> link;
    // The downloader; none: an AUDownloader at the configuration's destination, made on first use.
    std::shared_ptr<AUDownloaderProtocol> downloader;
    AUDownloaderOptions downloaderOptions;
    // Builds the idle detector (first use) around the service's idle-state callback.
    std::function<std::shared_ptr<IdleManagerProtocol>(IdleManagerProtocol::OnIdleStateChanged)>
        makeIdleManager;
    // Main-thread turns and delayed retries.
    Scheduler *scheduler = nullptr;
    Clock *clock = nullptr;
    // Where the flags after an accepted installation go.
    UserDefaults *store = nullptr;
    // The running version ("version.build"); empty: the application's.
    QString currentVersion;
    std::optional<bool> isSilentUpdateAvailableOverride;
    bool skipVersionCheck = false;
};

// Decides when the application replaces itself: compares the offered version with the running
// one, has the package downloaded, waits for approval and (for a silent update while a
// connection or the web gateway protects the user) for idleness, checks the package and asks
// the daemon to install it. Failed downloads retry after 300 s, refused installations after
// 43,200 s. Every entry runs on the main thread; the daemon's answer is moved there.
class UpdateService : public QObject, public UpdateServiceProtocol, public AUDownloaderDelegate
{
    Q_OBJECT

public:
    static constexpr double idleThresholdMinutes = 5.0;
    static constexpr double downloadFailureRetrySecs = 300.0;
    static constexpr double verifyFailureRetrySecs = 43200.0;
    static constexpr int maxDownloadRetries = 3;

    UpdateService();
    // An injected downloader and silent-update flag; the version check is skipped.
    UpdateService(std::shared_ptr<AUDownloaderProtocol> downloader,
                  std::optional<bool> isSilentUpdateAvailable);
    explicit UpdateService(UpdateServiceEnvironment environment);
    ~UpdateService() override;

    // UpdateServiceProtocol
    std::optional<int> daysSinceAppConfigDate() const override;
    void requestUpdateApproval() override;
    void grantUpdateApproval() override;
    void startImmediatelyUpdate() override;
    void startSilentUpdateFlow() override;
    void stopUpdate(bool deleteDownload) override;
    void resetFromErrorStateIfNeeded() override;

    AutoUpdateState currentState() const { return m_currentState; }
    // Why the flow is in failedToDownloadUpdate; none in any other state.
    AUDownloadFailure downloadFailure() const { return m_downloadFailure; }
    // Held weakly.
    std::shared_ptr<UpdateServiceDelegate> updaterDelegate() const { return m_updaterDelegate.lock(); }
    void setUpdaterDelegate(const std::shared_ptr<UpdateServiceDelegate> &delegate)
    {
        m_updaterDelegate = delegate;
    }

    bool isSilentUpdateAvailable() const;
    bool isTargetVersionDifferentFromCurrent() const;
    bool shouldStartUpdate() const;
    QString downloadLink() const;
    int downloadRetryCounter() const { return m_downloadRetryCounter; }
    bool isIdle() const { return m_isIdle; }
    bool userApproved() const { return m_userApproved; }
    bool shouldSkipIdleCheck() const { return m_shouldSkipIdleCheck; }
    bool hasPendingRestart() const { return m_currentRestartTask && m_currentRestartTask->timer->isValid(); }

    AUDownloaderProtocol &updateDownloader();
    IdleManagerProtocol &idleManager();

    // AUDownloaderDelegate
    void didChangeState(AUDownloaderState state) override;
    void didChangeProgress(double progress) override;

private:
    void applyState(AutoUpdateState state);
    void setCurrentState(AutoUpdateState state);
    void setDownloadRetryCounter(int value);
    void downloadUpdate();
    void setDownloadingState();
    void startUpdateIfPossible();
    void prepareToInstallAppAutoUpdate();
    void handleInstallAnswer(bool accepted);
    void setupIdleObserver();
    void stopIdleObserver();
    void handleIdleState(bool idle);
    void processFailure();
    // The delayed restart: waiting on its timer, then running; a cancellation reaches it either way.
    struct RestartTask
    {
        Scheduler::Handle timer;
        bool cancelled = false;
    };
    void restartUpdateDownload(double delay);
    void cancelRestartTask();
    void performRestartUpdateDownload(const std::shared_ptr<RestartTask> &task);
    void onMainQueue(std::function<void()> work);
    QString currentVersion() const;

    std::shared_ptr<UpdateDaemonLink> m_link;
    UpdateServiceEnvironment m_environment;
    Scheduler &m_scheduler;
    Clock &m_clock;
    UserDefaults &m_store;
    UpdateServiceAnalyticsEventsHelper m_analytics;
    std::shared_ptr<AUDownloaderProtocol> m_updateDownloader;
    std::shared_ptr<IdleManagerProtocol> m_idleManager;
    std::weak_ptr<UpdateServiceDelegate> m_updaterDelegate;

    AutoUpdateState m_currentState = AutoUpdateState::confirmUpdate;
    AUDownloadFailure m_downloadFailure = AUDownloadFailure::none;
    int m_downloadRetryCounter = 0;
    bool m_isIdle = false;
    bool m_shouldSkipIdleCheck = false;
    bool m_userApproved = true;
    UpdateServiceAnalyticsEventsHelper::UpdateType m_lastUpdateFlowType =
        UpdateServiceAnalyticsEventsHelper::UpdateType::manual;
    int m_lastPrintedUpdateProgressPercent = 0;
    std::shared_ptr<RestartTask> m_currentRestartTask;
    // Main-queue turns of the download start; a stop drops them.
    QList<Scheduler::Handle> m_pendingTurns;
};
