#include "UpdateDoubles.h"

#include "services/updateservice/LogText.h"
#include "services/updateservice/UpdateService.h"
#include "shared/UserDefaults.h"
#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

const QString linkA = QStringLiteral("https://updates.example.com/pkg/App-5.0.0.zip");
const QString linkOld = QStringLiteral("https://updates.example.com/pkg/App-4.9.0.zip");

class FakeDownloader : public AUDownloaderProtocol
{
public:
    AUDownloaderDelegate *delegate() const override { return m_delegate; }
    void setDelegate(AUDownloaderDelegate *delegate) override { m_delegate = delegate; }
    std::optional<QString> latestDownloadedVersionLink() const override { return latest; }
    void setLatestDownloadedVersionLink(const std::optional<QString> &link) override { latest = link; }
    AUDownloaderState state() const override { return m_state; }
    AUDownloadFailure lastFailure() const override { return failure; }
    double progress() const override { return 0.5; }
    std::optional<QString> currentDownloadLink() const override { return current; }
    bool isUpdateDownloaded() const override { return fileExists; }
    void downloadUpdate(const QString &link) override
    {
        calls << QStringLiteral("download ") + link;
        current = link;
        m_state = AUDownloaderState::downloading;
    }
    void cancelUpdateDownload() override
    {
        calls << QStringLiteral("cancel");
        current.reset();
        if (onCancel)
            onCancel();
    }
    void deleteDownloadedUpdate() override
    {
        calls << QStringLiteral("delete");
        fileExists = false;
    }
    bool versionFileEqualAndDownloaded(const QString &link) override { return latest == link && fileExists; }
    bool verifyDownloadedUpdate(const std::optional<QString> &expectedSha256, QString *reason) override
    {
        verifiedWith << expectedSha256.value_or(QString());
        if (!packageSound && reason)
            *reason = QStringLiteral("size differs");
        return packageSound;
    }

    // The transfer ends.
    void finish()
    {
        latest = current;
        current.reset();
        fileExists = true;
        report(AUDownloaderState::ready);
    }
    void fail(AUDownloadFailure why = AUDownloadFailure::other)
    {
        failure = why;
        report(AUDownloaderState::failedToDownload);
    }
    void report(AUDownloaderState state)
    {
        m_state = state;
        if (m_delegate)
            m_delegate->didChangeState(state);
    }

    QStringList calls;
    std::optional<QString> latest;
    std::optional<QString> current;
    bool fileExists = false;
    bool packageSound = true;
    AUDownloadFailure failure = AUDownloadFailure::none;
    QStringList verifiedWith;
    std::function<void()> onCancel;

private:
    AUDownloaderDelegate *m_delegate = nullptr;
    AUDownloaderState m_state = AUDownloaderState::idle;
};

class FakeIdleManager : public IdleManagerProtocol
{
public:
    bool isMonitoring() const override { return monitoring; }
    void reconfigure(bool, double timeout) override { idleTimeout = timeout; }
    void setOnIdleStateChanged(OnIdleStateChanged callback) override { onIdle = std::move(callback); }
    void startMonitoring() override { monitoring = true; }
    void stopMonitoring() override { monitoring = false; }

    void report(bool idle)
    {
        if (onIdle)
            onIdle(idle);
    }

    bool monitoring = false;
    double idleTimeout = 300;
    OnIdleStateChanged onIdle;
};

class RecordingDelegate : public UpdateServiceDelegate
{
public:
    void didChangeUpdateState(AutoUpdateState state) override { states << state; }
    void didChangeDownloadProgress(double progress) override { progress_ << progress; }

    QList<AutoUpdateState> states;
    QList<double> progress_;
};

using S = AutoUpdateState;
using States = QList<AutoUpdateState>;

