#include "appcli/AgentCLI.h"
#include "appcli/AgentCLIEndpointParsingError.h"

#include <QtTest>

class TestCliEndpoint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>(
            "expected"); // "error:<raw value>" or "<serverName>|<domain>|<sdp>|<api>|<port>|<sdpv2>"

        const QString a = QStringLiteral("example.com"), b = QStringLiteral("sdp.example.com"),
                      c = QStringLiteral("https://api.example.com/api/");
        const QString custom =
            QStringLiteral("custom|example.com|sdp.example.com|https://api.example.com/api/|");
        QTest::newRow("no words") << QStringList() << QStringLiteral("error:No arguments provided");
        QTest::newRow("two custom words")
            << QStringList{a, b} << QStringLiteral("error:Not enough arguments provided");
        QTest::newRow("lower-case name is a domain") << QStringList{QStringLiteral("staging")}
                                                     << QStringLiteral("error:Not enough arguments provided");
        QTest::newRow("predefined name")
            << QStringList{QStringLiteral("STAGING")} << QStringLiteral("staging|||||");
        QTest::newRow("predefined name wins anywhere")
            << QStringList{a, b, c, QStringLiteral("EU")} << QStringLiteral("eu|||||");
        QTest::newRow("first predefined name wins")
            << QStringList{QStringLiteral("Prod"), QStringLiteral("CA"), QStringLiteral("PROD")}
            << QStringLiteral("ca|||||");
        QTest::newRow("no port: default port text")
            << QStringList{a, b, c} << custom + QStringLiteral("443|");
        QTest::newRow("port of letters")
            << QStringList{a, b, c, QStringLiteral("abc")} << custom + QStringLiteral("443|");
        QTest::newRow("port with plus")
            << QStringList{a, b, c, QStringLiteral("+8443")} << custom + QStringLiteral("8443|");
        QTest::newRow("port too large")
            << QStringList{a, b, c, QStringLiteral("4294967296")} << custom + QStringLiteral("443|");
        QTest::newRow("largest port")
            << QStringList{a, b, c, QStringLiteral("4294967295")} << custom + QStringLiteral("4294967295|");
        QTest::newRow("minus zero") << QStringList{a, b, c, QStringLiteral("-0")}
                                    << custom + QStringLiteral("0|");
        QTest::newRow("minus one") << QStringList{a, b, c, QStringLiteral("-1")}
                                   << custom + QStringLiteral("443|");
        QTest::newRow("empty port") << QStringList{a, b, c, QString()} << custom + QStringLiteral("443|");
        QTest::newRow("sdpv2 and extra words ignored")
            << QStringList{a,
                           b,
                           c,
                           QStringLiteral("1234"),
                           QStringLiteral("https://v2.example.com"),
                           QStringLiteral("more"),
                           QStringLiteral("words")}
            << custom + QStringLiteral("1234|https://v2.example.com");
        // Only host names and http(s) addresses go on to the daemon.
        const QString invalid = QStringLiteral("error:Invalid host name provided");
        QTest::newRow("domain with a blank") << QStringList{QStringLiteral("exa mple.com"), b, c} << invalid;
        QTest::newRow("domain as an address")
            << QStringList{QStringLiteral("https://example.com"), b, c} << invalid;
        QTest::newRow("control character in a host")
            << QStringList{a, QStringLiteral("sdp.example.com\n[General]"), c} << invalid;
        QTest::newRow("address with user information")
            << QStringList{a, b, QStringLiteral("https://user:pw@api.example.com/")} << invalid;
        QTest::newRow("other scheme") << QStringList{a, b, QStringLiteral("file:///etc/passwd")} << invalid;
        QTest::newRow("sdpv2 not an address")
            << QStringList{a, b, c, QStringLiteral("1234"), QStringLiteral("$(reboot)")} << invalid;
        QTest::newRow("host name too long") << QStringList{a, QString(300, QLatin1Char('a')), c} << invalid;
    }

    void parse()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, expected);
        const auto parsed = AgentCLI::parseEndpointConfig(words);
        if (const auto *error = std::get_if<AgentCLIEndpointParsingError>(&parsed)) {
            QCOMPARE(QStringLiteral("error:") + agentCLIEndpointParsingErrorRawValue(*error), expected);
            return;
        }
        const ZQEndpointConfig config = std::get<ZQEndpointConfig>(parsed);
        const XQEnvironment &e = config.environment;
        if (!config.isCustom) {
            QCOMPARE(e.serverName + QStringLiteral("|||||"), expected);
            QCOMPARE(config, ZQEndpointConfig(XQEnvironment(e.serverName)));
            return;
        }
        QCOMPARE(QStringList({e.serverName, e.domain, e.sdpHostname, e.apiHostname,
                              QString::number(e.sdpPortValue), e.sdpv2Hostname.value_or(QString())})
                     .join(QLatin1Char('|')),
                 expected);
    }

    void missingListIsEmpty()
    {
        const auto parsed = AgentCLI::parseEndpointConfig(std::nullopt);
        QCOMPARE(std::get<AgentCLIEndpointParsingError>(parsed), AgentCLIEndpointParsingError::argsIsEmpty);
    }

    void message()
    {
        const QString text = agentCLIEndpointParsingErrorMessage(AgentCLIEndpointParsingError::argsIsEmpty);
        QVERIFY(text.startsWith(QStringLiteral(
            "Endpoint parsing error: No arguments provided\nTo use specific endpoint "
            "you must provide one of SW or production envs\nOr specify your own "
            "endpoint data in following format: \n    domain SDPv1Hostname apiHostname "
            "SDPv1PortNumber(optional) SDPv2Hostname(optional)\n\nExample: kestrovactl env  ")));
        const QStringList example = text.section(QStringLiteral("env  "), 1).split(QLatin1Char(' '));
        QCOMPARE(example.size(), 5);
        QVERIFY(example.at(2).endsWith(QStringLiteral("/api/")));
        QCOMPARE(example.at(3), QStringLiteral("1234"));
    }
};

QTEST_GUILESS_MAIN(TestCliEndpoint)
#include "test_cli_endpoint.moc"
