/*
 * Drives the command-line manager against recording doubles and a fake clock, so limits of up to
 * 225 seconds are checked without waiting. A test typically sets the action, options or agent
 * behaviour on a fixture, then calls startCLIIfNeeded() or applyLaunchOptions(), and finally reads
 * back what the doubles recorded: connections, runs, printed lines, exit codes or environment
 * calls. The inputs must be set before the manager is called, because the manager reaches them
 * through the doubles it was built with. A few tests skip the fixture and check free or static
 * functions directly.
 */
#include "CliDoubles.h"

#include "appcli/manager/AgentCLIManager.h"
#include "appcli/manager/InputLaunchArgument.h"
#include "appcli/output/CLIConsoleOutputManager.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include <QtTest>

using namespace std::chrono_literals;

// Each private slot is one test, and a slot with a matching _data function runs once per row.
// Every run that needs a manager builds its own Fixture, so no recorded state passes from one row
// to the next.
class TestCliManager : public QObject
{
    Q_OBJECT

private:
    // One manager together with the doubles around it. Tests write to the doubles to set the scene
    // and read them to see the effect.
    struct Fixture
    {
        // The order of these members matters: the manager is declared last because it is built
        // from the others. It is therefore constructed after them and destroyed before them, and
        // never holds a dangling reference or scheduler pointer.
        FakeLaunchEnvironment environment;
        CallRecorder recorder;
        FakeAgent agent;
        FakeScheduler scheduler;
        AgentCLIManager manager{environment, recorder, agent, std::make_unique<PerformerProxy>(recorder),
                                &scheduler};

        // Runs due timers; an exit of the watchdog is recorded, not thrown further.
        void advance(std::chrono::milliseconds step)
        {
            // Catching the exception here lets the test carry on after a simulated exit and
            // inspect the recorded exit codes.
            try {
                scheduler.advance(step);
            } catch (const ExitRequested &) {
            }
        }
    };

    // Builds an option with the fields common to all kinds. Kinds that carry a value, such as an
    // MTU or an endpoint configuration, have it set on the returned copy.
    static CLILaunchOption option(CLILaunchOption::Kind kind, const QString &flag,
                                  CLILaunchOption::Priority priority)
    {
        CLILaunchOption result;
        result.kind = kind;
        result.commandName = flag;
        result.priority = priority;
        return result;
    }

private Q_SLOTS:
    void watchdogEndsAHangingCommand_data()
    {
        QTest::addColumn<CLIOperationAction>("command");
        QTest::addColumn<int>("limitSeconds");
        QTest::addColumn<int>("connections");
        QTest::addColumn<bool>("connects");
        QTest::newRow("connect") << CLIOperationAction::vpnConnect << 45 << 1 << true;
        // "exit" talks to the tray only: it runs without a daemon connection.
        QTest::newRow("exit") << CLIOperationAction::exit << 45 << 0 << true;
        // This command gets 225 seconds, five times the 45 of the other rows, so the limit depends
        // on the command.
        QTest::newRow("prepareForDowngrade") << CLIOperationAction::prepareForDowngrade << 225 << 1 << true;
        // The limit counts from the start, also while the command's own connection is awaited.
        QTest::newRow("command connection never stands") << CLIOperationAction::vpnStatus << 45 << 1 << false;
    }

    void watchdogEndsAHangingCommand()
    {
        QFETCH(CLIOperationAction, command);
        QFETCH(int, limitSeconds);
        QFETCH(int, connections);
        QFETCH(bool, connects);
        // Declared before the fixture, so it is in place when the manager is constructed and
        // outlives it.
        TestEnvironment env;
        Fixture f;
        f.environment.action = command;
        f.agent.connects = connects;
        f.manager.startCLIIfNeeded();
        QCOMPARE(f.agent.connections, connections);
        // Without a connection the command must not run, yet the start line below is printed in
        // either case.
        QCOMPARE(f.agent.runs, connects ? 1 : 0);
        QCOMPARE(f.agent.output.printed, QStringList{QStringLiteral("Starting CLI with command ") +
                                                     cliOperationActionCaseName(command)});

        // Checks both sides of the limit: with 45 seconds nothing has exited at 44,999 ms, and the
        // next millisecond brings exactly one exit with code 1.
        f.advance(std::chrono::seconds(limitSeconds) - 1ms);
        QVERIFY(f.agent.output.exits.isEmpty());
        f.advance(1ms);
        QCOMPARE(f.agent.output.exits, QList<int>{1});
        QCOMPARE(f.agent.output.printed.last(), QStringLiteral("CLI: Timed out"));
    }