// One update service on a fake scheduler with fake daemon, downloader and idle detector.
struct Fixture
{
    explicit Fixture(const QString &settingsPath) : store(settingsPath)
    {
        link->config.latestAppVersion = QStringLiteral("5.0.0.100");
        link->config.downloadLink = linkA;
        link->config.updateDestination = QStringLiteral("/tmp/update-destination.zip");
        UpdateServiceEnvironment environment;
        environment.link = link;
        environment.downloader = downloader;
        environment.makeIdleManager = [this](IdleManagerProtocol::OnIdleStateChanged callback) {
            idle->setOnIdleStateChanged(std::move(callback));
            return idle;
        };
        environment.scheduler = &scheduler;
        environment.clock = &scheduler.clock();
        environment.store = &store;
        environment.currentVersion = QStringLiteral("4.9.0.90");
        service = std::make_unique<UpdateService>(environment);
        service->setUpdaterDelegate(delegate);
    }

    // Runs the main-queue turns that are due.
    void settle() { scheduler.runDue(); }

    // Downloaded and waiting for the install rule.
    void reachReady(void (UpdateService::*start)())
    {
        (service.get()->*start)();
        settle();
        downloader->finish();
    }

    FakeScheduler scheduler;
    UserDefaults store;
    std::shared_ptr<FakeDaemonLink> link = std::make_shared<FakeDaemonLink>();
    std::shared_ptr<FakeDownloader> downloader = std::make_shared<FakeDownloader>();
    std::shared_ptr<FakeIdleManager> idle = std::make_shared<FakeIdleManager>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::unique_ptr<UpdateService> service;
};

using Script = std::function<void(Fixture &)>;

} // namespace

Q_DECLARE_METATYPE(Script)

class TestUpdateService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void flows_data();
    void flows();
    void acceptedInstallationRecordsFlags();
    void refusedInstallationRetriesAfterHalfADay();
    void failedDownloadRetriesAfterFiveMinutes();
    void insecureLinkRetriesWithTheCorrectedOffer();
    void fiveFailuresInARowGiveUp();
    void secondFailureReplacesPendingRetry();
    void resetFromErrorKeepsPendingRetry();
    void updateStartedRefusesOtherStates();
    void unchangedIdleReportDoesNotReevaluate();
    void progressIsForwardedEveryTime();
    void answerAfterServiceIsGoneIsDropped();
    void cancelledRestartIsLogged_data();
    void cancelledRestartIsLogged();
    void daysSinceAppConfigDate_data();
    void daysSinceAppConfigDate();
    void loggedLinksHideSecrets_data();
    void loggedLinksHideSecrets();

private:
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<Fixture> m_f;
};

void TestUpdateService::init()
{
    m_f.reset();
    m_environment = std::make_unique<TestEnvironment>();
    m_f = std::make_unique<Fixture>(m_environment->path(QStringLiteral("settings.ini")));
}

