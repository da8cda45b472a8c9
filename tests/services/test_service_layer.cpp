/*
 * Drives the service layer and the conflicting-apps detector against in-memory doubles and checks
 * what they pass on and when. Daemon reports go straight into the layer's callbacks, and their
 * effects on the router, menu, idle sign-out service and observers appear once the manual main
 * queue is drained, so several tests assert both before and after the drain. The detector is
 * tested without the fixture: one test feeds it a process table and a lock callback and then
 * counts which sources it consulted, another uses its static lock functions. Each fixture gets its
 * own settings file, so stored values do not carry over between tests.
 */
#include "FakeDaemonLinkAccess.h"

#include "platform/localization/Localizer.h"
#include "services/servicelayer/ServiceLayer.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "shared/LocalizationKey.h"
#include "shared/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Keeps the configurations in the order received, so a test can check both their number and the
// converted values. isEnabled() follows the newest one and is false before the first, which also
// keeps last() off an empty list.
class RecordingIdleSignout : public IdleSignoutServiceProtocol
{
public:
    QList<IdleSignoutConfig> configs;
    int starts = 0;
    int stops = 0;
    bool isEnabled() const override { return !configs.isEmpty() && configs.last().isEnabled; }
    void start() override { ++starts; }
    void stop() override { ++stops; }
    void handleConfigurationChange(const IdleSignoutConfig &config) override { configs << config; }
};

// Records addresses in arrival order, including the failure text that takes the place of an
// address after an error. Only the address and the web gateway status callbacks leave a trace; the
// rest do nothing.
class RecordingMenuService : public ServiceLayerMenuService
{
public:
    QStringList addresses;
    int swgUpdates = 0;
    void dpcStatusUpdated() override {}
    void onExtendedAuthSucceed() override {}
    void openStatusBarWindow() override {}
    void updateIPAddress(const ZQPublicIPInfo &info) override { addresses << info.ipAddress; }
    void swgStatusUpdated() override { ++swgUpdates; }
};

// Connects a layer to its doubles, partly through raw pointers to defaults, center and router. The
// layer member is declared last, so the fixture lets go of it before those objects are destroyed;
// keep that order when adding members.
struct Fixture
{
    explicit Fixture(const QString &settingsFile) : defaults(settingsFile)
    {
        ServiceLayerEnvironment env;
        env.link = link;
        env.defaults = &defaults;
        env.mainDispatcher = mainQueue.dispatcher();
        env.notificationCenter = &center;
        layer = std::make_shared<ServiceLayer>(env);
        layer->setAppRouter(&router);
        // The factory hands back the recorder held by the fixture, so a test sees the calls
        // however often the layer asks for a service.
        layer->setIdleSignoutServiceFactory([this] { return idle; });
        layer->setMenuService(menu);
        link->config.latestAppVersion = u"1.0.0"_s; // older: nothing to announce
    }

    std::shared_ptr<FakeDaemonLinkAccess> link = std::make_shared<FakeDaemonLinkAccess>();
    UserDefaults defaults;
    ManualMainQueue mainQueue;
    NotificationCenter center;
    RecordingRouter router;
    std::shared_ptr<RecordingIdleSignout> idle = std::make_shared<RecordingIdleSignout>();
    std::shared_ptr<RecordingMenuService> menu = std::make_shared<RecordingMenuService>();
    std::shared_ptr<ServiceLayer> layer;
};

// "pid:executable" of a process as /proc shows it cheaply; an empty executable is one that cannot be
// read (a protected process, a zombie, a kernel thread).
oqutilities::ProcessInfo processFrom(const QString &text)
{
    // "70:/a/b" gives pid 70 and executable /a/b, while "50:" gives pid 50 and an empty
    // executable. value(1) yields an empty string if the second part is missing, where at(1) would
    // be out of range.
    const QStringList parts = text.split(u':');
    oqutilities::ProcessInfo info;
    info.pid = parts.at(0).toInt();
    info.executable = parts.value(1);
    return info;
}

