#include "CliDoubles.h"

#include "appcli/AgentCLI.h"
#include "appcli/CLIArgumentMasking.h"
#include "appcli/CommandLineEntry.h"
#include "appcli/CommandLineLaunchEnvironment.h"
#include "appcli/delegates/CLIDaemonDelegate.h"
#include "support/TestEnvironment.h"

#include <QtTest>

namespace {

using Kind = CLIXPCResponse::Kind;

ZQError errorWith(const QString &message)
{
    return ZQError::fromStatus(std::nullopt, message, std::nullopt);
}

// "name" or "name:value" -> a response.
CLIXPCResponse response(const QString &code)
{
    const QString name = code.section(QLatin1Char(':'), 0, 0);
    const QString value = code.section(QLatin1Char(':'), 1);
    if (name == QLatin1String("webAuthFailed"))
        return CLIXPCResponse::webAuthFailed(errorWith(value));
    if (name == QLatin1String("sdpLoginError"))
        return CLIXPCResponse::sdpLoginError(errorWith(value));
    if (name == QLatin1String("vpnConnectError"))
        return CLIXPCResponse::vpnConnectError(errorWith(value));
    if (name == QLatin1String("dpcStatus"))
        return CLIXPCResponse::sdpDPCComplianceStatusChanged(dpcComplianceStatusFromRaw(value.toInt()));
    if (name == QLatin1String("swg"))
        return CLIXPCResponse::sdpSWGStateChanged(value == QLatin1String("true"));
    if (name == QLatin1String("dpcNonCompliant"))
        return CLIXPCResponse::dpcNonCompliant(
            DPCResult{DPCComplianceStatus::nonCompliant, std::nullopt, value});
    for (int kind = int(Kind::webAuthPassed); kind <= int(Kind::vpnDisconnected); ++kind) {
        if (CLIXPCResponse::kindName(Kind(kind)) == name)
            return CLIXPCResponse::plain(Kind(kind));
    }
    qFatal("unknown response code");
}

struct Engine
{
    RecordingOutput *output = new RecordingOutput;
    AgentCLI agent{std::unique_ptr<CLIOutputManagerProtocol>(output)};
};

} // namespace

class TestCliEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanupTestCase() { m_env.reset(); }

    void defineOperation_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<CLIOperationAction>("result");
        QTest::addColumn<CLIOperationAction>("mainOperation");
        QTest::addColumn<QStringList>("arguments");
        using A = CLIOperationAction;
        const auto w = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        QTest::newRow("login start") << w("login start") << A::loginWebStart << A::loginWebStart
                                     << QStringList();
        QTest::newRow("login status")
            << w("login status") << A::loginStatus << A::loginStatus << QStringList();
        QTest::newRow("login token") << w("login token acme a@b.c key") << A::loginImplicitToken
                                     << A::loginImplicitToken << w("acme a@b.c key");
        QTest::newRow("login with url") << w("login app://x/cb?id_token=1") << A::loginWebFinish
                                        << A::loginWebFinish << w("app://x/cb?id_token=1");
        QTest::newRow("settings set")
            << w("settings set alwaysOn on") << A::settingsSet << A::settingsSet << w("alwaysOn on");
        QTest::newRow("settings") << w("settings") << A::settingsGet << A::settingsGet << QStringList();
        QTest::newRow("checkUpdate") << w("checkUpdate") << A::updateCheck << A::updateCheck << QStringList();
        QTest::newRow("update") << w("update") << A::update << A::update << QStringList();
        QTest::newRow("prefix without word boundary")
            << w("statusfoo") << A::vpnStatus << A::vpnStatus << QStringList();
        QTest::newRow("one word with a space")
            << QStringList{QStringLiteral("login token")} << A::loginImplicitToken << A::loginImplicitToken
            << QStringList();
        QTest::newRow("-h") << w("-h") << A::help << A::help << QStringList();
        QTest::newRow("--help") << w("--help") << A::help << A::help << QStringList();
        QTest::newRow("downloadUpdate")
            << w("downloadUpdate") << A::placeholderHelp << A::help << w("downloadUpdate");
        QTest::newRow("start") << w("start") << A::placeholderHelp << A::help << w("start");
        QTest::newRow("-RunAsAgent") << w("-RunAsAgent") << A::placeholderHelp << A::help << w("-RunAsAgent");
        QTest::newRow("Login") << w("Login") << A::placeholderHelp << A::help << w("Login");
    }

    void defineOperation()
    {
        QFETCH(QStringList, words);
        QFETCH(CLIOperationAction, result);
        QFETCH(CLIOperationAction, mainOperation);
        QFETCH(QStringList, arguments);
        Engine e;
        QCOMPARE(e.agent.defineOperation(words), result);
        QCOMPARE(e.agent.mainOperation(), CLIOperationProtocol(mainOperation));
        QCOMPARE(e.agent.arguments(), arguments);
    }

    void launchWordsAreTrimmed()
    {
        Engine e;
        QCOMPARE(CommandLineLaunchEnvironment::trimmedWords(
                     {QStringLiteral("/bin/v"), QStringLiteral("-NSDocumentRevisionsDebugMode"),
                      QStringLiteral("yes"), QStringLiteral("status")}),
                 QStringList{QStringLiteral("status")});
        CommandLineLaunchEnvironment none({QStringLiteral("/bin/v")}, e.agent);
        QVERIFY(!none.isCLI());
        CommandLineLaunchEnvironment help({QStringLiteral("/bin/v"), QStringLiteral("--help")}, e.agent);
        QVERIFY(help.isCLI());
        CommandLineLaunchEnvironment tray({QStringLiteral("/bin/v"), QStringLiteral("-RunAsAgent")}, e.agent);
        QVERIFY(!tray.isCLI());
        QVERIFY(tray.cliOperationAction() == CLIOperationAction::placeholderHelp);
    }

    // Which launch words start the tray and which are an unknown command (exit status 2).
    void launchWordClasses_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("unknown"); // empty: no unknown word
        const auto w = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        QTest::newRow("no words") << QStringList() << QString();
        QTest::newRow("a command") << w("status") << QString();
        QTest::newRow("a typo") << w("stauts") << QStringLiteral("stauts");
        QTest::newRow("--version") << w("--version") << QStringLiteral("--version");
        QTest::newRow("-v") << w("-v") << QStringLiteral("-v");
        QTest::newRow("launch options") << w("-RunAsAgent -USE_STAGING_ENV -RESET_ENV -china") << QString();
        QTest::newRow("the autostart entry's word") << w("-f") << QString();
        QTest::newRow("option values")
            << w("-USE_CUSTOM_MTU 1400 -USE_CUSTOM_ENV d.example sdp.d api.d 443 v2.d -RunAsAgent")
            << QString();
        QTest::newRow("a word after the values")
            << w("-USE_CUSTOM_MTU 1400 extra") << QStringLiteral("extra");
        QTest::newRow("debug pair") << w("-NSDocumentRevisionsDebugMode YES -RunAsAgent") << QString();
        QTest::newRow("callback URL")
            << w("orvelquadevyse://login.kestrova.net/callback?id_token=t") << QString();
        QTest::newRow("another scheme") << w("https://login.kestrova.net/callback")
                                        << QStringLiteral("https://login.kestrova.net/callback");
        QTest::newRow("Qt's own options") << w("-platform offscreen --style=fusion -reverse") << QString();
        QTest::newRow("an unknown word after options") << w("-RunAsAgent stauts") << QStringLiteral("stauts");
    }

    void launchWordClasses()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, unknown);
        Engine e;
        CommandLineLaunchEnvironment environment(QStringList{QStringLiteral("/bin/v")} + words, e.agent);
        QCOMPARE(environment.unknownWord().value_or(QString()), unknown);
        if (!unknown.isEmpty())
            QVERIFY(!environment.isCLI());
    }

    // Which starts run a command (or the help) rather than the tray application.
    void commandLineStarts_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("command");
        const auto w = [](const char *text) {
            return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
        };
        QTest::newRow("the tray") << w("") << false;
        QTest::newRow("the tray with launch options") << w("-RunAsAgent -USE_CUSTOM_MTU 1400") << false;
        QTest::newRow("a callback URL") << w("orvelquadevyse://login.kestrova.net/callback?state=s") << false;
        QTest::newRow("a command") << w("status") << true;
        QTest::newRow("a command with launch options") << w("status -RunAsAgent") << true;
        QTest::newRow("the help") << w("--help") << true;
    }
    void commandLineStarts()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, command);
        Engine e;
        QCOMPARE(
            CommandLineLaunchEnvironment(QStringList{QStringLiteral("/usr/bin/viviredavar")} + words, e.agent)
                .isCLI(),
            command);
    }

    void commandTable()
    {
        for (const CLIHelpRow &row : cliHelpTable())
            QVERIFY(cliOperationActionFromRawValue(cliOperationActionRawValue(row.command)) == row.command);
        QCOMPARE(cliHelpTable().size(), 21);
        QCOMPARE(allCLIOperationActions().size(), 24);
        QVERIFY(!cliOperationActionFromRawValue(QStringLiteral("Login")));
        for (const auto action : {CLIOperationAction::start, CLIOperationAction::placeholderHelp,
                                  CLIOperationAction::downloadUpdate})
            QVERIFY(CLIOperationProtocol(action).operations().isEmpty());

        QList<CLIOperationAction> async, skips;
        for (const auto action : allCLIOperationActions()) {
            if (cliOperationActionIsAsync(action))
                async.append(action);
            if (cliOperationActionSkipsConflictingInstancesCheck(action))
                skips.append(action);
        }
        using A = CLIOperationAction;
        QCOMPARE(async, (QList<A>{A::start, A::loginWebStart, A::loginImplicitToken, A::logout, A::vpnConnect,
                                  A::vpnDisconnect, A::prepareForDowngrade}));
        QCOMPARE(skips, (QList<A>{A::exit, A::delay, A::resetAgent, A::prepareForDowngrade}));
        QCOMPARE(describeOperations(CLIOperationProtocol(A::vpnDisconnect).operations()),
                 QStringLiteral(
                     "[assertLoggedIn, assertPossibleToDisconnected, vpnDisconnect, vpnDisconnectResult]"));
        QCOMPARE(describeOperations(CLIOperationProtocol(A::environment).operations()),
                 QStringLiteral("[environment, logout, loginStatus]"));
    }

    void responseEquality()
    {
        const ZQError error = errorWith(QStringLiteral("denied"));
        QCOMPARE(CLIXPCResponse::webAuthFailed(error), CLIXPCResponse::webAuthFailed(error));
        QVERIFY(!(CLIXPCResponse::webAuthFailed(error) == CLIXPCResponse::sdpLoginError(error)));
        QVERIFY(!(CLIXPCResponse::webAuthFailed(error) ==
                  CLIXPCResponse::webAuthFailed(errorWith(QStringLiteral("other")))));
        QVERIFY(!(CLIXPCResponse::sdpSWGStateChanged(true) == CLIXPCResponse::sdpSWGStateChanged(false)));
        QVERIFY(CLIXPCResponse::plain(Kind::sdpSWGConfigVerificationFailed).isLoginFailure());
        QVERIFY(!CLIXPCResponse::plain(Kind::dpcPending).isLoginFailure());
    }

    void masking_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("logged");
        QTest::newRow("token login with key and more")
            << QStringLiteral("login token acme a@b.c secretKey extra")
            << QStringLiteral("login token acme a@b.c *** ***");
        QTest::newRow("letter case of the command ignored")
            << QStringLiteral("LOGIN Token acme a@b.c secretKey")
            << QStringLiteral("LOGIN Token acme a@b.c ***");
        // Fewer than three words: one of them may be a key given in the wrong place.
        QTest::newRow("two words, both masked")
            << QStringLiteral("login token acme secretKey") << QStringLiteral("login token *** ***");
        QTest::newRow("key from standard input")
            << QStringLiteral("login token acme a@b.c -") << QStringLiteral("login token acme a@b.c -");
        QTest::newRow("prefix of the command word") << QStringLiteral("login tokens acme a@b.c secretKey")
                                                    << QStringLiteral("login tokens acme a@b.c ***");
        QTest::newRow("help option first") << QStringLiteral("-h login token acme a@b.c secretKey")
                                           << QStringLiteral("-h login token acme a@b.c ***");
        QTest::newRow("help command first") << QStringLiteral("help login token acme a@b.c secretKey")
                                            << QStringLiteral("help login token acme a@b.c ***");
        QTest::newRow("launch option first")
            << QStringLiteral("-NSDocumentRevisionsDebugMode YES login token acme a@b.c secretKey")
            << QStringLiteral("-NSDocumentRevisionsDebugMode YES login token acme a@b.c ***");
        QTest::newRow("fragment items")
            << QStringLiteral("login app://login.x.com/callback#id_token=abc.def&state=42")
            << QStringLiteral("login app://login.x.com/callback#id_token=***&state=***");
        QTest::newRow("password of an address")
            << QStringLiteral("env x.com sdp.x.com https://user:pa55@api.x.com/api/")
            << QStringLiteral("env x.com sdp.x.com https://user:***@api.x.com/api/");
        QTest::newRow("query and fragment") << QStringLiteral("login app://x.com/cb?a=1#code=xyz")
                                            << QStringLiteral("login app://x.com/cb?a=1?code=***");
        QTest::newRow("encoded name, several items")
            << QStringLiteral("app://x.com/cb?to%6Ben=abc&x=&&token")
            << QStringLiteral("app://x.com/cb?to%6Ben=***&x=&&token=***");
        QTest::newRow("names without letter case")
            << QStringLiteral("login app://x.com/cb?ID_Token=abc&Access_TOKEN=def&tenant_id=t")
            << QStringLiteral("login app://x.com/cb?ID_Token=***&Access_TOKEN=***&tenant_id=t");
        QTest::newRow("sign-in state") << QStringLiteral("login app://x.com/cb?state=1&tenant_id=t")
                                       << QStringLiteral("login app://x.com/cb?state=***&tenant_id=t");
        QTest::newRow("no sensitive item")
            << QStringLiteral("login app://x.com/cb?tenant_id=t&tokenType=implicitToken")
            << QStringLiteral("login app://x.com/cb?tenant_id=t&tokenType=implicitToken");
        QTest::newRow("unparsable word masked after the question mark")
            << QStringLiteral("login app://x.com/{cb}?id_token=abc")
            << QStringLiteral("login app://x.com/{cb}?***");
        QTest::newRow("unparsable word masked after the hash")
            << QStringLiteral("login app://x.com/%zz#refresh_token=abc")
            << QStringLiteral("login app://x.com/%zz#***");
    }

    void masking()
    {
        QFETCH(QString, line);
        QFETCH(QString, logged);
        Engine e;
        QCOMPARE(e.agent.maskedArguments(line), logged);
    }

    void processArgumentsHidden()
    {
        // The launch words as the kernel keeps them; one word may hold a blank.
        std::vector<QByteArray> memory{"viviredavar", "login token", "acme",
                                       "a@b.c",       "secretKey9",  "x://h/cb?id_token=abc&tenant_id=t"};
        std::vector<char *> argv;
        for (QByteArray &word : memory)
            argv.push_back(word.data());
        climasking::hideSecretsInProcessArguments(int(argv.size()), argv.data(),
                                                  climasking::defaultSensitiveNames());
        QCOMPARE(QByteArray(argv[1]), QByteArray("login token"));
        QCOMPARE(QByteArray(argv[3]), QByteArray("a@b.c"));
        QCOMPARE(QByteArray(argv[4]), QByteArray("***"));
        QCOMPARE(QByteArray(argv[5]), QByteArray("***"));
        // Nothing of the secret stays in the word's memory.
        QVERIFY(!memory[4].contains("Key9"));
        QCOMPARE(memory[4].size(), qsizetype(10));

        std::vector<QByteArray> callback{"viviredavar", "x://h/cb?id_token=abcdef&state=s7&tenant_id=t"};
        std::vector<char *> words{callback[0].data(), callback[1].data()};
        climasking::hideSecretsInProcessArguments(2, words.data(), climasking::defaultSensitiveNames());
        QCOMPARE(QByteArray(words[1]), QByteArray("x://h/cb?id_token=***&state=***&tenant_id=t"));
    }

    void helpText()
    {
        Engine e;
        const QStringList lines = e.agent.helpText().split(QLatin1Char('\n'));
        QCOMPARE(
            lines.mid(0, 12),
            (QStringList{
                QStringLiteral("OVERVIEW: Viviredavar agent"), QString(),
                QStringLiteral("USAGE: Viviredavar <subcommand>"), QString(),
                QStringLiteral("REQUIREMENT: com.kestrovad process should be launched"), QString(),
                QStringLiteral("OPTIONS:"), QStringLiteral("-h, --help              Show help information."),
                QString(), QStringLiteral("SUBCOMMANDS:"), QString(),
                QStringLiteral("login start             Open authentication session in default browser.")}));
        QCOMPARE(lines.at(12), QString(24, QLatin1Char(' ')) +
                                   QStringLiteral("Also you can change login environment in this command."));
        QCOMPARE(lines.at(14), QStringLiteral("login status            Login status"));
        QCOMPARE(lines.at(15), QStringLiteral("login token             Login using implicit token. Specify "
                                              "tenant, your email, and management API key."));
        QCOMPARE(lines.last(), QString(24, QLatin1Char(' ')) +
                                   QStringLiteral("Usage: prepareForDowngrade <targetVersion>"));
        QCOMPARE(lines.size(), 11 + 21 + 5);
        QVERIFY(lines.contains(QString(24, QLatin1Char(' ')) +
                               QStringLiteral("Use - as <apiKey> to read the key from standard input (other "
                                              "local users can see command words).")));

        e.agent.defineOperation({QStringLiteral("help")});
        QVERIFY_THROWS_EXCEPTION(ExitRequested, e.agent.runChain());
        QCOMPARE(e.output->printed, QStringList{e.agent.helpText()});
        QCOMPARE(e.output->exits, QList<int>{0});
    }

    void failedAssertionStopsThePipeline_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("printed");
        QTest::newRow("logout") << QStringLiteral("logout") << QStringLiteral("Error: not logged in");
        QTest::newRow("connect") << QStringLiteral("connect Paris") << QStringLiteral("Error: not logged in");
        // Not signed in, so the sign-in checks pass and the next step answers: without a daemon
        // the sign-in is refused.
        QTest::newRow("token login") << QStringLiteral("login token a b c")
                                     << QStringLiteral("Can not login, check your tenant settings");
        QTest::newRow("checkUpdate") << QStringLiteral("checkUpdate")
                                     << QStringLiteral("Error: not logged in");
    }

    void failedAssertionStopsThePipeline()
    {
        QFETCH(QString, words);
        QFETCH(QString, printed);
        Engine e;
        e.agent.defineOperation(words.split(QLatin1Char(' ')));
        QVERIFY_THROWS_EXCEPTION(ExitRequested, e.agent.runChain());
        QCOMPARE(e.output->printed, QStringList{printed});
        QCOMPARE(e.output->exits, QList<int>{1});
    }

    void evaluation_data()
    {
        QTest::addColumn<CLIOperationAction>("command");
        QTest::addColumn<QStringList>("responses");
        QTest::addColumn<QList<int>>("releasesAfterEach");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QList<int>>("exits");
        using A = CLIOperationAction;
        QTest::newRow("connect waits, then released")
            << A::vpnConnect << QStringList{QStringLiteral("webAuthPassed"), QStringLiteral("vpnConnected")}
            << QList<int>{0, 1} << QStringList() << QList<int>();
        QTest::newRow("connect error ends the wait")
            << A::vpnConnect << QStringList{QStringLiteral("vpnConnectError:Location is not available")}
            << QList<int>{0} << QStringList{QStringLiteral("Error: Location is not available")}
            << QList<int>{1};
        QTest::newRow("connect error after connected is not decisive")
            << A::vpnConnect
            << QStringList{QStringLiteral("vpnConnected"), QStringLiteral("vpnConnectError:later")}
            << QList<int>{1, 2} << QStringList() << QList<int>();
        QTest::newRow("disconnect") << A::vpnDisconnect
                                    << QStringList{QStringLiteral("vpnConnected"),
                                                   QStringLiteral("vpnDisconnected")}
                                    << QList<int>{0, 1} << QStringList() << QList<int>();
        QTest::newRow("environment released by logged out")
            << A::environment
            << QStringList{QStringLiteral("sdpClientConfigLoaded"), QStringLiteral("loggedOut")}
            << QList<int>{0, 1} << QStringList() << QList<int>();
        QTest::newRow("token login: error before success wins")
            << A::loginImplicitToken
            << QStringList{QStringLiteral("sdpLoginError:Invalid key"), QStringLiteral("sdpLoginSuccess")}
            << QList<int>{0, 0} << QStringList{QStringLiteral("Error: Invalid key")} << QList<int>{1};
        QTest::newRow("token login: failure after success still ends")
            << A::loginImplicitToken
            << QStringList{QStringLiteral("sdpLoginSuccess"), QStringLiteral("webAuthFailed:Revoked")}
            << QList<int>{1, 1} << QStringList{QStringLiteral("Error: Revoked")} << QList<int>{1};
        QTest::newRow("token login: non-compliant status printed, later failure ends")
            << A::loginImplicitToken
            << QStringList{QStringLiteral("dpcPending"), QStringLiteral("dpcStatus:2"),
                           QStringLiteral("sdpLoginSuccess"),
                           QStringLiteral("dpcNonCompliant:Disk is not encrypted")}
            << QList<int>{0, 0, 1, 1}
            << QStringList{QStringLiteral("DPC Check status: NonCompliant"),
                           QStringLiteral("Error: Disk is not encrypted")}
            << QList<int>{1};
        QTest::newRow("token login: lines repeat on every evaluation")
            << A::loginImplicitToken
            << QStringList{QStringLiteral("dpcPending"), QStringLiteral("dpcStatus:1"),
                           QStringLiteral("sdpSWGValidationStarted"), QStringLiteral("sdpLoginSuccess"),
                           QStringLiteral("swg:true")}
            << QList<int>{0, 0, 0, 1, 2}
            << QStringList{QStringLiteral("DPC Check passed"), QStringLiteral("SWG validation started"),
                           QStringLiteral("DPC Check passed"), QStringLiteral("SWG validation started"),
                           QStringLiteral("SWG state changed to true")}
            << QList<int>();
        QTest::newRow("gateway validation without a state")
            << A::loginImplicitToken
            << QStringList{QStringLiteral("sdpSWGValidationStarted"), QStringLiteral("sdpLoginSuccess")}
            << QList<int>{0, 1} << QStringList{QStringLiteral("SWG validation started")} << QList<int>();
        QTest::newRow("gateway verification failure")
            << A::loginWebFinish << QStringList{QStringLiteral("sdpSWGConfigVerificationFailed")}
            << QList<int>{0} << QStringList{QStringLiteral("Error: SWG Configuration Verification Failed")}
            << QList<int>{1};
        QTest::newRow("browser sign-in failure")
            << A::loginWebFinish << QStringList{QStringLiteral("webAuthFailed:Token expired")}
            << QList<int>{0} << QStringList{QStringLiteral("Error: Token expired")} << QList<int>{1};
        QTest::newRow("help ignores everything")
            << A::help
            << QStringList{QStringLiteral("loggedOut"), QStringLiteral("webAuthFailed:x"),
                           QStringLiteral("vpnConnected")}
            << QList<int>{0, 0, 0} << QStringList() << QList<int>();
    }

    void evaluation()
    {
        QFETCH(CLIOperationAction, command);
        QFETCH(QStringList, responses);
        QFETCH(QList<int>, releasesAfterEach);
        QFETCH(QStringList, printed);
        QFETCH(QList<int>, exits);
        Engine e;
        e.agent.setMainOperation(command);
        // Responses after an exit never arrive: the process has ended.
        QCOMPARE(releasesAfterEach.size(), responses.size());
        for (qsizetype i = 0; i < responses.size(); ++i) {
            bool exited = false;
            try {
                e.agent.appendXPCResponse(response(responses.at(i)));
            } catch (const ExitRequested &) {
                exited = true;
            }
            QCOMPARE(e.agent.asyncSemaphore().available(), releasesAfterEach.at(i));
            if (exited)
                break;
        }
        QCOMPARE(e.output->printed, printed);
        QCOMPARE(e.output->exits, exits);
    }

    void delegateRecordsEvents()
    {
        Engine e;
        e.agent.setMainOperation(CLIOperationAction::help);
        CLIDaemonDelegate delegate(e.agent);
        delegate.onDPCResultChanged(
            DPCResult{DPCComplianceStatus::nonCompliant, std::nullopt, QStringLiteral("m")});
        delegate.onDPCResultChanged(DPCResult{DPCComplianceStatus::disabled, std::nullopt, std::nullopt});
        delegate.onDPCResultChanged(DPCResult{DPCComplianceStatus::pending, std::nullopt, std::nullopt});
        delegate.onApplicationDataLoaded(ZQNetworksModel());
        delegate.onApplicationDataLoaded(ZQNetworksModel());
        delegate.onExtendedAuthSucceed();
        delegate.onLoginSuccess();
        delegate.onExtendedAuthFailed(errorWith(QStringLiteral("x")));
        delegate.onAlwaysOnStatusChanged(true);
        delegate.onErrorConnectingToVPN(XQVPNConnectionError{QStringLiteral("No route"), 3});
        QStringList kinds;
        for (const auto &recorded : e.agent.xpcResponses())
            kinds.append(recorded.description());
        QCOMPARE(
            kinds,
            (QStringList{QStringLiteral("dpcNonCompliant(") +
                             DPCResult{DPCComplianceStatus::nonCompliant, std::nullopt, QStringLiteral("m")}
                                 .description() +
                             QLatin1Char(')'),
                         QStringLiteral("sdpDPCComplianceStatusChanged(NonCompliant)"),
                         QStringLiteral("sdpDPCComplianceStatusChanged(Disabled)"),
                         QStringLiteral("dpcPending"), QStringLiteral("sdpApplicationDataLoaded"),
                         QStringLiteral("webAuthPassed"), QStringLiteral("webAuthPassed"),
                         QStringLiteral("webAuthFailed(x)"), QStringLiteral("vpnConnectError(No route)")}));
        QVERIFY(e.agent.dataLoaded());

        delegate.onConnectionTimeUpdated(12.5);
        QCOMPARE(e.agent.timeConnected(), 12.5);
        delegate.onDisconnectedFromVPN(true, true);
        QCOMPARE(e.agent.timeConnected(), 0.0);
        QVERIFY(!static_cast<ZQLoginDelegate &>(delegate).respondsTo(
            ZQLoginDelegate::Callback::onSessionRenewed));
        QVERIFY(static_cast<ZQLoginDelegate &>(delegate).respondsTo(
            ZQLoginDelegate::Callback::onSDPLoginSuccess));
        // A connect run follows which location the daemon takes on.
        QVERIFY(static_cast<ZQVPNConnectionStatusUpdatesDelegate &>(delegate).respondsTo(
            ZQVPNConnectionStatusUpdatesDelegate::Callback::willConnectToVPN));
        QVERIFY(!static_cast<ZQVPNConnectionStatusUpdatesDelegate &>(delegate).respondsTo(
            ZQVPNConnectionStatusUpdatesDelegate::Callback::requestFlushRoutingTable));
        QVERIFY(!static_cast<XQConnectivityDelegate &>(delegate).respondsTo(
            XQConnectivityDelegate::Callback::onDefaultGatewayAdded));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestCliEngine)
#include "test_cli_engine.moc"
