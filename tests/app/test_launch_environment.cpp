/*
 * Feeds argument lists to LaunchEnvironment and checks two results: the words left after trimming
 * and the options recognised in them. The options are turned into short texts and joined with
 * spaces, so one string comparison covers their kind, their values and their order. Further tests
 * cover missing arguments and the masking callback, which must see the words a single time.
 */
#include "app/LaunchEnvironment.h"
#include "support/TestEnvironment.h"

#include <QtTest>

namespace {

// Gives each option a text that includes its values, so a failed comparison shows what was parsed.
// The endpoint configuration is read only for the custom environment kind, where it must be set.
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
        // A predefined environment is identified by its name alone; only a custom one spells out
        // its hosts and port.
        if (!option.endpointConfig->isCustom)
            return QStringLiteral("env(%1)").arg(env.serverName);
        // All five values go into one arg call, which fills the places in a single pass, so a
        // percent sign in a host name is not taken for a place. A missing sdpv2 host shows as a
        // dash.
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
    void noArgumentsNoOptions();
    void valuesAreComputedOnce();

private:
    // One environment serves all tests of the class, as they only parse lists held in memory.
    TestEnvironment m_env;
};

// The words exclude the program path, which the test puts in front. An empty options text means
// that no option was recognised.
void TestLaunchEnvironment::parsing_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("expectedTrimmed");
    QTest::addColumn<QString>("expectedOptions");

    // Marks rows where trimming removes nothing; the test replaces it with the row's own words.
    const QStringList same{QStringLiteral("<same>")};
    QTest::newRow("debug pair removed") << W({"-NSDocumentRevisionsDebugMode", "YES", "-RunAsAgent"})
                                        << W({"-RunAsAgent"}) << QStringLiteral("runAsAgent");
    QTest::newRow("debug pair lower case")
        << W({"-NSDocumentRevisionsDebugMode", "no"}) << QStringList{} << QStringLiteral("");
    // Only a yes or no value makes the pair removable; with another value both words stay.
    QTest::newRow("debug flag with other value stays")
        << W({"-NSDocumentRevisionsDebugMode", "maybe"}) << same << QStringLiteral("");
    QTest::newRow("debug flag last stays")
        << W({"-NSDocumentRevisionsDebugMode"}) << same << QStringLiteral("");
    QTest::newRow("mtu") << W({"-USE_CUSTOM_MTU", "1280"}) << same << QStringLiteral("mtu(1280)");
    // The value is carried as text, so the plus sign survives instead of being normalised to 1400.
    QTest::newRow("mtu plus sign kept")
        << W({"-USE_CUSTOM_MTU", "+1400"}) << same << QStringLiteral("mtu(+1400)");
    QTest::newRow("mtu negative") << W({"-USE_CUSTOM_MTU", "-5"}) << same << QStringLiteral("");
    QTest::newRow("mtu letters") << W({"-USE_CUSTOM_MTU", "abc"}) << same << QStringLiteral("");
    // Twenty digits, more than a 64-bit integer can hold: the option is dropped and not clamped.
    QTest::newRow("mtu overflow") << W({"-USE_CUSTOM_MTU", "99999999999999999999"}) << same
                                  << QStringLiteral("");
    QTest::newRow("mtu missing value") << W({"-USE_CUSTOM_MTU"}) << same << QStringLiteral("");
    QTest::newRow("mtu first occurrence wins")
        << W({"-USE_CUSTOM_MTU", "1280", "-USE_CUSTOM_MTU", "1400"}) << same << QStringLiteral("mtu(1280)");
    // The first occurrence decides even when it is unusable: the valid 1400 behind it is not
    // tried.
    QTest::newRow("mtu malformed first occurrence")
        << W({"-USE_CUSTOM_MTU", "abc", "-USE_CUSTOM_MTU", "1400"}) << same << QStringLiteral("");
    // A port that is not a number does not reject the environment; it falls back to 443.
    QTest::newRow("custom env bad port")
        << W({"-USE_CUSTOM_ENV", "example.com", "sdp.example.com", "api.example.com", "x"}) << same
        << QStringLiteral("custom(example.com,sdp.example.com,api.example.com,443,-)");
    // The word after the port could be the optional sdpv2 host, but here it is a flag, so it stays
    // an option of its own and the host is left unset.
    QTest::newRow("custom env port and agent flag")
        << W({"-USE_CUSTOM_ENV", "example.com", "sdp.example.com", "api.example.com", "8443", "-RunAsAgent"})
        << same << QStringLiteral("runAsAgent custom(example.com,sdp.example.com,api.example.com,8443,-)");
    QTest::newRow("custom env with sdpv2")
        << W({"-USE_CUSTOM_ENV", "example.com", "sdp.example.com", "api.example.com", "443",
              "v2.example.com"})
        << same << QStringLiteral("custom(example.com,sdp.example.com,api.example.com,443,v2.example.com)");
    QTest::newRow("custom env too few words")
        << W({"-USE_CUSTOM_ENV", "example.com", "sdp.example.com"}) << same << QStringLiteral("");
    // A flag in the place of a host makes the custom environment invalid, yet the flag itself
    // still counts, which leaves only the reset.
    QTest::newRow("custom env flag among hosts")
        << W({"-USE_CUSTOM_ENV", "example.com", "-RESET_ENV", "api.example.com", "443"}) << same
        << QStringLiteral("reset");
    // The name matches in any case and is reported in its lower-case form.
    QTest::newRow("custom env predefined any case")
        << W({"-USE_CUSTOM_ENV", "StAgInG"}) << same << QStringLiteral("env(staging)");
    // The result follows a fixed priority and not the order given: the MTU comes last among the
    // words but first among the options.
    QTest::newRow("sorted by priority") << W({"-RESET_ENV", "-USE_STAGING_ENV", "-USE_CUSTOM_MTU", "1400"})
                                        << same << QStringLiteral("mtu(1400) reset staging");
    // Given almost in reverse, this row pins the complete order: agent, MTU, reset, staging,
    // integration, custom environment.
    QTest::newRow("all kinds sorted")
        << W({"-USE_CUSTOM_ENV", "eu", "-USE_INTEGRATION_ENV", "-USE_STAGING_ENV", "-RESET_ENV",
              "-USE_CUSTOM_MTU", "1", "-RunAsAgent"})
        << same << QStringLiteral("runAsAgent mtu(1) reset staging integration env(eu)");
    QTest::newRow("flags are case sensitive") << W({"-use_staging_env"}) << same << QStringLiteral("");
    QTest::newRow("only options") << W({"-USE_STAGING_ENV"}) << same << QStringLiteral("staging");
    QTest::newRow("a word that is no option") << W({"status"}) << same << QStringLiteral("");
    QTest::newRow("an option among other words")
        << W({"status", "-RunAsAgent"}) << same << QStringLiteral("runAsAgent");
}