// Tells apart the three ways to read the table: a full scan, a scan for executables only, and a
// single record by pid. The counters are mutable because the interface's readers are const.
class FakeProcessTable : public ProcessTableSource
{
public:
    QList<oqutilities::ProcessInfo> table;
    bool ownStartKnown = true;
    mutable int fullScans = 0;
    mutable int executableScans = 0;
    mutable QList<qint32> recordReads;
    QList<oqutilities::ProcessInfo> processes() const override
    {
        ++fullScans;
        return table;
    }
    QList<oqutilities::ProcessInfo> processExecutables() const override
    {
        ++executableScans;
        return table;
    }
    std::optional<oqutilities::ProcessInfo> process(qint32 pid) const override
    {
        // The pid is noted before the lookup, so reading a pid that is absent from the table still
        // counts.
        recordReads << pid;
        for (const auto &process : table) {
            if (process.pid == pid)
                return process;
        }
        return std::nullopt;
    }
    std::optional<QDateTime> startTime(qint32) const override
    {
        // The pid argument is ignored: one switch decides whether a start time can be read at all,
        // and an empty result stands for one that cannot.
        if (!ownStartKnown)
            return std::nullopt;
        return QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
    }
};
} // namespace

class TestServiceLayer : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    int m_fileCounter = 0;
    // The counter moves on with each call, giving settings-1.ini, settings-2.ini and so on, so
    // call it once per fixture and keep the result if the same file is needed again.
    QString settingsFile()
    {
        return m_environment.path(QStringLiteral("settings-%1.ini").arg(++m_fileCounter));
    }

