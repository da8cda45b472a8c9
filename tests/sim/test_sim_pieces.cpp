/*
 * Checks the simulator's building blocks inside the test process, without starting the daemon: the
 * policy that guards sign-out and quitting, the web server's range parsing and package bytes, and
 * the reading of scenario files. Each test builds its own objects, so no state passes from one to
 * the next and their order does not matter. A test with a partner named _data runs once for each
 * row the partner adds, and fetches the row's columns by name.
 */
#include "LocalWebServer.h"
#include "Scenario.h"
#include "TerminationPolicy.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrovadsim;

class TestSimPieces : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void adminCodeThrottle()
    {
        qint64 now = 1000000;
        // The policy asks this callable for the time in milliseconds. It holds a reference to
        // `now`, so adding to the variable moves the policy's clock and the test needs no real
        // waiting.
        TerminationPolicy policy([&now] { return now; });
        TerminationPolicy::Rule rule;
        rule.flow = 2;
        rule.adminCode = QStringLiteral("73914608");
        rule.freeAttempts = 2;
        rule.lockoutSeconds = 30;
        policy.setRule(2, rule);

        // For an admin code rule the text is the number of seconds still to wait; "0" means that a
        // code may be tried at once.
        QCOMPARE(policy.ask(2).text, std::optional<QString>(QStringLiteral("0")));
        QCOMPARE(policy.validate(2, 2, QStringLiteral("1")), 2); // wrong: error only
        QCOMPARE(policy.validate(2, 2, QStringLiteral("2")), 1); // wrong again: waiting time starts
        QCOMPARE(policy.ask(2).text, std::optional<QString>(QStringLiteral("30")));
        QCOMPARE(policy.validate(2, 2, QStringLiteral("73914608")), 3); // even the right code waits
        now += 29500;
        // 29,500 of the 30,000 ms are over. The 500 ms left are reported as "1", so the rest is
        // rounded up and does not read "0" while the wait still runs.
        QCOMPARE(policy.ask(2).text, std::optional<QString>(QStringLiteral("1")));
        now += 500;
        // Exactly 30,000 ms have passed now, and the right code is accepted at that very moment.
        QCOMPARE(policy.validate(2, 2, QStringLiteral("73914608")), 0);
        QCOMPARE(policy.validate(2, 1, QStringLiteral("73914608")), 4); // flow no longer matches
        // A missing code is answered like a first wrong one, with 2 and not with the 1 that starts
        // a waiting time, although two wrong tries came before the success.
        QCOMPARE(policy.validate(2, 2, std::nullopt), 2);
    }

    // The rule names no code here, so the policy makes one of six characters itself when asked;
    // validate() is then held to that code.
    void confirmationCodeIsFreshAndSingleUse()
    {
        TerminationPolicy policy;
        TerminationPolicy::Rule rule;
        rule.flow = 1;
        policy.setRule(1, rule);
        const auto first = policy.ask(1);
        QCOMPARE(first.flow, 1);
        QVERIFY(first.text && first.text->size() == 6);
        // The right code with one more character is refused, so a matching beginning is not
        // enough. This wrong try does not use the code up: the next line still succeeds with it.
        QCOMPARE(policy.validate(1, 1, *first.text + QLatin1Char('0')), 1);
        QCOMPARE(policy.validate(1, 1, *first.text), 0);
        QCOMPARE(policy.validate(1, 1, *first.text), 1); // used up
        QCOMPARE(policy.validate(1, 0, std::nullopt), 4);
    }

    void constantTimeEquals_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << "4821"
                              << "4821" << true;
        QTest::newRow("last differs") << "4821"
                                      << "4822" << false;
        QTest::newRow("prefix") << "482"
                                << "4821" << false;
        QTest::newRow("longer") << "48210"
                                << "4821" << false;
        QTest::newRow("both empty") << ""
                                    << "" << true;
        // Both strings have four characters and differ only in the second. The escape takes
        // exactly four hex digits, so the "de" after it is plain text.
        QTest::newRow("non-ASCII") << QStringLiteral("c\u00f6de") << QStringLiteral("code") << false;
    }
    void constantTimeEquals()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(TerminationPolicy::constantTimeEquals(a, b), equal);
    }

    // The package is 1000 bytes long in these rows, so offsets run from 0 to 999, and both ends of
    // a range are inclusive.
    void byteRanges_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<qint64>("first"); // -1: not satisfiable
        QTest::addColumn<qint64>("last");
        QTest::newRow("open end") << QByteArray("bytes=100-") << qint64(100) << qint64(999);
        QTest::newRow("closed") << QByteArray("bytes=0-9") << qint64(0) << qint64(9);
        QTest::newRow("end past size") << QByteArray("bytes=990-5000") << qint64(990) << qint64(999);
        // Without a start the number counts from the end: the last 10 of 1000 bytes are 990 to
        // 999.
        QTest::newRow("suffix") << QByteArray("bytes=-10") << qint64(990) << qint64(999);
        QTest::newRow("start past size") << QByteArray("bytes=1000-") << qint64(-1) << qint64(-1);
        QTest::newRow("reversed") << QByteArray("bytes=9-0") << qint64(-1) << qint64(-1);
        // A list of ranges is refused as a whole, not cut down to its first range.
        QTest::newRow("several ranges") << QByteArray("bytes=0-1,5-6") << qint64(-1) << qint64(-1);
        QTest::newRow("other unit") << QByteArray("items=0-1") << qint64(-1) << qint64(-1);
        QTest::newRow("garbage") << QByteArray("bytes=a-b") << qint64(-1) << qint64(-1);
    }
    void byteRanges()
    {
        QFETCH(QByteArray, header);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        const auto range = LocalWebServer::parseRange(header, 1000);
        QCOMPARE(range.has_value(), first >= 0);
        if (range) {
            QCOMPARE(range->first, first);
            QCOMPARE(range->second, last);
        }
        // A resumed download continues with the same bytes.
        QCOMPARE(LocalWebServer::packageBytes(0, 64).mid(10), LocalWebServer::packageBytes(10, 54));
    }

    void scenarioErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        // An empty object is a valid scenario, so every section may be left out.
        QTest::newRow("empty") << QByteArray("{}") << true;
        QTest::newRow("state not an object") << QByteArray(R"({"state": []})") << false;
        QTest::newRow("account without tenant") << QByteArray(R"({"accounts": [{"email": "a@b"}]})") << false;
        QTest::newRow("package name with a slash")
            << QByteArray(R"({"update": {"packageName": "../x"}})") << false;
        QTest::newRow("negative package size") << QByteArray(R"({"update": {"packageSize": -1}})") << false;
        QTest::newRow("port out of range") << QByteArray(R"({"web": {"port": 70000}})") << false;
    }
    void scenarioErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        Scenario scenario;
        QString error;
        // A row's JSON must be well formed: broken text parses to an empty object here, which
        // counts as a valid scenario.
        QCOMPARE(Scenario::fromJson(QJsonDocument::fromJson(json).object(), &scenario, &error), valid);
        QCOMPARE(error.isEmpty(), valid);
    }

    void largeLocationListsLoad_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<bool>("valid");
        QTest::newRow("50,000 locations") << 50000 << 40 << true;
        // The names alone take 50,000 x 400 = 20,000,000 bytes, more than the 16 MiB (16,777,216
        // bytes) a frame may have. With 40 characters they take 2,000,000.
        QTest::newRow("a snapshot over the frame limit") << 50000 << 400 << false;
    }
    void largeLocationListsLoad()
    {
        QFETCH(int, count);
        QFETCH(int, nameLength);
        QFETCH(bool, valid);
        QJsonArray list;
        const QString padding(nameLength, u'n');
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("loc-%1").arg(i);
            list.append(QJsonObject{
                {QStringLiteral("id"), id},
                {QStringLiteral("name"), padding},
                {QStringLiteral("vpnConfig"),
                 QJsonObject{{QStringLiteral("identifier"), id},
                             {QStringLiteral("hostname"), QString(id + QStringLiteral(".gw.example"))}}}});
        }
        const QJsonObject json{
            {QStringLiteral("signedInState"),
             QJsonObject{{QStringLiteral("networks"), QJsonObject{{QStringLiteral("networks"), list}}}}}};
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("large.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(json).toJson());
        // Closing writes out what is still buffered; load() opens the file by its name and would
        // otherwise find it cut short.
        file.close();
        QVERIFY(file.size() > 8 * 1024 * 1024); // over the earlier file limit
        Scenario scenario;
        QString error;
        QCOMPARE(Scenario::load(file.fileName(), &scenario, &error), valid);
        QCOMPARE(error.isEmpty(), valid);
    }

    void defaultScenarioLoads()
    {
        Scenario scenario;
        QString error;
        QVERIFY2(Scenario::load(QStringLiteral(KESTROVAD_SIM_SCENARIO_SOURCE), &scenario, &error),
                 qPrintable(error));
        QVERIFY(!scenario.accounts.isEmpty());
        // A lower bound, so that locations can be added to the scenario without touching this
        // test.
        QVERIFY(scenario.signedInState.value(QLatin1String("networks"))
                    .toObject()
                    .value(QLatin1String("networks"))
                    .toArray()
                    .size() >= 12);
    }
};

QTEST_GUILESS_MAIN(TestSimPieces)
#include "test_sim_pieces.moc"
