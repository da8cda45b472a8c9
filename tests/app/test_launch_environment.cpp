#include "app/LaunchEnvironment.h"
#include "support/TestEnvironment.h"

#include <QtTest>

namespace {

QString describe(const CLILaunchOption &option)
{
    using Kind = CLILaunchOption::Kind;
    switch (option.kind) {
    case Kind::runAsAgent:
        return QStringLiteral("runAsAgent");
    case Kind::useStagingEnv:
        return QStringLiteral("staging");
    case Kind::useIntegrationEnv:
        return QStringLiteral("integration");
    case Kind::useCustomMtu:
        return QStringLiteral("mtu(%1)").arg(option.mtu);
    case Kind::resetEnv:
        return QStringLiteral("reset");
    case Kind::useCustomEnv: {
        const XQEnvironment &env = option.endpointConfig->environment;
        if (!option.endpointConfig->isCustom)
            return QStringLiteral("env(%1)").arg(env.serverName);
        return QStringLiteral("custom(%1,%2,%3,%4,%5)")
            .arg(env.domain, env.sdpHostname, env.apiHostname, QString::number(env.sdpPortValue),
                 env.sdpv2Hostname.value_or(QStringLiteral("-")));
    }
    case Kind::other:
        break;
    }
    return QStringLiteral("other");
}

QStringList W(std::initializer_list<const char *> words)
{
    QStringList list;
    for (const char *word : words)
        list << QString::fromUtf8(word);
    return list;
}

} // namespace

class TestLaunchEnvironment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsing_data();
    void parsing();
    void noArgumentsNeverAsksTheEngine();
    void valuesAreComputedOnce();

private:
    TestEnvironment m_env;
};

void TestLaunchEnvironment::parsing_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("expectedTrimmed");
    QTest::addColumn<QString>("expectedOptions");
    QTest::addColumn<bool>("expectedCLI");

    const QStringList same{QStringLiteral("<same>")};
    QTest::newRow("debug pair removed") << W({"-NSDocumentRevisionsDebugMode", "YES", "-RunAsAgent"})
                                        << W({"-RunAsAgent"}) << QStringLiteral("runAsAgent") << false;
    QTest::newRow("debug pair lower case")
        << W({"-NSDocumentRevisionsDebugMode", "no"}) << QStringList{} << QStringLiteral("") << false;
    QTest::newRow("debug flag with other value stays")
        << W({"-NSDocumentRevisionsDebugMode", "maybe"}) << same << QStringLiteral("") << false;
    QTest::newRow("debug flag last stays")
        << W({"-NSDocumentRevisionsDebugMode"}) << same << QStringLiteral("") << false;
    QTest::newRow("mtu") << W({"-USE_CUSTOM_MTU", "1280"}) << same << QStringLiteral("mtu(1280)") << false;
    QTest::newRow("mtu plus sign kept")
        << W({"-USE_CUSTOM_MTU", "+1400"}) << same << QStringLiteral("mtu(+1400)") << false;
    QTest::newRow("mtu negative") << W({"-USE_CUSTOM_MTU", "-5"}) << same << QStringLiteral("") << false;
    QTest::newRow("mtu letters") << W({"-USE_CUSTOM_MTU", "abc"}) << same << QStringLiteral("") << false;
    QTest::newRow("mtu overflow") << W({"-USE_CUSTOM_MTU", "99999999999999999999"}) << same
                                  << QStringLiteral("") << false;
    QTest::newRow("mtu missing value") << W({"-USE_CUSTOM_MTU"}) << same << QStringLiteral("") << false;
    QTest::newRow("mtu first occurrence wins") << W({"-USE_CUSTOM_MTU", "1280", "-USE_CUSTOM_MTU", "1400"})
                                               << same << QStringLiteral("mtu(1280)") << false;
    QTest::newRow("mtu malformed first occurrence")
        << W({"-USE_CUSTOM_MTU", "abc", "-USE_CUSTOM_MTU", "1400"}) << same << QStringLiteral("") << false;
    QTest::newRow("custom env bad port")
        << W({"-USE_CUSTOM_ENV", "example.com", "sdp.example.com", "api.example.com", "x"}) << same
        << QStringLiteral("custom(example.com,sdp.example.com,api.example.com,443,-)") << false;
    QTest::newRow("custom env port and agent flag")
        << W({"-USE_CUSTOM_ENV", "example.com", "sdp.example.com", "api.example.com", "8443", "-RunAsAgent"})
        << same << QStringLiteral("runAsAgent custom(example.com,sdp.example.com,api.example.com,8443,-)")
        << false;
    QTest::newRow("custom env with sdpv2")
        << W({"-USE_CUSTOM_ENV", "example.com", "sdp.example.com", "api.example.com", "443",
              "v2.example.com"})
        << same << QStringLiteral("custom(example.com,sdp.example.com,api.example.com,443,v2.example.com)")
        << false;
    QTest::newRow("custom env too few words")
        << W({"-USE_CUSTOM_ENV", "example.com", "sdp.example.com"}) << same << QStringLiteral("") << false;
    QTest::newRow("custom env flag among hosts")
        << W({"-USE_CUSTOM_ENV", "example.com", "-RESET_ENV", "api.example.com", "443"}) << same
        << QStringLiteral("reset") << false;
    QTest::newRow("custom env predefined any case")
        << W({"-USE_CUSTOM_ENV", "StAgInG"}) << same << QStringLiteral("env(staging)") << false;
    QTest::newRow("sorted by priority") << W({"-RESET_ENV", "-USE_STAGING_ENV", "-USE_CUSTOM_MTU", "1400"})
                                        << same << QStringLiteral("mtu(1400) reset staging") << false;
    QTest::newRow("all kinds sorted")
        << W({"-USE_CUSTOM_ENV", "eu", "-USE_INTEGRATION_ENV", "-USE_STAGING_ENV", "-RESET_ENV",
              "-USE_CUSTOM_MTU", "1", "-RunAsAgent"})
        << same << QStringLiteral("runAsAgent mtu(1) reset staging integration env(eu)") << false;
    QTest::newRow("flags are case sensitive")
        << W({"-use_staging_env"}) << same << QStringLiteral("") << false;
    QTest::newRow("only options is not the command line")
        << W({"-USE_STAGING_ENV"}) << same << QStringLiteral("staging") << false;
    QTest::newRow("command word") << W({"status"}) << same << QStringLiteral("") << true;
    QTest::newRow("command with option words")
        << W({"status", "-RunAsAgent"}) << same << QStringLiteral("runAsAgent") << true;
}