void TestUpdateService::flows_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<States>("states");
    QTest::addColumn<QStringList>("downloaderCalls");
    QTest::addColumn<int>("installRequests");
    QTest::addColumn<bool>("idleMonitoring");

    const QString download = QStringLiteral("download ") + linkA;

    QTest::newRow("silent flow unavailable: back to rest, nothing deleted") << Script([](Fixture &f) {
        f.link->silent = false;
        f.service->startSilentUpdateFlow();
        f.settle();
    }) << States{S::confirmUpdate} << QStringList{} << 0 << false;

    QTest::newRow("immediate, same version: no download") << Script([](Fixture &f) {
        f.link->config.latestAppVersion = QStringLiteral("4.9.0.90");
        f.service->startImmediatelyUpdate();
        f.settle();
    }) << States{S::immediatelyUpdate, S::confirmUpdate} << QStringList{}
                                                          << 0 << false;

    QTest::newRow("silent, same version padded: no download") << Script([](Fixture &f) {
        f.link->config.latestAppVersion = QStringLiteral("4.9.0.90.0");
        f.service->startSilentUpdateFlow();
        f.settle();
    }) << States{S::silentUpdate, S::confirmUpdate} << QStringList{}
                                                              << 0 << true;

    QTest::newRow("no target version offered") << Script([](Fixture &f) {
        f.link->config.latestAppVersion.reset();
        f.service->startImmediatelyUpdate();
        f.settle();
    }) << States{S::immediatelyUpdate, S::confirmUpdate}
                                               << QStringList{} << 0 << false;

    QTest::newRow("downgrade refused") << Script([](Fixture &f) {
        f.link->config.latestAppVersion = QStringLiteral("3.0.0.1");
        f.link->downgradeAllowed = false;
        f.service->startImmediatelyUpdate();
        f.settle();
    }) << States{S::immediatelyUpdate, S::confirmUpdate}
                                       << QStringList{} << 0 << false;

    QTest::newRow("downgrade allowed installs like an upgrade") << Script([](Fixture &f) {
        f.link->config.latestAppVersion = QStringLiteral("4.5.0.1");
        f.link->vpn = true;
        f.reachReady(&UpdateService::startImmediatelyUpdate);
    }) << States{S::immediatelyUpdate, S::downloadUpdate, S::readyToInstallUpdate, S::updateStarted}
                                                                << QStringList{download} << 1 << false;

    QTest::newRow("immediate with VPN: no idle wait") << Script([](Fixture &f) {
        f.link->vpn = true;
        f.reachReady(&UpdateService::startImmediatelyUpdate);
    }) << States{S::immediatelyUpdate, S::downloadUpdate, S::readyToInstallUpdate, S::updateStarted}
                                                      << QStringList{download} << 1 << false;

    QTest::newRow("silent with VPN, user active: waits") << Script([](Fixture &f) {
        f.link->vpn = true;
        f.reachReady(&UpdateService::startSilentUpdateFlow);
    }) << States{S::silentUpdate, S::downloadUpdate, S::readyToInstallUpdate}
                                                         << QStringList{download} << 0 << true;

    QTest::newRow("silent with web gateway, then idle: installs") << Script([](Fixture &f) {
        f.link->webGateway = true;
        f.reachReady(&UpdateService::startSilentUpdateFlow);
        f.idle->report(true);
    }) << States{S::silentUpdate, S::downloadUpdate, S::readyToInstallUpdate, S::updateStarted}
                                                                  << QStringList{download} << 1 << false;

    QTest::newRow("silent without protection: installs while active")
        << Script([](Fixture &f) { f.reachReady(&UpdateService::startSilentUpdateFlow); })
        << States{S::silentUpdate, S::downloadUpdate, S::readyToInstallUpdate, S::updateStarted}
        << QStringList{download} << 1 << false;

    QTest::newRow("approval withdrawn: waits; granted: installs") << Script([](Fixture &f) {
        f.service->requestUpdateApproval();
        f.reachReady(&UpdateService::startImmediatelyUpdate);
        QCOMPARE(f.link->installRequests.size(), 0);
        f.service->grantUpdateApproval();
    }) << States{S::immediatelyUpdate, S::downloadUpdate, S::readyToInstallUpdate, S::updateStarted}
                                                                  << QStringList{download} << 1 << false;

    QTest::newRow("same link already downloaded: no transfer") << Script([](Fixture &f) {
        f.downloader->latest = linkA;
        f.downloader->fileExists = true;
        f.service->startImmediatelyUpdate();
        f.settle();
    }) << States{S::immediatelyUpdate, S::downloadUpdate, S::readyToInstallUpdate, S::updateStarted}
                                                               << QStringList{} << 1 << false;

    QTest::newRow("older link's file is deleted first") << Script([](Fixture &f) {
        f.downloader->latest = linkOld;
        f.downloader->fileExists = true;
        f.service->startImmediatelyUpdate();
        f.settle();
    }) << States{S::immediatelyUpdate, S::downloadUpdate}
                                                        << QStringList{QStringLiteral("delete"), download}
                                                        << 0 << false;

    QTest::newRow("stop before the queued download start: nothing starts") << Script([](Fixture &f) {
        f.service->startSilentUpdateFlow();
        f.service->stopUpdate(false);
        f.settle();
    }) << States{S::silentUpdate, S::confirmUpdate} << QStringList{} << 0 << false;

    QTest::newRow("stop with deletion cancels and deletes")
        << Script([](Fixture &f) {
               f.service->startSilentUpdateFlow();
               f.settle();
               f.service->stopUpdate(true);
           })
        << States{S::silentUpdate, S::downloadUpdate, S::confirmUpdate}
        << QStringList{download, QStringLiteral("cancel"), QStringLiteral("delete")} << 0 << false;

    QTest::newRow("stop while installing: no effect") << Script([](Fixture &f) {
        f.reachReady(&UpdateService::startImmediatelyUpdate);
        f.service->stopUpdate(true);
    }) << States{S::immediatelyUpdate, S::downloadUpdate, S::readyToInstallUpdate, S::updateStarted}
                                                      << QStringList{download} << 1 << false;

    QTest::newRow("package fails its check: failed download, no install")
        << Script([](Fixture &f) {
               f.downloader->packageSound = false;
               f.reachReady(&UpdateService::startImmediatelyUpdate);
           })
        << States{S::immediatelyUpdate, S::downloadUpdate, S::readyToInstallUpdate, S::failedToDownloadUpdate}
        << QStringList{download, QStringLiteral("delete")} << 0 << false;
}

