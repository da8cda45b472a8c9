/*
 * Checks how the recovery driver turns a state change into recorded user-facing actions. A fixture
 * replaces the clock, the main queue and the presentation hooks, so the actions become lines in
 * one shared list whose order the tests compare. State changes are only queued and take effect on
 * drain(), while apply() and openSettings() act at once. The settings store and the clock belong
 * to the fixture, so a second driver built from it behaves like a later launch that still sees the
 * stored date of the last notice.
 */
#include "services/appmanagementrecovery/AppManagementRecoveryDriver.h"
#include "shared/GlobalConstants.h"
#include "shared/UserDefaults.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QTest>

namespace {

// The hooks capture this object's address, so a fixture must stay where it was built and outlive
// the drivers made from it.
struct Fixture
{
    TestEnvironment env;
    UserDefaults defaults{env.path(QStringLiteral("defaults.ini"))};
    FakeClock clock;
    QStringList calls;
    QList<std::function<void()>> queued;
    std::shared_ptr<AppManagementRecoveryDriver> driver;
    QString help;

    Fixture() { driver = make(); }

    std::shared_ptr<AppManagementRecoveryDriver> make()
    {
        AppManagementRecoveryDriver::Environment e;
        e.defaults = &defaults;
        e.clock = &clock;
        e.notify = [this](const QString &title, const QString &description) {
            calls << QStringLiteral("notify ") + title + u'|' + description;
        };
        // The bool fills the placeholder as 1 or 0, so switching attention on gives the text
        // "attention 1" that presentations expects.
        e.setNeedsAttention = [this](bool on) { calls << QStringLiteral("attention %1").arg(on); };
        e.showSignInRecoveryError = [this] { calls << QStringLiteral("signIn"); };
        e.showQuickAccessRecovery = [this] { calls << QStringLiteral("quickAccess"); };
        e.mainQueue = [this](std::function<void()> work) { queued << std::move(work); };
        e.helpAddress = [this] { return help; };
        e.openUrl = [this](const QUrl &url) { calls << QStringLiteral("open ") + url.toString(); };
        e.openMainWindow = [this] { calls << QStringLiteral("mainWindow"); };
        return std::make_shared<AppManagementRecoveryDriver>(std::move(e));
    }
    void drain()
    {
        // The list is checked again after each item, so work that queues more work is finished in
        // the same drain.
        while (!queued.isEmpty())
            queued.takeFirst()();
    }
    int notifications() const { return int(calls.filter(QStringLiteral("notify ")).size()); }
};

// Expected in this order for a needed state, even when the notification itself is held back.
const QStringList presentations{QStringLiteral("attention 1"), QStringLiteral("signIn"),
                                QStringLiteral("quickAccess")};

} // namespace

class TestRecoveryNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The notice is due again once 14400 seconds, four hours, have passed, and the bound is
    // inclusive. A date ahead of the clock holds the notice back, and an unreadable value counts
    // as never shown.
    void noticeRule_data()
    {
        QTest::addColumn<QString>("stored"); // "" none, "damaged", or seconds before now
        QTest::addColumn<bool>("notified");
        QTest::newRow("never shown") << QString() << true;
        QTest::newRow("three hours ago") << QStringLiteral("10800") << false;
        QTest::newRow("exactly four hours ago") << QStringLiteral("14400") << true;
        QTest::newRow("five hours ago") << QStringLiteral("18000") << true;
        QTest::newRow("in the future") << QStringLiteral("-600") << false;
        QTest::newRow("damaged value") << QStringLiteral("damaged") << true;
    }

    void noticeRule()
    {
        QFETCH(QString, stored);
        QFETCH(bool, notified);
        Fixture f;
        // The age is subtracted from the clock: "10800" stores a date three hours back, "-600" one
        // ten minutes ahead.
        if (stored == QLatin1String("damaged"))
            f.defaults.setValue(QStringLiteral("not a date"),
                                QLatin1String(AppManagementRecoveryDriver::kLastShownKey));
        else if (!stored.isEmpty())
            f.defaults.setDate(QLatin1String(AppManagementRecoveryDriver::kLastShownKey),
                               f.clock.now().addSecs(-stored.toLongLong()));

        f.driver->recoveryStateDidChange(AppManagementRecoveryState::needed);
        QVERIFY(f.calls.isEmpty());
        f.drain();

        QStringList expected;
        if (notified)
            expected << QStringLiteral("notify ") + GlobalConstants::appProductName() + u'|' +
                            AppManagementRecoveryDriver::kDescription;
        expected << presentations;
        QCOMPARE(f.calls, expected);
        // Showing the notice stores the current time, which starts the next four-hour wait.
        if (notified)
            QCOMPARE(f.defaults.date(QLatin1String(AppManagementRecoveryDriver::kLastShownKey)),
                     f.clock.now());
    }

    // No time passes between the two calls, so the second notice is held back, but the attention
    // mark and the quick-access view are repeated.
    void twiceInOneLaunch()
    {
        Fixture f;
        f.driver->apply(1);
        f.driver->apply(1);
        QCOMPARE(f.notifications(), 1);
        QCOMPARE(f.calls.count(QStringLiteral("attention 1")), 2);
        QCOMPARE(f.calls.count(QStringLiteral("quickAccess")), 2);

        // A new launch five hours later notifies again.
        f.clock.advance(std::chrono::hours(5));
        auto next = f.make();
        next->apply(1);
        QCOMPARE(f.notifications(), 2);
    }

    void otherStatesOnlyLog()
    {
        Fixture f;
        f.driver->apply(0);
        f.driver->apply(7);
        QVERIFY(f.calls.isEmpty());
        // A driver gone before the main thread runs does nothing.
        f.driver->recoveryStateDidChange(AppManagementRecoveryState::needed);
        f.driver.reset();
        f.drain();
        QVERIFY(f.calls.isEmpty());
    }

    // An empty address and a file: address both fall back to the main window, so the local file is
    // not opened.
    void openSettings_data()
    {
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("expected");
        QTest::newRow("help address") << QStringLiteral("https://help.example.org/guide")
                                      << QStringLiteral("open https://help.example.org/guide");
        QTest::newRow("none") << QString() << QStringLiteral("mainWindow");
        QTest::newRow("not a web address")
            << QStringLiteral("file:///etc/passwd") << QStringLiteral("mainWindow");
    }

    void openSettings()
    {
        QFETCH(QString, help);
        QFETCH(QString, expected);
        Fixture f;
        f.help = help;
        f.driver->openSettings();
        QCOMPARE(f.calls, QStringList{expected});
    }
};

QTEST_GUILESS_MAIN(TestRecoveryNotice)
#include "test_recovery_notice.moc"