    void commandsWithoutDaemonRunWithoutConnecting_data()
    {
        QTest::addColumn<CLIOperationAction>("command");
        QTest::addColumn<int>("connections");
        QTest::newRow("help") << CLIOperationAction::help << 0;
        QTest::newRow("version") << CLIOperationAction::appVersionCheck << 0;
        QTest::newRow("exit") << CLIOperationAction::exit << 0;
        // The counterexample to the rows above: status needs the daemon, so one connection is
        // expected before it runs.
        QTest::newRow("status") << CLIOperationAction::vpnStatus << 1;
    }

    void commandsWithoutDaemonRunWithoutConnecting()
    {
        QFETCH(CLIOperationAction, command);
        QFETCH(int, connections);
        TestEnvironment env;
        Fixture f;
        f.environment.action = command;
        f.manager.startCLIIfNeeded();
        QCOMPARE(f.agent.connections, connections);
        QCOMPARE(f.agent.runs, 1);
        // Ties the predicate to the observed behaviour: it must be true exactly for the rows that
        // expect a connection.
        QCOMPARE(cliOperationActionNeedsDaemon(command), connections == 1);
    }

    void printedTextLogLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("a line") << QStringLiteral("Logged in: NO")
                                << QStringLiteral("CLI: Printed into console: \nLogged in: NO");
        const QString limit(CLIConsoleOutputManager::kLoggedTextLimit, u'x');
        // The limit is inclusive: a text of exactly that length is still copied into the log in
        // full.
        QTest::newRow("at the limit") << limit << QStringLiteral("CLI: Printed into console: \n") + limit;
        // The suffix adds four characters (two line breaks, y and z), hence the limit plus 4, and
        // two line breaks make three lines.
        QTest::newRow("a long list")
            << (limit + QStringLiteral("\ny\nz"))
            << QStringLiteral("CLI: Printed into console: %1 characters in 3 lines (not copied into the log)")
                   .arg(CLIConsoleOutputManager::kLoggedTextLimit + 4);
    }

    void printedTextLogLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(CLIConsoleOutputManager::logLineFor(text), logged);
    }

    void watchdogLimitCanBeShortened()
    {
        TestEnvironment env;
        Fixture f;
        f.environment.action = CLIOperationAction::logout;
        // Replaces the command's own limit, so the exit comes after 1.5 seconds of fake time.
        f.manager.setTimeoutOverride(1500ms);
        f.manager.startCLIIfNeeded();
        f.advance(1500ms);
        QCOMPARE(f.agent.output.exits, QList<int>{1});
    }

    void watchdogLetsARunningDownloadFinish()
    {
        TestEnvironment env;
        Fixture f;
        f.environment.action = CLIOperationAction::update;
        // The semaphore starts with no permits and the test never releases one, so the download
        // still counts as running when the limit is reached.
        f.agent.download = std::make_shared<QSemaphore>(0);
        f.manager.startCLIIfNeeded();
        // The full 45 seconds at which the other commands are ended.
        f.advance(45s);
        // Nothing printed, no exit while the download runs.
        QCOMPARE(f.agent.output.printed.size(), 1);
        QVERIFY(f.agent.output.exits.isEmpty());
    }

    // Both a missing action and placeholderHelp count as being outside command-line mode.
    void nothingStartsOutsideCommandLineMode_data()
    {
        QTest::addColumn<std::optional<CLIOperationAction>>("action");
        QTest::newRow("no words") << std::optional<CLIOperationAction>();
        QTest::newRow("placeholderHelp")
            << std::optional<CLIOperationAction>(CLIOperationAction::placeholderHelp);
    }

    void nothingStartsOutsideCommandLineMode()
    {
        QFETCH(std::optional<CLIOperationAction>, action);
        TestEnvironment env;
        Fixture f;
        f.environment.action = action;
        f.manager.startCLIIfNeeded();
        QCOMPARE(f.agent.connections, 0);
        // No pending timer means that the watchdog was not armed either.
        QCOMPARE(f.scheduler.pendingCount(), 0);
        // Outside command-line mode milestones go to the log, not the console.
        f.manager.writeToCLILog(QStringLiteral("XPC Connection established"));
        QVERIFY(f.agent.output.printed.isEmpty());
        // Unlike writeToCLILog(), this prints to the console whatever the mode.
        f.manager.printToConsole(QStringLiteral("Found conflicting app running => terminating"));
        QCOMPARE(f.agent.output.printed,
                 QStringList{QStringLiteral("Found conflicting app running => terminating")});
    }

    void launchOptions_data()
    {
        using K = CLILaunchOption::Kind;
        using P = CLILaunchOption::Priority;
        QTest::addColumn<QList<CLILaunchOption>>("options");
        QTest::addColumn<std::optional<XQEnvironment>>("recent");
        QTest::addColumn<QStringList>("calls");

        const auto reset = option(K::resetEnv, QStringLiteral("-RESET_ENV"), P::resetEnv);
        const auto staging = option(K::useStagingEnv, QStringLiteral("-USE_STAGING_ENV"), P::predefinedEnv);
        auto mtu = option(K::useCustomMtu, QStringLiteral("-USE_CUSTOM_MTU"), P::nonEnv);
        mtu.mtu = QStringLiteral("1280");
        auto custom = option(K::useCustomEnv, QStringLiteral("-USE_CUSTOM_ENV"), P::customEnv);
        custom.endpointConfig =
            ZQEndpointConfig::custom(QStringLiteral("example.com"), QStringLiteral("sdp.example.com"),
                                     QStringLiteral("api.example.com"));
        const auto unknown = option(K::other, QStringLiteral("-whatever"), P::nonEnv);

        // Only one environment is set up, although two options ask for one. The result, prod,
        // differs from the recent staging, so the logout and stop come first.
        QTest::newRow("reset wins over staging")
            << QList<CLILaunchOption>{reset, staging}
            << std::optional<XQEnvironment>(XQEnvironment::staging())
            << QStringList{QStringLiteral("logout:user"), QStringLiteral("stopTenantAwareness"),
                           QStringLiteral("setup:prod")};
        // The requested environment equals the recent one, so the user stays logged in and only
        // the setup is recorded.
        QTest::newRow("staging while on staging")
            << QList<CLILaunchOption>{staging} << std::optional<XQEnvironment>(XQEnvironment::staging())
            << QStringList{QStringLiteral("setup:staging")};
        QTest::newRow("staging from production")
            << QList<CLILaunchOption>{staging} << std::optional<XQEnvironment>(XQEnvironment::production())
            << QStringList{QStringLiteral("logout:user"), QStringLiteral("stopTenantAwareness"),
                           QStringLiteral("setup:staging")};
        // With no recent environment the switch is treated as a change, so the logout still
        // happens. The MTU is applied before it, and the unknown option leaves no call.
        QTest::newRow("custom without recent configuration, after mtu and an unknown option")
            << QList<CLILaunchOption>{mtu, unknown, custom} << std::optional<XQEnvironment>()
            << QStringList{QStringLiteral("mtu:1280"), QStringLiteral("logout:user"),
                           QStringLiteral("stopTenantAwareness"), QStringLiteral("setup:custom")};
    }

    void launchOptions()
    {
        QFETCH(QList<CLILaunchOption>, options);
        QFETCH(std::optional<XQEnvironment>, recent);
        QFETCH(QStringList, calls);
        TestEnvironment env;
        Fixture f;
        f.environment.launchOptions = options;
        f.recorder.recent = recent;
        f.manager.applyLaunchOptions();
        // Compares the whole list, so an extra call or a changed order, such as a setup before the
        // logout, fails too.
        QCOMPARE(f.recorder.calls, calls);
    }

    void commandLineModeAppliesNoOption()
    {
        TestEnvironment env;
        Fixture f;
        f.environment.action = CLIOperationAction::vpnStatus;
        f.environment.arguments = {QStringLiteral("viviredavar"), QStringLiteral("status"),
                                   QStringLiteral("-china")};
        // In launchOptions() a reset leads to recorded calls; here the vpnStatus action alone must
        // suppress them.
        f.environment.launchOptions = {option(CLILaunchOption::Kind::resetEnv, QStringLiteral("-RESET_ENV"),
                                              CLILaunchOption::Priority::resetEnv)};
        f.manager.applyLaunchOptions();
        QVERIFY(f.recorder.calls.isEmpty());
    }

    void inputLaunchArguments()
    {
        QVERIFY(inputLaunchArgumentFromRawValue(QStringLiteral("-USE_CUSTOM_MTU")) ==
                InputLaunchArgument::useCustomMtu);
        // An argument outside the known set gives an empty result rather than some default option.
        QVERIFY(!inputLaunchArgumentFromRawValue(QStringLiteral("-runasagent")));
        QCOMPARE(inputLaunchArgumentPriority(InputLaunchArgument::useIntegrationEnv),
                 CLILaunchOption::Priority::predefinedEnv);
        QCOMPARE(inputLaunchArgumentPriority(InputLaunchArgument::china), CLILaunchOption::Priority::nonEnv);
    }
};

// Runs the tests with a core application only, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCliManager)
#include "test_cli_manager.moc"