void TestUpdateService::flows()
{
    QFETCH(Script, script);
    QFETCH(States, states);
    QFETCH(QStringList, downloaderCalls);
    QFETCH(int, installRequests);
    QFETCH(bool, idleMonitoring);

    script(*m_f);
    QCOMPARE(m_f->delegate->states, states);
    QCOMPARE(m_f->downloader->calls, downloaderCalls);
    QCOMPARE(m_f->link->installRequests.size(), installRequests);
    QCOMPARE(m_f->idle->monitoring, idleMonitoring);
    QCOMPARE(m_f->service->currentState(), states.last());
}

void TestUpdateService::acceptedInstallationRecordsFlags()
{
    Fixture &f = *m_f;
    f.link->sha256 = QStringLiteral("abc123");
    f.reachReady(&UpdateService::startSilentUpdateFlow);
    QCOMPARE(f.downloader->verifiedWith, QStringList{QStringLiteral("abc123")});
    QCOMPARE(f.link->installRequests.size(), 1);
    f.link->installRequests.takeFirst()(true);
    QCOMPARE(f.service->currentState(), S::updateStarted); // the answer moves to the main queue
    f.settle();
    QCOMPARE(f.service->currentState(), S::updateInstalled);
    QVERIFY(f.store.boolValue(QStringLiteral("shouldRelaunchDaemon")));
    QVERIFY(f.store.boolValue(QStringLiteral("showSilentSuccessMessage")));
    QCOMPARE(f.link->analyticsTypes(), (QList<int>{76, 77}));
    const AnalyticsEvent &event = f.link->analytics.last();
    QCOMPARE(event.category, 2);
    QCOMPARE(event.triggeredBy, std::optional(AnalyticsTrigger::system()));
    QCOMPARE(event.parameters.value(AnalyticsParameter::updateType).toString(), QStringLiteral("automatic"));
    QVERIFY(!f.service->hasPendingRestart());
    QCOMPARE(f.scheduler.pendingCount(), 0);
}

