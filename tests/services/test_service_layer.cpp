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

// "pid:uid:executable:start" with start in seconds after 12:00 or "-" when unreadable; an executable
// "=name" is one that cannot be read (a non-dumpable process), with the kernel's command name.
oqutilities::ProcessInfo processFrom(const QString &text)
{
    const QStringList parts = text.split(u':');
    oqutilities::ProcessInfo info;
    info.pid = parts.at(0).toInt();
    info.uid = parts.at(1).toLongLong();
    info.executable = parts.at(2);
    if (info.executable.startsWith(u'=')) {
        info.name = info.executable.mid(1);
        info.executable.clear();
    }
    info.arguments = QStringList{info.executable.isEmpty() ? info.name : info.executable};
    if (parts.size() > 4)
        info.arguments += parts.at(4).split(u' ', Qt::SkipEmptyParts);
    if (parts.at(3) != u"-")
        info.startTime = QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC).addSecs(parts.at(3).toInt());
    return info;
}

class FakeProcessTable : public ProcessTableSource
{
public:
    QList<oqutilities::ProcessInfo> table;
    mutable int fullScans = 0;
    mutable int executableScans = 0;
    mutable QList<qint32> recordReads;
    QList<oqutilities::ProcessInfo> processes() const override
    {
        ++fullScans;
        return table;
    }
    // As /proc gives it cheaply: the process id and the executable, nothing else.
    QList<oqutilities::ProcessInfo> processExecutables() const override
    {
        ++executableScans;
        QList<oqutilities::ProcessInfo> executables;
        for (const auto &process : table) {
            oqutilities::ProcessInfo entry;
            entry.pid = process.pid;
            entry.executable = process.executable;
            // The command name where the executable cannot be read.
            if (entry.executable.isEmpty())
                entry.name = process.name;
            executables << entry;
        }
        return executables;
    }
    std::optional<oqutilities::ProcessInfo> process(qint32 pid) const override
    {
        recordReads << pid;
        for (const auto &process : table) {
            if (process.pid == pid)
                return process;
        }
        return std::nullopt;
    }
    std::optional<QDateTime> startTime(qint32 pid) const override
    {
        for (const auto &process : table) {
            if (process.pid == pid)
                return process.startTime;
        }
        return std::nullopt;
    }
};
} // namespace

class TestServiceLayer : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    int m_fileCounter = 0;
    QString settingsFile()
    {
        return m_environment.path(QStringLiteral("settings-%1.ini").arg(++m_fileCounter));
    }