private Q_SLOTS:
    // Own process: pid 100, application id com.orvelQuadeVyse.app. "lock": what taking the instance
    // lock finds ("held": this process has it, "other:<pid>": another process holds it, "none": it
    // cannot be had). "processes": the process table ("pid:executable"), read only for helpers.
    void conflictingInstances_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<QStringList>("processes");
        QTest::addColumn<bool>("helpersInstalled");
        QTest::addColumn<bool>("countsOtherInstances"); // false: this process runs a command
        QTest::addColumn<bool>("ownStartKnown");
        QTest::addColumn<bool>("conflict");

        const QStringList none;
        // This path is longer than the configured /libexec/viviredavar-helper and merely ends with
        // it, so the rows that expect a conflict would fail if whole paths had to be equal.
        const QString helper = u"70:/usr/local/x/libexec/viviredavar-helper"_s;
        // Nothing in the process table makes an instance: only the lock's holder is one.
        const QStringList lookalikes{u"50:"_s, u"51:/srv/other/viviredavar-tray"_s,
                                     u"52:/opt/app/viviredavar-tray"_s, u"2:"_s};
        QTest::newRow("only this process") << u"held"_s << none << true << true << true << false;
        QTest::newRow("an instance holds the lock") << u"other:50"_s << none << true << true << true << true;
        // A holder whose pid is unknown is still a conflict; there is just no process record to
        // look up.
        QTest::newRow("holder's pid unknown") << u"other:0"_s << none << true << true << true << true;
        QTest::newRow("zombie, other builds and kernel threads named like the tray")
            << u"held"_s << lookalikes << false << true << true << false;
        QTest::newRow("lock unavailable: no instance told")
            << u"none"_s << none << true << true << true << false;
        QTest::newRow("helper running") << u"held"_s << QStringList{helper} << true << true << true << true;
        QTest::newRow("helper running, none installed")
            << u"held"_s << QStringList{helper} << false << true << true << false;
        // Without its own start time the detector reports no conflict and asks neither the lock
        // nor the table, although pid 50 holds the lock in this row.
        QTest::newRow("own start unreadable") << u"other:50"_s << none << true << true << false << false;
        // A command takes no lock: the running tray never counts, a helper does.
        QTest::newRow("command beside the tray") << u"other:50"_s << none << true << false << true << false;
        QTest::newRow("command beside a helper")
            << u"other:50"_s << QStringList{helper} << true << false << true << true;
    }
    void conflictingInstances()
    {
        QFETCH(QString, lock);
        QFETCH(QStringList, processes);
        QFETCH(bool, helpersInstalled);
        QFETCH(bool, countsOtherInstances);
        QFETCH(bool, ownStartKnown);
        auto table = std::make_shared<FakeProcessTable>();
        table->ownStartKnown = ownStartKnown;
        // The process itself is in the table as well and must not be taken for a conflict.
        table->table << processFrom(u"100:/opt/app/viviredavar-tray"_s);
        for (const QString &process : std::as_const(processes))
            table->table << processFrom(process);

        ConflictingAppsEnvironment env;
        env.processTable = table;
        env.ownPid = 100;
        env.bundleId = u"com.orvelQuadeVyse.app"_s;
        env.helpers =
            helpersInstalled
                ? QList<HelperExecutable>{{u"com.orvelQuadeVyse.helper"_s, u"/libexec/viviredavar-helper"_s}}
                : QList<HelperExecutable>{};
        QStringList locksTaken;
        // Logs each id it is asked for and answers from the row's lock text. It captures locals by
        // reference, so it is valid only while this test function runs.
        env.takeInstanceLock = [&](const QString &applicationID) {
            locksTaken << applicationID;
            using State = oqutilities::InstanceLock::State;
            if (lock == u"held")
                return oqutilities::InstanceLock::Result{State::held, 0, {}, {}, {}};
            // The prefix "other:" is six characters long, so mid(6) turns "other:50" into the
            // holder's pid 50.
            if (lock.startsWith(u"other:"))
                return oqutilities::InstanceLock::Result{
                    State::heldByAnother, lock.mid(6).toLongLong(), {}, {}, {}};
            return oqutilities::InstanceLock::Result{State::unavailable, 0, u"no runtime folder"_s, {}, {}};
        };
        env.countsOtherInstances = countsOtherInstances;
        // QTEST compares with the named data column directly, which is why "conflict" is not
        // fetched above.
        QTEST(ConflictingAppsDetector(env).isConflictingAppsFound(), "conflict");
        // The lock of this application id, taken once by a tray and never by a command; the process
        // table only where helpers are installed, and only the holder's record.
        const bool checked = ownStartKnown;
        QCOMPARE(locksTaken,
                 checked && countsOtherInstances ? QStringList{u"com.orvelQuadeVyse.app"_s} : QStringList{});
        QCOMPARE(table->fullScans, 0);
        QCOMPARE(table->executableScans, checked && helpersInstalled ? 1 : 0);
        // For "other:50" one read of pid 50 is expected, and for "other:0" none. The table has no
        // entry for pid 50, yet its row expects a conflict, so a missing record must not cancel
        // what the lock said.
        const qint64 holder = lock.startsWith(u"other:") ? lock.mid(6).toLongLong() : 0;
        QCOMPARE(table->recordReads, checked && countsOtherInstances && holder > 0
                                         ? QList<qint32>{qint32(holder)}
                                         : QList<qint32>{});
    }

    // The lock file of an application id sits in the user's runtime folder, one per id: another
    // build's tray (another id) never holds this one's.
    void instanceLockPathPerApplicationID()
    {
        const QString path = ConflictingAppsDetector::instanceLockPath(u"com.orvelQuadeVyse.app"_s);
        QCOMPARE(path, qEnvironmentVariable("XDG_RUNTIME_DIR") +
                           u"/com.orvelQuadeVyse.app/com.orvelQuadeVyse.app.tray.lock"_s);
        QVERIFY(ConflictingAppsDetector::instanceLockPath(u"com.orvelQuadeVyse.app.test.1"_s) != path);
        // Slashes in the id are percent-encoded, so "../a/b" becomes one file name instead of
        // steps through folders; the dots stay as they are.
        QCOMPARE(QFileInfo(ConflictingAppsDetector::instanceLockPath(u"../a/b"_s)).fileName(),
                 u"..%2Fa%2Fb.tray.lock"_s);
        // Without an id there is no path at all, rather than a default one that different programs
        // would share.
        QVERIFY(ConflictingAppsDetector::instanceLockPath(QString()).isEmpty());
        // The lock stays held after this static call returns, so the test has to release it by id
        // before isHeld can report it free.
        QCOMPARE(ConflictingAppsDetector::takeInstanceLock(u"com.orvelQuadeVyse.app.other"_s).state,
                 oqutilities::InstanceLock::State::held);
        ConflictingAppsDetector::releaseInstanceLock(u"com.orvelQuadeVyse.app.other"_s);
        QVERIFY(!oqutilities::InstanceLock::isHeld(
            ConflictingAppsDetector::instanceLockPath(u"com.orvelQuadeVyse.app.other"_s)));
    }

    // Each report carries the daemon's forced-update flag; the latest version is newer or older.
    void settingsReports_data()
    {
        QTest::addColumn<QString>("forcedFlags");
        QTest::addColumn<QString>("latestVersion");
        QTest::addColumn<int>("enables");
        QTest::addColumn<int>("disables");
        QTest::addColumn<int>("notices");
        QTest::addColumn<bool>("forcedState");

        QTest::newRow("forced stays: enable every time, no optional check")
            << u"111"_s << u"99.0"_s << 3 << 0 << 0 << true;
        // In "1100" reports one and two enable the forced update. Report three disables it, once,
        // because the state before it was forced; report four has nothing left to disable. Three
        // and four each run the optional check against 99.0, which gives two notices.
        QTest::newRow("forced ends: disable once, then optional check")
            << u"1100"_s << u"99.0"_s << 2 << 1 << 2 << false;
        QTest::newRow("never forced, newer version") << u"00"_s << u"99.0"_s << 0 << 0 << 2 << false;
        QTest::newRow("never forced, nothing newer") << u"00"_s << u"1.0"_s << 0 << 0 << 0 << false;
        // In "101" the second report disables and the third enables again, so leaving the forced
        // state is not final. The optional check on the second report finds 1.0 not newer and
        // gives no notice.
        QTest::newRow("forced again after it ended") << u"101"_s << u"1.0"_s << 2 << 1 << 0 << true;
    }
    void settingsReports()
    {
        QFETCH(QString, forcedFlags);
        QFETCH(QString, latestVersion);
        Fixture f(settingsFile());
        f.link->config.latestAppVersion = latestVersion;
        int posts = 0;
        // Starts at a value that no report can produce, so it cannot be mistaken for a recorded
        // count.
        int configsAtPost = -1;
        f.center.addObserver(settingsUpdatedNotification, nullptr, [&](const QVariantMap &) {
            ++posts;
            configsAtPost = int(f.idle->configs.size());
        });
        // Each character is one daemon report, and the queue is drained after each, so the order
        // of effects is checked per report and not just at the end.
        for (int i = 0; i < forcedFlags.size(); ++i) {
            f.link->forcedUpdateAvailable = forcedFlags.at(i) == u'1';
            ZQSettings settings;
            settings.signOutOnIdleConfig = {true, 15};
            f.layer->onUpdated(settings);
            QCOMPARE(posts, i); // nothing before the main-thread hop
            f.mainQueue.drain();
            QCOMPARE(posts, i + 1);
            QCOMPARE(configsAtPost, i + 1); // the idle configuration was handed on first
        }
        QTEST(f.router.enableForceUpdate, "enables");
        QTEST(f.router.disableForceUpdate, "disables");
        QTEST(f.router.updateNotices, "notices");
        QTEST(f.layer->appModel().isInForcedUpgradeState(), "forcedState");
        // The reported 15 reaches the service as 15 * 60 = 900.
        QCOMPARE(f.idle->configs.last(), (IdleSignoutConfig{true, 900.0}));
    }

    // The answer comes from comparing versions and does not depend on anyone being there to show
    // the notice. With no latest version known, the answer is that nothing is newer.
    void versionCheckWithoutRouterStillAnswers()
    {
        Fixture f(settingsFile());
        f.layer->setAppRouter(nullptr);
        f.link->config.latestAppVersion = u"99.0"_s;
        QVERIFY(f.layer->checkForNewVersion());
        f.link->config.latestAppVersion.reset();
        QVERIFY(!f.layer->checkForNewVersion());
    }

    // Each request is passed on exactly once; a repeated start or stop would show in the counters.
    void idleMonitoringForwards()
    {
        Fixture f(settingsFile());
        f.layer->startIdleSignoutMonitoring();
        f.layer->stopIdleSignoutMonitoring();
        QCOMPARE(f.idle->starts, 1);
        QCOMPARE(f.idle->stops, 1);
    }

    void publicIPReachesTheLatestHandlerOnTheMainThread()
    {
        Fixture f(settingsFile());
        QStringList first;
        QStringList second;
        f.layer->refreshUserIPAddress([&](const ZQPublicIPInfo &info) { first << info.ipAddress; });
        // Replaces the first handler instead of joining it, although both calls ask the daemon for
        // a refresh.
        f.layer->refreshUserIPAddress([&](const ZQPublicIPInfo &info) { second << info.ipAddress; });
        QCOMPARE(f.link->publicIpRefreshes, 2);
        f.layer->onPublicIpInfoLoaded(ZQPublicIPInfo(u"203.0.113.7"_s));
        QVERIFY(second.isEmpty()); // waits for the main thread
        f.mainQueue.drain();
        // The handler stays registered after its first answer, so an address pushed without a new
        // request reaches it too.
        f.layer->onPublicIpInfoLoaded(ZQPublicIPInfo(u"203.0.113.8"_s)); // a later push
        f.mainQueue.drain();
        QVERIFY(first.isEmpty());
        QCOMPARE(second, (QStringList{u"203.0.113.7"_s, u"203.0.113.8"_s}));
        QCOMPARE(f.menu->addresses, second);
    }

    // An error takes the same route as an address, to the handler and to the menu, with the
    // localized failure text in the ipAddress field. Receivers therefore need no separate error
    // callback, but they cannot assume that the field parses as an address.
    void publicIPErrorBecomesTheFailureText()
    {
        Fixture f(settingsFile());
        QStringList received;
        f.layer->refreshUserIPAddress([&](const ZQPublicIPInfo &info) { received << info.ipAddress; });
        f.layer->onPublicIpInfoLoadingError(ZQError());
        f.mainQueue.drain();
        const QString failure =
            linguaset::Localizer::shared().text(LocalizationKey::connectionIpAddressFailedToFetchLabel);
        // An empty text would let the comparisons below pass without showing that a translation
        // was found.
        QVERIFY(!failure.isEmpty());
        QCOMPARE(received, QStringList{failure});
        QCOMPARE(f.menu->addresses, QStringList{failure});
    }

    // The sign-out waits for the main queue. Once the router is removed, the same report changes
    // nothing and the count stays at 1.
    void accountExpiredSignsOutOnTheMainThread()
    {
        Fixture f(settingsFile());
        f.layer->onAccountExpired();
        QCOMPARE(f.router.logouts, 0);
        f.mainQueue.drain();
        QCOMPARE(f.router.logouts, 1);
        f.layer->setAppRouter(nullptr);
        f.layer->onAccountExpired();
        f.mainQueue.drain(); // skipped quietly
        QCOMPARE(f.router.logouts, 1);
    }

    void setupInstallsDelegatesAndStartsTheTrustedNetworkWatch()
    {
        Fixture f(settingsFile());
        // The arguments are value first, then key: this stores an entry under "vpnProtocols" so
        // that setup() has something to remove.
        f.defaults.setValue(u"OpenVPN"_s, u"vpnProtocols"_s);
        f.layer->setup();
        // The link holds its delegates weakly, hence lock(). The cast selects the matching base
        // interface, because the address of a base can differ from that of the whole object and
        // both sides of the comparison need one pointer type.
        QCOMPARE(f.link->settingsDelegate.lock().get(), static_cast<ZQSettingsDelegate *>(f.layer.get()));
        QCOMPARE(f.link->publicIpInfoDelegate.lock().get(),
                 static_cast<ZQPublicIpInfoServiceDelegate *>(f.layer.get()));
        QVERIFY(!f.defaults.contains(u"vpnProtocols"_s));
        // Exactly one registration is expected; a second would run the handler twice for each
        // settings update.
        QCOMPARE(f.center.observerCount(settingsUpdatedNotification), 1);
        QCOMPARE(f.menu->swgUpdates, 1); // the first snapshot refreshed the status
    }

    void settingsReportAfterTheHubIsGoneIsDropped()
    {
        auto f = std::make_unique<Fixture>(settingsFile());
        f->layer->onUpdated(ZQSettings());
        // Moves the queued work out of the fixture, so that it is still there to run after the
        // layer has been released.
        auto pending = std::move(f->mainQueue);
        f->layer.reset();
        pending.drain(); // must not touch the released hub
        QCOMPARE(f->router.enableForceUpdate + f->router.disableForceUpdate, 0);
    }
};

QTEST_GUILESS_MAIN(TestServiceLayer)
#include "test_service_layer.moc"
