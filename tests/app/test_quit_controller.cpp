/*
 * Drives a QuitController through its ways of ending with fake collaborators: link and navigator
 * write their calls into one shared journal, time stands still until the fake scheduler is
 * advanced, and ending the process just raises a counter. init() gives each test new settings and
 * makeFixture() a new controller. Two tests bring in something real: a second thread whose posted
 * work is queued, and a SIGTERM raised in the test process. Logging is set up once for all tests,
 * as the last of them reads the log file.
 */
#include "AppDoubles.h"

#include "app/QuitController.h"
#include "app/UnixSignalWatcher.h"
#include "models/settings/SettingsUserDefaults.h"
#include "platform/logging/LoggingBootstrap.h"
#include "shared/UserDefaults.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include <QLockFile>
#include <QTemporaryDir>

#include <QtTest>

#include <csignal>
#include <thread>

// QtTest stores column values in QVariant, so both enums need a meta type to serve as data
// columns.
Q_DECLARE_METATYPE(AppQuitReason)
Q_DECLARE_METATYPE(FakeLink::Answer)

using namespace std::chrono_literals;

class TestQuitController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void terminationRequests_data();
    void terminationRequests();
    void plainQuitOffersTheExitTab();
    void lateDaemonAnswerAfterTheLimitIsIgnored();
    void quitFromAnotherThreadMovesToTheMainThread();
    void sigtermEndsLikeASystemQuit();
    void refusedWriteNamesTheLostKeys_data();
    void refusedWriteNamesTheLostKeys();

private:
    // The order of the members matters: the journal comes first because link and navigator are
    // built from it, and the controller comes last so that it is destroyed before everything it
    // points to.
    struct Fixture
    {
        Journal journal = std::make_shared<QStringList>();
        std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>(journal);
        FakeNavigator navigator{journal};
        FakeScheduler scheduler;
        int exits = 0;
        std::unique_ptr<QuitController> controller;
    };
    std::unique_ptr<Fixture> makeFixture();

    QTemporaryDir m_logs;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<UserDefaults> m_defaults;
};

void TestQuitController::initTestCase()
{
    logweave::LoggingSettings settings;
    settings.console = false;
    QVERIFY(logweave::LoggingBootstrap::configure(settings, m_logs.path(), QStringLiteral("ui")));
}

void TestQuitController::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_defaults = std::make_unique<UserDefaults>(m_env->path(QStringLiteral("defaults.ini")));
}

void TestQuitController::cleanup()
{
    // The settings file lies in the environment's folder, so the settings go before the folder
    // does.
    m_defaults.reset();
    m_env.reset();
}

std::unique_ptr<TestQuitController::Fixture> TestQuitController::makeFixture()
{
    // The callbacks below keep pointers to members of the fixture. It lives on the heap, so those
    // stay valid when the unique_ptr is returned.
    auto f = std::make_unique<Fixture>();
    QuitController::Collaborators c;
    c.link = f->link;
    FakeNavigator *nav = &f->navigator;
    c.navigator = [nav] { return nav; };
    c.defaults = m_defaults.get();
    c.scheduler = &f->scheduler;
    // Runs the work in place, so a quit asked for in a test has gone as far as it can without time
    // passing when the call returns.
    c.postToMain = [](std::function<void()> work) { work(); };
    int *exits = &f->exits;
    c.exitProcess = [exits] { ++*exits; };
    f->controller = std::make_unique<QuitController>(std::move(c));
    return f;
}

void TestQuitController::terminationRequests_data()
{
    QTest::addColumn<AppQuitReason>("reason");
    QTest::addColumn<bool>("systemQuit");
    QTest::addColumn<FakeLink::Answer>("answer");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("asksDaemon");
    QTest::addColumn<int>("millisecondsBeforeExit"); // -1: keeps running

    using A = FakeLink::Answer;
    QTest::newRow("Ctrl+Q closes the window only")
        << AppQuitReason::normal << false << A::yes << true << false << -1;
    QTest::newRow("session ends while signed in")
        << AppQuitReason::normal << true << A::yes << true << false << 0;
    QTest::newRow("session ends signed out")
        << AppQuitReason::normal << true << A::yes << false << false << 0;
    QTest::newRow("forced (power-off)") << AppQuitReason::forced << false << A::yes << true << false << 0;
    QTest::newRow("confirmed, daemon yes, signed in")
        << AppQuitReason::userApproved << false << A::yes << true << true << 0;
    QTest::newRow("confirmed, daemon yes, signed out")
        << AppQuitReason::userApproved << false << A::yes << false << true << 0;
    QTest::newRow("confirmed, daemon no")
        << AppQuitReason::userApproved << false << A::no << true << true << 0;
    // Without an answer the exit is due exactly at the limit, which the test checks to the
    // millisecond.
    QTest::newRow("confirmed, daemon never answers")
        << AppQuitReason::userApproved << false << A::never << true << true
        << int(QuitController::daemonAnswerLimit.count());
}