private Q_SLOTS:
    // Own process: pid 100, uid 1000, /opt/app/viviredavar, started at 12:00 (unless overridden).
    void conflictingInstances_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("ownStart");
        QTest::addColumn<bool>("conflict");

        const QString self = u"/opt/app/viviredavar"_s;
        QTest::newRow("only this process") << QStringList{} << u"0"_s << false;
        QTest::newRow("older instance") << QStringList{u"50:1000:"_s + self + u":-10"_s} << u"0"_s << true;
        QTest::newRow("newer instance is dropped")
            << QStringList{u"150:1000:"_s + self + u":10"_s} << u"0"_s << false;
        QTest::newRow("same start, smaller pid")
            << QStringList{u"50:1000:"_s + self + u":0"_s} << u"0"_s << true;
        QTest::newRow("same start, larger pid")
            << QStringList{u"150:1000:"_s + self + u":0"_s} << u"0"_s << false;
        QTest::newRow("instance start unreadable")
            << QStringList{u"150:1000:"_s + self + u":-"_s} << u"0"_s << true;
        QTest::newRow("own start unreadable")
            << QStringList{u"50:1000:"_s + self + u":-10"_s} << u"-"_s << false;
        QTest::newRow("another user's instance")
            << QStringList{u"50:1001:"_s + self + u":-10"_s} << u"0"_s << false;
        QTest::newRow("other install, same application id")
            << QStringList{u"50:1000:/home/u/app/viviredavar:-10"_s} << u"0"_s << true;
        QTest::newRow("other install, other application id")
            << QStringList{u"50:1000:/srv/other/viviredavar:-10"_s} << u"0"_s << false;
        QTest::newRow("helper executable running, any install")
            << QStringList{u"70:0:/usr/local/x/libexec/viviredavar-helper:-100"_s} << u"0"_s << true;
        QTest::newRow("helper started later still counts")
            << QStringList{u"70:0:/x/libexec/viviredavar-helper:5"_s} << u"0"_s << true;
        // A process that runs a command is no tray instance ("pid:uid:exe:start:arguments").
        QTest::newRow("older command line (delay 15)")
            << QStringList{u"50:1000:"_s + self + u":-10:delay 15"_s} << u"0"_s << false;
        QTest::newRow("older tray with launch options")
            << QStringList{u"50:1000:"_s + self + u":-10:-USE_STAGING_ENV"_s} << u"0"_s << true;
        QTest::newRow("older command line and older tray")
            << QStringList{u"50:1000:"_s + self + u":-10:status"_s, u"60:1000:"_s + self + u":-5"_s} << u"0"_s
            << true;
        // As a normal user the tray is non-dumpable: to its own user it shows its command name only.
        QTest::newRow("older instance, executable hidden")
            << QStringList{u"50:1000:=viviredavar:-10"_s} << u"0"_s << true;
        QTest::newRow("newer instance, executable hidden")
            << QStringList{u"150:1000:=viviredavar:10"_s} << u"0"_s << false;
        QTest::newRow("executable hidden, other command name")
            << QStringList{u"50:1000:=viviredavar-hel:-10"_s} << u"0"_s << false;
        QTest::newRow("executable hidden, another user's")
            << QStringList{u"50:1001:=viviredavar:-10"_s} << u"0"_s << false;
        QTest::newRow("executable hidden, runs a command")
            << QStringList{u"50:1000:=viviredavar:-10:status"_s} << u"0"_s << false;
        QTest::newRow("unrelated processes")
            << QStringList{u"1:0:/sbin/init:-999"_s, u"60:1000:/usr/bin/vim:-5"_s} << u"0"_s << false;
    }
    void conflictingInstances()
    {
        QFETCH(QStringList, others);
        QFETCH(QString, ownStart);
        auto table = std::make_shared<FakeProcessTable>();
        table->table << processFrom(u"100:1000:/opt/app/viviredavar:"_s + ownStart);
        for (const QString &other : std::as_const(others))
            table->table << processFrom(other);

        ConflictingAppsEnvironment env;
        env.processTable = table;
        env.ownPid = 100;
        env.ownUid = 1000;
        env.ownExecutable = u"/opt/app/viviredavar"_s;
        env.bundleId = u"com.orvelQuadeVyse.app"_s;
        env.helpers =
            QList<HelperExecutable>{{u"com.orvelQuadeVyse.helper"_s, u"/libexec/viviredavar-helper"_s}};
        env.applicationIDOf = [](const QString &executable) -> std::optional<QString> {
            if (executable.startsWith(u"/home/u/app/"))
                return u"com.orvelQuadeVyse.app"_s;
            return u"com.someone.else"_s;
        };
        env.isCommandLineProcess = [](const QStringList &arguments) {
            return arguments.size() > 1 && !arguments.at(1).startsWith(u'-');
        };
        QTEST(ConflictingAppsDetector(env).isConflictingAppsFound(), "conflict");
        // One pass over the executables (none when its own start is unknown); whole records only for
        // processes of the same program name.
        const bool scanned = ownStart != u"-";
        QCOMPARE(table->fullScans, 0);
        QCOMPARE(table->executableScans, scanned ? 1 : 0);
        QList<qint32> sameName;
        for (const auto &process : std::as_const(table->table)) {
            if (scanned && process.pid != 100 &&
                (process.executable.endsWith(u"/viviredavar") || process.name == u"viviredavar"))
                sameName << process.pid;
        }
        QCOMPARE(table->recordReads, sameName);
    }

    // A process that runs a command counts no other process of the application, the older tray
    // included; a running helper executable still conflicts.
    void conflictingInstancesForACommand_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<bool>("conflict");
        const QString self = u"/opt/app/viviredavar"_s;
        QTest::newRow("older tray") << QStringList{u"50:1000:"_s + self + u":-10"_s} << false;
        QTest::newRow("older command line")
            << QStringList{u"50:1000:"_s + self + u":-10:delay 15"_s} << false;
        QTest::newRow("helper executable")
            << QStringList{u"70:0:/x/libexec/viviredavar-helper:-100"_s} << true;
        QTest::newRow("helper executable, no helpers installed")
            << QStringList{u"70:0:/x/libexec/viviredavar-helper:-100"_s} << false;
    }
    void conflictingInstancesForACommand()
    {
        QFETCH(QStringList, others);
        auto table = std::make_shared<FakeProcessTable>();
        table->table << processFrom(u"100:1000:/opt/app/viviredavar:0:status"_s);
        for (const QString &other : std::as_const(others))
            table->table << processFrom(other);
        ConflictingAppsEnvironment env;
        env.processTable = table;
        env.ownPid = 100;
        env.ownUid = 1000;
        env.ownExecutable = u"/opt/app/viviredavar"_s;
        env.bundleId = u"com.orvelQuadeVyse.app"_s;
        const bool helpersInstalled = !QByteArray(QTest::currentDataTag()).endsWith("no helpers installed");
        env.helpers =
            helpersInstalled
                ? QList<HelperExecutable>{{u"com.orvelQuadeVyse.helper"_s, u"/libexec/viviredavar-helper"_s}}
                : QList<HelperExecutable>{};
        env.countsOtherInstances = false;
        QTEST(ConflictingAppsDetector(env).isConflictingAppsFound(), "conflict");
        // A command reads no full process records, and with no helpers installed no table at all.
        QCOMPARE(table->fullScans, 0);
        QCOMPARE(table->executableScans, helpersInstalled ? 1 : 0);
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
        QTest::newRow("forced ends: disable once, then optional check")
            << u"1100"_s << u"99.0"_s << 2 << 1 << 2 << false;
        QTest::newRow("never forced, newer version") << u"00"_s << u"99.0"_s << 0 << 0 << 2 << false;
        QTest::newRow("never forced, nothing newer") << u"00"_s << u"1.0"_s << 0 << 0 << 0 << false;
        QTest::newRow("forced again after it ended") << u"101"_s << u"1.0"_s << 2 << 1 << 0 << true;
    }
    void settingsReports()
    {
        QFETCH(QString, forcedFlags);
        QFETCH(QString, latestVersion);
        Fixture f(settingsFile());
        f.link->config.latestAppVersion = latestVersion;
        int posts = 0;
        int configsAtPost = -1;
        f.center.addObserver(settingsUpdatedNotification, nullptr, [&](const QVariantMap &) {
            ++posts;
            configsAtPost = int(f.idle->configs.size());
        });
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
        QCOMPARE(f.idle->configs.last(), (IdleSignoutConfig{true, 900.0}));
    }

    void versionCheckWithoutRouterStillAnswers()
    {
        Fixture f(settingsFile());
        f.layer->setAppRouter(nullptr);
        f.link->config.latestAppVersion = u"99.0"_s;
        QVERIFY(f.layer->checkForNewVersion());
        f.link->config.latestAppVersion.reset();
        QVERIFY(!f.layer->checkForNewVersion());
    }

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
        f.layer->refreshUserIPAddress([&](const ZQPublicIPInfo &info) { second << info.ipAddress; });
        QCOMPARE(f.link->publicIpRefreshes, 2);
        f.layer->onPublicIpInfoLoaded(ZQPublicIPInfo(u"203.0.113.7"_s));
        QVERIFY(second.isEmpty()); // waits for the main thread
        f.mainQueue.drain();
        f.layer->onPublicIpInfoLoaded(ZQPublicIPInfo(u"203.0.113.8"_s)); // a later push
        f.mainQueue.drain();
        QVERIFY(first.isEmpty());
        QCOMPARE(second, (QStringList{u"203.0.113.7"_s, u"203.0.113.8"_s}));
        QCOMPARE(f.menu->addresses, second);
    }

    void publicIPErrorBecomesTheFailureText()
    {
        Fixture f(settingsFile());
        QStringList received;
        f.layer->refreshUserIPAddress([&](const ZQPublicIPInfo &info) { received << info.ipAddress; });
        f.layer->onPublicIpInfoLoadingError(ZQError());
        f.mainQueue.drain();
        const QString failure =
            linguaset::Localizer::shared().text(LocalizationKey::connectionIpAddressFailedToFetchLabel);
        QVERIFY(!failure.isEmpty());
        QCOMPARE(received, QStringList{failure});
        QCOMPARE(f.menu->addresses, QStringList{failure});
    }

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
        f.defaults.setValue(u"OpenVPN"_s, u"vpnProtocols"_s);
        f.layer->setup();
        QCOMPARE(f.link->settingsDelegate.lock().get(), static_cast<ZQSettingsDelegate *>(f.layer.get()));
        QCOMPARE(f.link->publicIpInfoDelegate.lock().get(),
                 static_cast<ZQPublicIpInfoServiceDelegate *>(f.layer.get()));
        QVERIFY(!f.defaults.contains(u"vpnProtocols"_s));
        QCOMPARE(f.center.observerCount(settingsUpdatedNotification), 1);
        QCOMPARE(f.menu->swgUpdates, 1); // the first snapshot refreshed the status
    }

    void settingsReportAfterTheHubIsGoneIsDropped()
    {
        auto f = std::make_unique<Fixture>(settingsFile());
        f->layer->onUpdated(ZQSettings());
        auto pending = std::move(f->mainQueue);
        f->layer.reset();
        pending.drain(); // must not touch the released hub
        QCOMPARE(f->router.enableForceUpdate + f->router.disableForceUpdate, 0);
    }
};

QTEST_GUILESS_MAIN(TestServiceLayer)
#include "test_service_layer.moc"