void TestUpdateService::refusedInstallationRetriesAfterHalfADay()
{
    Fixture &f = *m_f;
    f.link->vpn = true;
    f.reachReady(&UpdateService::startSilentUpdateFlow);
    f.idle->report(true);
    QCOMPARE(f.idle->monitoring, false);
    f.link->installRequests.takeFirst()(false);
    f.settle();
    QCOMPARE(f.service->currentState(), S::failedToVerifyUpdate);
    QCOMPARE(f.link->analyticsTypes(), (QList<int>{76, 78}));
    QCOMPARE(f.link->analytics.last().parameters.value(AnalyticsParameter::updateType).toString(),
             QStringLiteral("automatic"));
    QVERIFY(f.idle->monitoring); // the silent flow watches for idleness again
    QCOMPARE(f.scheduler.nextDueIn(), std::chrono::milliseconds(43200s));

    f.downloader->calls.clear();
    f.scheduler.advance(43200s);
    QCOMPARE(f.downloader->calls, (QStringList{QStringLiteral("cancel"), QStringLiteral("delete"),
                                               QStringLiteral("download ") + linkA}));
    QCOMPARE(f.service->downloadRetryCounter(), 1);
    QCOMPARE(f.service->currentState(), S::downloadUpdate);
}

void TestUpdateService::failedDownloadRetriesAfterFiveMinutes()
{
    Fixture &f = *m_f;
    f.service->startImmediatelyUpdate();
    f.settle();
    f.downloader->fail();
    QCOMPARE(f.service->currentState(), S::failedToDownloadUpdate);
    QCOMPARE(f.link->analyticsTypes(), QList<int>{78});
    QCOMPARE(f.link->analytics.last().parameters.value(AnalyticsParameter::updateType).toString(),
             QStringLiteral("manual"));
    f.scheduler.advance(299s);
    QCOMPARE(f.service->currentState(), S::failedToDownloadUpdate);
    f.scheduler.advance(1s);
    QCOMPARE(f.service->currentState(), S::downloadUpdate);
    QCOMPARE(f.downloader->calls.mid(1), (QStringList{QStringLiteral("cancel"), QStringLiteral("delete"),
                                                      QStringLiteral("download ") + linkA}));
}

// An http offer is refused; the retry five minutes later fetches the offer the daemon has by then.
void TestUpdateService::insecureLinkRetriesWithTheCorrectedOffer()
{
    Fixture &f = *m_f;
    const QString insecure = QStringLiteral("http://updates.example.com/pkg/App-5.0.0.zip");
    f.link->config.downloadLink = insecure;
    f.service->startImmediatelyUpdate();
    f.settle();
    QCOMPARE(f.downloader->calls, QStringList{QStringLiteral("download ") + insecure});
    f.downloader->fail(AUDownloadFailure::insecureLink);
    QCOMPARE(f.service->currentState(), S::failedToDownloadUpdate);
    QCOMPARE(f.service->downloadFailure(), AUDownloadFailure::insecureLink);

    f.link->config.downloadLink = linkA;
    f.scheduler.advance(299s);
    QCOMPARE(f.service->currentState(), S::failedToDownloadUpdate);
    f.scheduler.advance(1s);
    QCOMPARE(f.service->currentState(), S::downloadUpdate);
    QCOMPARE(f.service->downloadFailure(), AUDownloadFailure::none);
    QCOMPARE(f.downloader->calls.mid(1), (QStringList{QStringLiteral("cancel"), QStringLiteral("delete"),
                                                      QStringLiteral("download ") + linkA}));
}

void TestUpdateService::fiveFailuresInARowGiveUp()
{
    Fixture &f = *m_f;
    f.service->startImmediatelyUpdate();
    f.settle();
    for (int retry = 1; retry <= 4; ++retry) {
        f.downloader->fail();
        f.scheduler.advance(300s);
        QCOMPARE(f.service->downloadRetryCounter(), retry);
        QCOMPARE(f.service->currentState(), S::downloadUpdate);
    }
    f.downloader->fail();
    f.downloader->calls.clear();
    f.scheduler.advance(300s);
    QCOMPARE(f.service->currentState(), S::confirmUpdate);
    QCOMPARE(f.service->downloadRetryCounter(), 0);
    QCOMPARE(f.downloader->calls, (QStringList{QStringLiteral("cancel"), QStringLiteral("delete"),
                                               QStringLiteral("cancel"), QStringLiteral("delete")}));
    QCOMPARE(f.scheduler.pendingCount(), 0);
    QCOMPARE(f.link->analyticsTypes(), (QList<int>{78, 78, 78, 78, 78}));
}

