#include "appcli/commands/CLIConnectionCommands.h"
#include "appcli/commands/CLIConnectTracker.h"
#include "appcli/commands/CLINetworksListCommand.h"

#include "support/TestEnvironment.h"

#include <QtTest>

namespace {

QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

ZQNetworkItem network(const char *id, const char *name, bool isPrivate = false)
{
    ZQNetworkItem item;
    item.id = QString::fromLatin1(id);
    item.name = QString::fromLatin1(name);
    item.isPrivate = isPrivate;
    return item;
}

} // namespace

class TestCliConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnvironment>(); }

    void networkArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("network"); // "<none>" when no argument
        QTest::addColumn<QString>("error");
        const QString none = QStringLiteral("<none>");
        QTest::newRow("no words") << QStringList() << none << QString();
        QTest::newRow("-n value") << words("-n paris") << QStringLiteral("paris") << QString();
        QTest::newRow("--network-id value")
            << words("--network-id paris") << QStringLiteral("paris") << QString();
        QTest::newRow("-n wins over earlier --network-id")
            << words("--network-id a -n b") << QStringLiteral("b") << QString();
        QTest::newRow("-n wins over later --network-id")
            << words("-n b --network-id a") << QStringLiteral("b") << QString();
        QTest::newRow("-n last names nothing") << words("x -n") << none << QString();
        QTest::newRow("flag value may look like a flag")
            << words("-n -n=x") << QStringLiteral("-n=x") << QString();
        QTest::newRow("--network-id= value")
            << words("--network-id=paris") << QStringLiteral("paris") << QString();
        QTest::newRow("-n= value") << words("-n=paris") << QStringLiteral("paris") << QString();
        QTest::newRow("--network-id= beats -n=")
            << words("-n=a --network-id=b") << QStringLiteral("b") << QString();
        QTest::newRow("text after the last prefix")
            << words("--network-id=--network-id=c") << QStringLiteral("c") << QString();
        QTest::newRow("two -n=") << words("-n=a -n=b") << none
                                 << QStringLiteral("Error: multiple network parameters");
        QTest::newRow("two --network-id=") << words("--network-id=a --network-id=b") << none
                                           << QStringLiteral("Error: multiple network parameters");
        QTest::newRow("empty --network-id=")
            << words("--network-id=") << none << QStringLiteral("Error: empty network parameter");
        QTest::newRow("empty -n=") << words("x -n=") << none
                                   << QStringLiteral("Error: empty network parameter");
        QTest::newRow("plain words: the last")
            << words("Paris London") << QStringLiteral("London") << QString();
    }

    void networkArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, network);
        QFETCH(QString, error);
        const CLINetworkArgument parsed = CLIConnectionCommands::defineNetworkToConnectFromArgs(arguments);
        QCOMPARE(parsed.network.value_or(QStringLiteral("<none>")), network);
        QCOMPARE(parsed.error.value_or(QString()), error);
    }

    void chooseNetwork_data()
    {
        QTest::addColumn<QString>("argument"); // "<none>" for none
        QTest::addColumn<bool>("hasCurrent");
        QTest::addColumn<QString>("chosenId"); // empty: nothing found
        QTest::newRow("by identifier") << QStringLiteral("b") << false << QStringLiteral("b");
        QTest::newRow("by name") << QStringLiteral("Berlin") << false << QStringLiteral("b");
        QTest::newRow("identifier beats another's name")
            << QStringLiteral("a") << false << QStringLiteral("a");
        QTest::newRow("case matters") << QStringLiteral("berlin") << false << QString();
        QTest::newRow("unknown") << QStringLiteral("zzz") << true << QString();
        QTest::newRow("no argument: current") << QStringLiteral("<none>") << true << QStringLiteral("cur");
        QTest::newRow("no argument, no current") << QStringLiteral("<none>") << false << QString();
    }

    void chooseNetwork()
    {
        QFETCH(QString, argument);
        QFETCH(bool, hasCurrent);
        QFETCH(QString, chosenId);
        // The first network's name is the second one's identifier.
        const QList<ZQNetworkItem> list{network("b", "Berlin"), network("x", "a"), network("a", "Athens")};
        const auto current = hasCurrent ? std::optional(network("cur", "Current")) : std::nullopt;
        const auto arg = argument == QLatin1String("<none>") ? std::nullopt : std::optional(argument);
        const auto chosen = CLIConnectionCommands::chooseNetwork(list, arg, current);
        QCOMPARE(chosen ? chosen->id : QString(), chosenId);
        QVERIFY(!CLIConnectionCommands::chooseNetwork({}, QStringLiteral("a"), current));
    }

    void statusReport()
    {
        CLIStatusValues values;
        values.networkName = QStringLiteral("Paris");
        values.state = XQVPNConnectionState::connected;
        values.timeConnected = 3725.6;
        values.internalIP = QStringLiteral("10.8.0.2");
        values.alwaysOn = ZQSettingBoolItem(true, true);
        values.killSwitch = ZQSettingBoolItem(false, false);
        values.dnsFiltering = true;
        values.swgEnabled = true;
        QCOMPARE(CLIConnectionCommands::statusReport(values).split(QLatin1Char('\n')),
                 (QStringList{
                     QStringLiteral("Network:         Paris"), QStringLiteral("Status:          connected"),
                     QStringLiteral("Time connected:  1 hr, 2 min, 5 sec"),
                     QStringLiteral("Public IP:       N/A"), QStringLiteral("Internal IP:     10.8.0.2"),
                     QStringLiteral("Always ON:       on (Enforced)"), QStringLiteral("Kill Switch:     off"),
                     QStringLiteral("Split Tunneling: off"), QStringLiteral("DNS Filtering:   on"),
                     QStringLiteral("Custom DNS:      off"), QStringLiteral("SWG:             on")}));
    }

    void listLayouts_data()
    {
        QTest::addColumn<QList<ZQNetworkItem>>("networks");
        QTest::addColumn<QString>("compact");
        QTest::addColumn<QString>("detailed");
        ZQNetworkItem options = network("p1", "Office", true);
        options.splitTunneling = true;
        options.customConfiguration = true;
        QTest::newRow("empty") << QList<ZQNetworkItem>() << QStringLiteral("Private:\nnone\nPublic:\nnone")
                               << QStringLiteral("none");
        QTest::newRow("public only")
            << QList<ZQNetworkItem>{network("de", "Frankfurt")}
            << QStringLiteral("Private:\nnone\nPublic:\n[de] \tFrankfurt")
            << QStringLiteral(
                   "Name: Frankfurt\nID:   de\nType: public\n"
                   "Options: SplitTunneling=OFF, DNS Filtering=OFF, Custom DNS=OFF, Custom Config=OFF");
        QTest::newRow("private first in compact, model order in detailed")
            << QList<ZQNetworkItem>{network("de", "Frankfurt"), options, network("p2", "Lab", true)}
            << QStringLiteral("Private:\n[p1] \tOffice\n[p2] \tLab\nPublic:\n[de] \tFrankfurt")
            << QStringLiteral(
                   "Name: Frankfurt\nID:   de\nType: public\n"
                   "Options: SplitTunneling=OFF, DNS Filtering=OFF, Custom DNS=OFF, Custom Config=OFF\n\n"
                   "Name: Office\nID:   p1\nType: private\n"
                   "Options: SplitTunneling=ON, DNS Filtering=OFF, Custom DNS=OFF, Custom Config=ON\n\n"
                   "Name: Lab\nID:   p2\nType: private\n"
                   "Options: SplitTunneling=OFF, DNS Filtering=OFF, Custom DNS=OFF, Custom Config=OFF");
    }

    void listLayouts()
    {
        QFETCH(QList<ZQNetworkItem>, networks);
        QFETCH(QString, compact);
        QFETCH(QString, detailed);
        QCOMPARE(CLINetworksListCommand::compactNetworksList(networks), compact);
        QCOMPARE(CLINetworksListCommand::detailedNetworksList(networks), detailed);
    }

    void compactSwitch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("compact");
        QTest::newRow("none") << QStringList() << false;
        QTest::newRow("-s") << words("-s") << true;
        QTest::newRow("--short") << words("--short") << true;
        QTest::newRow("-c after other words") << words("foo -c") << true;
        QTest::newRow("--compact") << words("--compact") << true;
        QTest::newRow("other words") << words("-v --compactly -S") << false;
    }

    void compactSwitch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, compact);
        QCOMPARE(CLINetworksListCommand::wantsCompactLayout(arguments), compact);
    }

    // Events seen by one "connect" run while other clients change the connection too:
    // "will:<id>" announces a location, "connected:<id>" reports it connected.
    void connectTracker_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("verdict"); // of the last "connected"
        QTest::addColumn<QString>("reason");
        using V = CLIConnectTracker::Verdict;
        const QString overtaken =
            QStringLiteral("the connection to \"Paris\" was overtaken by a connection to \"Tokyo\"");
        QTest::newRow("own announcement, then connected")
            << words("will:fr-par connected:fr-par") << int(V::ours) << QString();
        QTest::newRow("prepared and will-connect both announce it")
            << words("will:fr-par will:fr-par connected:fr-par") << int(V::ours) << QString();
        QTest::newRow("an earlier request's connection is not ours")
            << words("will:jp-tyo connected:jp-tyo") << int(V::notOurs) << QString();
        QTest::newRow("an earlier connection, then ours")
            << words("will:jp-tyo connected:jp-tyo will:fr-par connected:fr-par") << int(V::ours)
            << QString();
        QTest::newRow("a later request overtakes")
            << words("will:fr-par will:jp-tyo connected:jp-tyo") << int(V::overtaken) << overtaken;
        QTest::newRow("announced, but another is current")
            << words("will:fr-par connected:jp-tyo") << int(V::overtaken) << overtaken;
        QTest::newRow("no announcements: the current location tells")
            << words("connected:fr-par") << int(V::ours) << QString();
    }

    void connectTracker()
    {
        QFETCH(QStringList, events);
        QFETCH(int, verdict);
        QFETCH(QString, reason);
        const QMap<QString, QString> names{{QStringLiteral("fr-par"), QStringLiteral("Paris")},
                                           {QStringLiteral("jp-tyo"), QStringLiteral("Tokyo")}};
        const auto location = [&names](const QString &id) {
            ZQNetworkItem item;
            item.id = id;
            item.name = names.value(id);
            item.vpnConfig = XQVPNConfig{};
            item.vpnConfig->identifier = id;
            return item;
        };
        CLIConnectTracker tracker;
        QVERIFY(tracker.connected(location(QStringLiteral("fr-par"))) == CLIConnectTracker::Verdict::notOurs);
        tracker.requested(location(QStringLiteral("fr-par")));
        std::optional<CLIConnectTracker::Verdict> last;
        for (const QString &event : events) {
            const QString id = event.section(QLatin1Char(':'), 1);
            if (event.startsWith(QLatin1String("will:")))
                tracker.announced(id);
            else
                last = tracker.connected(location(id));
        }
        QVERIFY(last);
        QCOMPARE(int(*last), verdict);
        if (!reason.isEmpty())
            QCOMPARE(tracker.overtakenReason(), reason);
        QCOMPARE(tracker.stillOurs(location(QStringLiteral("fr-par"))), true);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestCliConnection)
#include "test_cli_connection.moc"