void TestLaunchEnvironment::parsing()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, expectedTrimmed);
    QFETCH(QString, expectedOptions);
    QFETCH(bool, expectedCLI);
    if (expectedTrimmed == QStringList{QStringLiteral("<same>")})
        expectedTrimmed = words;

    LaunchEnvironment::Engine engine;
    engine.defineOperation = [](const QStringList &args) {
        return args.first() == u"status" ? CLIOperationAction::vpnStatus
                                         : CLIOperationAction::placeholderHelp;
    };
    LaunchEnvironment environment(QStringList{QStringLiteral("/usr/bin/viviredavar")} + words, engine);

    QCOMPARE(environment.trimmed(), expectedTrimmed);
    QStringList described;
    for (const CLILaunchOption &option : environment.options())
        described << describe(option);
    QCOMPARE(described.join(QLatin1Char(' ')), expectedOptions);
    QCOMPARE(environment.isCLI(), expectedCLI);
}

void TestLaunchEnvironment::noArgumentsNeverAsksTheEngine()
{
    int asked = 0;
    LaunchEnvironment::Engine engine;
    engine.defineOperation = [&asked](const QStringList &) {
        ++asked;
        return CLIOperationAction::help;
    };
    for (const QStringList &raw : {QStringList{QStringLiteral("/usr/bin/viviredavar")}, QStringList{}}) {
        LaunchEnvironment environment(raw, engine);
        QVERIFY(!environment.cliOperationAction().has_value());
        QVERIFY(!environment.isCLI());
        QVERIFY(environment.options().isEmpty());
    }
    QCOMPARE(asked, 0);
}

void TestLaunchEnvironment::valuesAreComputedOnce()
{
    int asked = 0;
    QStringList maskedLines;
    LaunchEnvironment::Engine engine;
    engine.defineOperation = [&asked](const QStringList &) {
        ++asked;
        return CLIOperationAction::exit;
    };
    engine.maskedArguments = [&maskedLines](const QString &line) {
        maskedLines << line;
        return line;
    };
    LaunchEnvironment environment({QStringLiteral("app"), QStringLiteral("exit")}, engine);
    QVERIFY(environment.isCLI());
    QVERIFY(environment.isCLI());
    QCOMPARE(environment.cliOperationAction(), std::optional(CLIOperationAction::exit));
    environment.options();
    QCOMPARE(asked, 1);
    QCOMPARE(maskedLines, QStringList{QStringLiteral("exit")});
}

QTEST_GUILESS_MAIN(TestLaunchEnvironment)
#include "test_launch_environment.moc"