void TestUpdateService::secondFailureReplacesPendingRetry()
{
    Fixture &f = *m_f;
    f.service->startImmediatelyUpdate();
    f.settle();
    f.downloader->fail();
    f.scheduler.advance(100s);
    f.downloader->fail();
    QCOMPARE(f.scheduler.pendingCount(), 1);
    QCOMPARE(f.scheduler.nextDueIn(), std::chrono::milliseconds(300s));
    f.scheduler.advance(300s);
    QCOMPARE(f.service->downloadRetryCounter(), 1);
}

void TestUpdateService::resetFromErrorKeepsPendingRetry()
{
    Fixture &f = *m_f;
    f.service->resetFromErrorStateIfNeeded(); // not in a failure: nothing
    QVERIFY(f.delegate->states.isEmpty());
    f.service->startImmediatelyUpdate();
    f.settle();
    f.downloader->fail();
    f.service->resetFromErrorStateIfNeeded();
    QCOMPARE(f.service->currentState(), S::confirmUpdate);
    QVERIFY(f.service->hasPendingRestart());
    f.scheduler.advance(300s);
    QCOMPARE(f.service->currentState(), S::downloadUpdate);
}

void TestUpdateService::updateStartedRefusesOtherStates()
{
    Fixture &f = *m_f;
    f.reachReady(&UpdateService::startImmediatelyUpdate);
    const States before = f.delegate->states;
    f.service->startImmediatelyUpdate();
    f.service->startSilentUpdateFlow();
    f.service->resetFromErrorStateIfNeeded();
    f.downloader->report(AUDownloaderState::ready);
    f.settle();
    QCOMPARE(f.delegate->states, before);
    QCOMPARE(f.link->installRequests.size(), 1);
    // A download failure reported meanwhile does end it.
    f.downloader->fail();
    QCOMPARE(f.service->currentState(), S::failedToDownloadUpdate);
}

void TestUpdateService::unchangedIdleReportDoesNotReevaluate()
{
    Fixture &f = *m_f;
    f.link->vpn = true;
    f.reachReady(&UpdateService::startSilentUpdateFlow);
    const int reads = f.link->protectionReads;
    f.idle->report(false); // already false
    QCOMPARE(f.link->protectionReads, reads);
    f.idle->report(true);
    QCOMPARE(f.service->currentState(), S::updateStarted);
    f.idle->report(true);
    QCOMPARE(f.link->installRequests.size(), 1);
}

void TestUpdateService::progressIsForwardedEveryTime()
{
    Fixture &f = *m_f;
    f.service->didChangeProgress(0.251);
    f.service->didChangeProgress(0.259);
    QCOMPARE(f.delegate->progress_, (QList<double>{0.251, 0.259}));
}

void TestUpdateService::answerAfterServiceIsGoneIsDropped()
{
    Fixture &f = *m_f;
    f.reachReady(&UpdateService::startImmediatelyUpdate);
    auto answer = f.link->installRequests.takeFirst();
    f.service.reset();
    answer(true);
    f.settle();
    QVERIFY(!f.store.boolValue(QStringLiteral("shouldRelaunchDaemon")));
    QCOMPARE(f.downloader->delegate(), nullptr);
}