void TestQuitController::terminationRequests()
{
    QFETCH(AppQuitReason, reason);
    QFETCH(bool, systemQuit);
    QFETCH(FakeLink::Answer, answer);
    QFETCH(bool, signedIn);
    QFETCH(bool, asksDaemon);
    QFETCH(int, millisecondsBeforeExit);

    auto f = makeFixture();
    f->link->answer = answer;
    f->link->loggedIn = signedIn;
    // A normal request goes in through terminationRequested(), which takes the system flag; quit()
    // with the normal reason behaves differently and has plainQuitOffersTheExitTab() to itself.
    if (reason == AppQuitReason::normal)
        f->controller->terminationRequested(systemQuit);
    else
        f->controller->quit(reason);

    QVERIFY(f->journal->contains(QStringLiteral("nav.closeCurrentWindow")));
    QCOMPARE(f->journal->contains(QStringLiteral("link.requestDaemonToTerminate")), asksDaemon);
    // For the row without an answer: one millisecond before the limit there is no exit yet, and
    // the next one brings it. The other rows just run what is due now, without moving time.
    if (millisecondsBeforeExit > 0) {
        f->scheduler.advance(std::chrono::milliseconds(millisecondsBeforeExit - 1));
        QCOMPARE(f->exits, 0);
        f->scheduler.advance(1ms);
    } else {
        f->scheduler.runDue();
    }
    // Ten more seconds would bring out a second exit, or a belated one in the row that keeps
    // running.
    f->scheduler.advance(10s);
    const bool ends = millisecondsBeforeExit >= 0;
    QCOMPARE(f->exits, ends ? 1 : 0);
    QCOMPARE(f->controller->hasTerminated(), ends);
    // Reconnecting is noted when the process ends while signed in. The Ctrl+Q row is signed in
    // too, but does not end, so the value stays false.
    QCOMPARE(m_defaults->boolValue(SettingsUserDefaults::appWillReconnect), ends && signedIn);
    QCOMPARE(f->controller->storedReason(), AppQuitReason::normal);
    // A second confirmed quit after the end changes nothing.
    f->controller->quit(AppQuitReason::forced);
    // Holds for all rows: where the process had ended the count stays at 1, and in the Ctrl+Q row
    // this forced quit is the first exit.
    QCOMPARE(f->exits, 1);
}

void TestQuitController::plainQuitOffersTheExitTab()
{
    auto f = makeFixture();
    f->controller->quit(AppQuitReason::normal);
    f->scheduler.advance(QuitController::exitTabDelay - 1ms);
    QVERIFY(!f->journal->contains(QStringLiteral("nav.selectExitTab")));
    f->scheduler.advance(1ms);
    // The journal holds this one entry, so the plain quit neither closed the window nor asked the
    // daemon.
    QCOMPARE(*f->journal, QStringList{QStringLiteral("nav.selectExitTab")});
    QCOMPARE(f->exits, 0);
}

void TestQuitController::lateDaemonAnswerAfterTheLimitIsIgnored()
{
    auto f = makeFixture();
    f->link->answer = FakeLink::Answer::never;
    f->controller->quit(AppQuitReason::userApproved);
    f->scheduler.advance(QuitController::daemonAnswerLimit);
    f->scheduler.runDue();
    QCOMPARE(f->exits, 1);
    QVERIFY(f->link->lateTermination);
    // The fake link kept the callback it never answered; calling it now plays a daemon that says
    // yes after the exit.
    f->link->lateTermination(true);
    f->scheduler.advance(1s);
    QCOMPARE(f->exits, 1);
}