void TestLaunchEnvironment::parsing()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, expectedTrimmed);
    QFETCH(QString, expectedOptions);
    if (expectedTrimmed == QStringList{QStringLiteral("<same>")})
        expectedTrimmed = words;

    // The program path goes first, as in a real argument list, and must not appear among the
    // trimmed words.
    LaunchEnvironment environment(QStringList{QStringLiteral("/usr/bin/viviredavar")} + words);

    QCOMPARE(environment.trimmed(), expectedTrimmed);
    QStringList described;
    for (const CLILaunchOption &option : environment.options())
        described << describe(option);
    QCOMPARE(described.join(QLatin1Char(' ')), expectedOptions);
}

// The second list lacks even the program path, so dropping the first word has to cope with an
// empty list.
void TestLaunchEnvironment::noArgumentsNoOptions()
{
    for (const QStringList &raw : {QStringList{QStringLiteral("/usr/bin/viviredavar")}, QStringList{}}) {
        LaunchEnvironment environment(raw);
        QVERIFY(environment.trimmed().isEmpty());
        QVERIFY(environment.options().isEmpty());
    }
}

// The words are read and masked for the log once, however often the options are asked for.
void TestLaunchEnvironment::valuesAreComputedOnce()
{
    QStringList maskedLines;
    LaunchEnvironment environment(
        {QStringLiteral("app"), QStringLiteral("-USE_CUSTOM_MTU"), QStringLiteral("1280")},
        [&maskedLines](const QString &line) {
            // Records every call; returning the line unchanged means nothing is masked here.
            maskedLines << line;
            return line;
        });
    QCOMPARE(environment.options().size(), 1);
    QCOMPARE(environment.options().size(), 1);
    // Asked for after the options, the trimmed words must not cause another reading either.
    environment.trimmed();
    // One entry after three queries. It also shows that the callback gets the words as one line
    // joined by spaces, without the program name.
    QCOMPARE(maskedLines, QStringList{QStringLiteral("-USE_CUSTOM_MTU 1280")});
}

QTEST_GUILESS_MAIN(TestLaunchEnvironment)
#include "test_launch_environment.moc"