void TestUpdateService::daysSinceAppConfigDate_data()
{
    QTest::addColumn<QDateTime>("configDate");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("present");
    const QDateTime now(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC); // the fake clock's start
    QTest::newRow("missing") << QDateTime() << 0 << false;
    QTest::newRow("same moment") << now << 0 << true;
    QTest::newRow("23 hours") << now.addSecs(-23 * 3600) << 0 << true;
    QTest::newRow("three days") << now.addDays(-3) << 3 << true;
    QTest::newRow("three days less a minute") << now.addDays(-3).addSecs(60) << 2 << true;
}

void TestUpdateService::daysSinceAppConfigDate()
{
    QFETCH(QDateTime, configDate);
    QFETCH(int, days);
    QFETCH(bool, present);
    m_f->link->config.configDate = configDate;
    const std::optional<int> result = m_f->service->daysSinceAppConfigDate();
    QCOMPARE(result.has_value(), present);
    if (present)
        QCOMPARE(*result, days);
}

void TestUpdateService::loggedLinksHideSecrets_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("logged");
    QTest::newRow("plain") << linkA << linkA;
    QTest::newRow("signed query") << QStringLiteral("https://cdn.example.com/a.zip?X-Signature=s3cr3t&t=1")
                                  << QStringLiteral("https://cdn.example.com/a.zip?…");
    QTest::newRow("user info") << QStringLiteral("https://user:pass@cdn.example.com/a.zip")
                               << QStringLiteral("https://cdn.example.com/a.zip");
    QTest::newRow("not a link") << QStringLiteral("package") << QStringLiteral("package");
}

void TestUpdateService::loggedLinksHideSecrets()
{
    QFETCH(QString, link);
    QFETCH(QString, logged);
    QCOMPARE(updatelog::linkText(link), logged);
}

void TestUpdateService::cancelledRestartIsLogged_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<bool>("downloadStarted"); // by the restart, in its turn
    QTest::addColumn<bool>("restartPending");

    const QString before = QStringLiteral("UpdateService: Restart task was cancelled before execution");
    const QString after = QStringLiteral("UpdateService: Restart task was cancelled after waiting");
    QTest::newRow("second failure while waiting") << Script([](Fixture &f) {
        f.scheduler.advance(100s);
        f.downloader->fail();
    }) << QStringList{before} << false << true;
    QTest::newRow("download started while waiting") << Script([](Fixture &f) {
        f.scheduler.advance(100s);
        f.service->startImmediatelyUpdate();
        f.settle();
    }) << QStringList{before} << true << false;
    QTest::newRow("cancelling the download fails it again") << Script([](Fixture &f) {
        f.downloader->onCancel = [&f] {
            f.downloader->onCancel = {};
            f.downloader->fail();
        };
        f.scheduler.advance(300s);
    }) << QStringList{after} << false << true;
    QTest::newRow("restart runs") << Script([](Fixture &f) { f.scheduler.advance(300s); }) << QStringList{}
                                  << true << false;
}

void TestUpdateService::cancelledRestartIsLogged()
{
    QFETCH(Script, script);
    QFETCH(QStringList, logged);
    QFETCH(bool, downloadStarted);
    QFETCH(bool, restartPending);

    Fixture &f = *m_f;
    LogCapture capture(m_environment->home(), QStringLiteral("updater-test"));
    f.service->startImmediatelyUpdate();
    f.settle();
    f.downloader->fail();
    QVERIFY(f.service->hasPendingRestart());
    f.downloader->calls.clear();
    capture.mark();

    script(f);
    f.settle();
    QStringList cancelLines;
    for (const QString &line : capture.lines()) {
        if (line.contains(QLatin1String("Restart task was cancelled")))
            cancelLines << line.mid(line.indexOf(QLatin1String("UpdateService: ")));
    }
    QCOMPARE(cancelLines, logged);
    QCOMPARE(f.downloader->calls.contains(QStringLiteral("download ") + linkA), downloadStarted);
    QCOMPARE(f.service->hasPendingRestart(), restartPending);
}

QTEST_GUILESS_MAIN(TestUpdateService)
#include "test_update_service.moc"