void TestQuitController::quitFromAnotherThreadMovesToTheMainThread()
{
    auto f = makeFixture();
    QList<std::function<void()>> posted;
    // Rebuild with a poster that queues, as the main queue does.
    QuitController::Collaborators c;
    c.link = f->link;
    c.defaults = m_defaults.get();
    c.scheduler = &f->scheduler;
    c.postToMain = [&posted](std::function<void()> work) { posted << std::move(work); };
    int exits = 0;
    c.exitProcess = [&exits] { ++exits; };
    QuitController controller(std::move(c));
    // The worker may only post. The list is read after join(), so the two threads never touch it
    // at the same time.
    std::thread worker([&controller] { controller.quit(AppQuitReason::forced); });
    worker.join();
    QCOMPARE(exits, 0);
    QCOMPARE(posted.size(), 1);
    posted.takeFirst()();
    QCOMPARE(exits, 1);
}

void TestQuitController::sigtermEndsLikeASystemQuit()
{
    auto f = makeFixture();
    f->link->loggedIn = true;
    // Has to exist before the signal is raised, since the default action of SIGTERM would end the
    // test process.
    UnixSignalWatcher watcher({SIGTERM});
    QVERIFY(watcher.isActive());
    QuitController *controller = f->controller.get();
    connect(&watcher, &UnixSignalWatcher::signalReceived, controller,
            [controller](int) { controller->terminationRequested(true); });
    QSignalSpy received(&watcher, &UnixSignalWatcher::signalReceived);
    ::raise(SIGTERM);
    // The signal is delivered through the event loop, which wait() runs. The controller's slot
    // belongs to the same emission the spy records, so the exit has been counted when this
    // returns.
    QVERIFY(received.wait(10000));
    QCOMPARE(received.first().first().toInt(), SIGTERM);
    QCOMPARE(f->exits, 1);
    QVERIFY(!f->journal->contains(QStringLiteral("link.requestDaemonToTerminate")));
    QVERIFY(m_defaults->boolValue(SettingsUserDefaults::appWillReconnect));
}

void TestQuitController::refusedWriteNamesTheLostKeys_data()
{
    QTest::addColumn<bool>("languageChanged");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("lost");
    QTest::newRow("language changed, signed out") << true << false << "(selectedLanguage is lost)";
    // The keys are expected in alphabetical order, although the language is changed before the
    // quit sets appWillReconnect.
    QTest::newRow("language changed, signed in")
        << true << true << "(appWillReconnect, selectedLanguage are lost)";
    QTest::newRow("signed in") << false << true << "(appWillReconnect is lost)";
}

// A quit whose last write is refused (another process holds the settings' lock) names the
// changes it loses.
void TestQuitController::refusedWriteNamesTheLostKeys()
{
    QFETCH(bool, languageChanged);
    QFETCH(bool, signedIn);
    QFETCH(QString, lost);
    auto f = makeFixture();
    f->link->loggedIn = signedIn;
    if (languageChanged)
        m_defaults->setValue(QStringLiteral("fr"), SettingsUserDefaults::selectedLanguage);
    // A lock on the settings file's name plus .lock stands for the other process; it is held until
    // the test returns, so the write during the quit is refused.
    QLockFile held(m_defaults->filePath() + QStringLiteral(".lock"));
    QVERIFY(held.tryLock(0));
    const QString line =
        QStringLiteral("AppDelegate: settings could not be written to disk before quitting ") + lost +
        QStringLiteral(": ") + m_defaults->filePath();
    // Flushes first, so that lines still buffered are counted; -1 means that the log could not be
    // opened.
    const auto loggedLines = [&line] {
        logweave::LoggingBootstrap::flush();
        QFile log(logweave::LoggingBootstrap::logFilePath());
        return log.open(QIODevice::ReadOnly) ? int(QString::fromUtf8(log.readAll()).count(line)) : -1;
    };
    // All tests and rows share one log file, so the difference counts and not the total: the quit
    // must add the line exactly once.
    const int before = loggedLines();
    f->controller->quit(AppQuitReason::forced);
    QCOMPARE(f->exits, 1);
    QCOMPARE(loggedLines() - before, 1);
}

QTEST_GUILESS_MAIN(TestQuitController)
#include "test_quit_controller.moc"
