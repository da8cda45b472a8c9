/*
 * Checks small free functions shared across the program: version comparison, text and list
 * helpers, URL file names, durations and process start times. Most are pure and run from tables of
 * inputs and expected results. The process cases read the real /proc of this machine first, and
 * then a made-up one in a temporary directory, where the exact start time can be calculated.
 */
#include "shared/CollectionExtensions.h"
#include "shared/ProcessStartTime.h"
#include "shared/StringExtensions.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <unistd.h>
#include <vector>

class TestSharedHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionComparison_data();
    void versionComparison();
    void versionOrderIsTotal();
    void snakeToCamelCase_data();
    void snakeToCamelCase();
    void collections();
    void caseInsensitiveEquality();
    void urlLastPathComponent_data();
    void urlLastPathComponent();
    void connectionTime_data();
    void connectionTime();
    void processStartTimeOfProcesses();
    void procStatParsing();
};

// Components are compared as numbers, missing ones count as zero, and text after a hyphen marks a
// pre-release that ranks below its release.
void TestSharedHelpers::versionComparison_data()
{
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("expected"); // -1 older, 0 same, 1 newer

    // 10 is greater than 9 as a number, while a text comparison would put "1.10" first.
    QTest::newRow("numeric component") << "1.10"
                                       << "1.9" << 1;
    QTest::newRow("padded equal") << "1.2"
                                  << "1.2.0" << 0;
    QTest::newRow("trailing zero equal") << "1.0"
                                         << "1" << 0;
    QTest::newRow("shorter older") << "2"
                                   << "2.0.1" << -1;
    QTest::newRow("letter suffix") << "3.1b"
                                   << "3.1a" << 1;
    QTest::newRow("major wins") << "10.0"
                                << "9.9.9" << 1;
    QTest::newRow("identical") << "4.2.0"
                               << "4.2.0" << 0;
    QTest::newRow("build numbers") << "4.2.0.1234"
                                   << "4.2.0.999" << 1;
    // These components have 21 digits, more than a 64-bit integer can hold, so the comparison must
    // not depend on converting them.
    QTest::newRow("huge numbers") << "1.123456789012345678901"
                                  << "1.123456789012345678900" << 1;
    QTest::newRow("leading zeros") << "1.01"
                                   << "1.1" << 0;
    // Letters compare by character code: "a" is 97 and "A" is 65.
    QTest::newRow("case matters") << "1.0a"
                                  << "1.0A" << 1;
    // An empty component ranks below a written zero, unlike a component missing at the end, which
    // equals zero.
    QTest::newRow("empty component") << "1..2"
                                     << "1.0.2" << -1;
    QTest::newRow("empty texts") << ""
                                 << "" << 0;
    QTest::newRow("empty vs zero") << ""
                                   << "0" << -1;
    QTest::newRow("pre-release below release") << "4.2-beta"
                                               << "4.2" << -1;
    QTest::newRow("pre-release below padded release") << "4.2-beta"
                                                      << "4.2.0" << -1;
    QTest::newRow("pre-release above older release") << "4.2-beta"
                                                     << "4.1.9" << 1;
    QTest::newRow("padded pre-releases equal") << "4.2.0-beta"
                                               << "4.2-beta" << 0;
    // Numbers inside the pre-release part are compared as numbers too, so 2 comes before 10.
    QTest::newRow("pre-release numbers") << "4.2-beta.2"
                                         << "4.2-beta.10" << -1;
    QTest::newRow("pre-release names") << "4.2-alpha"
                                       << "4.2-beta" << -1;
    QTest::newRow("shorter pre-release first") << "4.2-beta"
                                               << "4.2-beta.1" << -1;
    // "1-2" is pre-release 2 of version 1, so it is older than the release 1.2.
    QTest::newRow("components do not run together") << "1.2"
                                                    << "1-2" << 1;
}

// Compares all pairs in both directions, each text with itself included: 16 texts give 256
// comparisons. The expected sign follows from the positions in the list alone, so a new version
// only has to be inserted at the right rank.
void TestSharedHelpers::versionOrderIsTotal()
{
    // Ascending; versions in one inner list are equal.
    const QList<QStringList> ranks{
        {QStringLiteral("")},
        {QStringLiteral("0"), QStringLiteral("0.0")},
        {QStringLiteral("4.1.9")},
        {QStringLiteral("4.2-alpha"), QStringLiteral("4.2.0-alpha")},
        {QStringLiteral("4.2-beta")},
        {QStringLiteral("4.2-beta.1")},
        {QStringLiteral("4.2-beta.10")},
        {QStringLiteral("4.2"), QStringLiteral("4.2.0"), QStringLiteral("4.02.00")},
        {QStringLiteral("4.2.0.1")},
        {QStringLiteral("4.2.1-rc1")},
        {QStringLiteral("4.2.1")},
        {QStringLiteral("4.10")},
    };
    for (qsizetype i = 0; i < ranks.size(); ++i) {
        for (qsizetype j = 0; j < ranks.size(); ++j) {
            for (const QString &a : ranks.at(i)) {
                for (const QString &b : ranks.at(j)) {
                    const auto order = compareVersion(a, b);
                    // Only the sign of the result is used, reduced to -1, 0 or 1 so that it can be
                    // compared and printed.
                    const int actual = order < 0 ? -1 : (order > 0 ? 1 : 0);
                    const int expected = i < j ? -1 : (i > j ? 1 : 0);
                    // There are no data rows to identify a failure here, so the message names both
                    // versions.
                    if (actual != expected)
                        QFAIL(qPrintable(QStringLiteral("\"%1\" vs \"%2\": %3 instead of %4")
                                             .arg(a, b)
                                             .arg(actual)
                                             .arg(expected)));
                }
            }
        }
    }
}

void TestSharedHelpers::versionComparison()
{
    QFETCH(QString, receiver);
    QFETCH(QString, other);
    QFETCH(int, expected);

    const auto order = compareVersion(receiver, other);
    const int actual = order < 0 ? -1 : (order > 0 ? 1 : 0);
    QCOMPARE(actual, expected);
    // Both shortcuts must agree with compareVersion(), and for equal versions both are false.
    QCOMPARE(isNewerVersion(receiver, other), expected == 1);
    QCOMPARE(isOlderVersion(receiver, other), expected == -1);
    // The reverse comparison mirrors it.
    const auto reverse = compareVersion(other, receiver);
    QCOMPARE(reverse < 0 ? -1 : (reverse > 0 ? 1 : 0), -expected);
}

// Pieces between underscores are joined, with empty ones skipped. The first piece is put in lower
// case and each later one gets a single capital.
void TestSharedHelpers::snakeToCamelCase_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "access_blocked_title"
                           << "accessBlockedTitle";
    QTest::newRow("doubled leading trailing") << "__a__b"
                                              << "aB";
    QTest::newRow("trailing") << "malware_blocked_"
                              << "malwareBlocked";
    QTest::newRow("upper case input") << "ACCESS_BLOCKED"
                                      << "accessBlocked";
    // The rest of a piece is lowered as well, so "CertIFICATE" becomes "Certificate".
    QTest::newRow("mixed piece") << "sia_CertIFICATE"
                                 << "siaCertificate";
    QTest::newRow("single word") << "Title"
                                 << "title";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("only underscores") << "___"
                                      << "";
}

void TestSharedHelpers::snakeToCamelCase()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The leading :: is required, because the test function of the same name hides the free
    // function inside the class.
    QCOMPARE(::snakeToCamelCase(input), expected);
}

void TestSharedHelpers::collections()
{
    const QList<int> list{1, 2, 3};
    QCOMPARE(safeAt(list, 0), std::optional<int>(1));
    QCOMPARE(safeAt(list, 2), std::optional<int>(3));
    // Both a negative index and one equal to the size give no value instead of an out-of-range
    // access.
    QCOMPARE(safeAt(list, -1), std::nullopt);
    QCOMPARE(safeAt(list, 3), std::nullopt);
    QCOMPARE(safeAt(QStringList(), 0), std::nullopt);

    struct KeepCase
    {
        qsizetype n;
        QList<int> expected;
    };
    // A count above the size keeps everything; zero or a negative count empties the list.
    const KeepCase keepCases[] = {{3, {1, 2, 3}}, {5, {1, 2, 3}}, {2, {2, 3}}, {1, {3}}, {0, {}}, {-1, {}}};
    for (const auto &keepCase : keepCases) {
        // keepLast() changes its argument, so each case starts from a fresh copy.
        QList<int> values = list;
        keepLast(values, keepCase.n);
        QCOMPARE(values, keepCase.expected);
    }
    std::vector<QString> strings{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    keepLast(strings, 1);
    QCOMPARE(strings, std::vector<QString>{QStringLiteral("c")});

    struct RemoveCase
    {
        QSet<qsizetype> offsets;
        QList<int> expected;
    };
    // Offsets refer to positions before anything is removed: {0, 2} takes out 1 and 3 and leaves
    // 2. An offset past the end, such as 7, is ignored.
    const RemoveCase removeCases[] = {
        {{}, {1, 2, 3}}, {{0}, {2, 3}}, {{0, 2}, {2}}, {{1, 7}, {1, 3}}, {{0, 1, 2}, {}}};
    for (const auto &removeCase : removeCases) {
        QList<int> values = list;
        removeAtOffsets(values, removeCase.offsets);
        QCOMPARE(values, removeCase.expected);
    }
}

void TestSharedHelpers::caseInsensitiveEquality()
{
    using Text = std::optional<QString>;
    QVERIFY(isEqualIgnoringCase(Text(QStringLiteral("ZTNA")), Text(QStringLiteral("ztna"))));
    // Two present but null strings are equal, in contrast to two absent values below.
    QVERIFY(isEqualIgnoringCase(Text(QString()), Text(QString())));
    QVERIFY(!isEqualIgnoringCase(Text(QStringLiteral("a")), Text(QStringLiteral("b"))));
    QVERIFY(!isEqualIgnoringCase(Text(QStringLiteral("a")), std::nullopt));
    // Two absent values do not count as equal, which differs from the == of std::optional.
    QVERIFY(!isEqualIgnoringCase(std::nullopt, std::nullopt));
    QCOMPARE(onOffText(true), QStringLiteral("on"));
    QCOMPARE(onOffText(false), QStringLiteral("off"));
}

// Tells an address that cannot be parsed (no value) from a valid one without a path (an empty
// text).
void TestSharedHelpers::urlLastPathComponent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expected");

    QTest::newRow("file") << "https://example.com/updates/Agent-4.2.0.pkg" << true << "Agent-4.2.0.pkg";
    QTest::newRow("query dropped") << "https://example.com/a/b.zip?token=x" << true << "b.zip";
    // A trailing slash is skipped, so the name of the directory is returned; only the bare root
    // gives "/".
    QTest::newRow("trailing slash") << "https://example.com/a/dir/" << true << "dir";
    QTest::newRow("root") << "https://example.com/" << true << "/";
    QTest::newRow("no path") << "https://example.com" << true << "";
    QTest::newRow("percent encoded") << "https://example.com/a%20b.pkg" << true << "a b.pkg";
    QTest::newRow("file url") << "file:///tmp/update.pkg" << true << "update.pkg";
    QTest::newRow("empty") << "" << false << "";
    // A space is not allowed in a host name, so the address is invalid.
    QTest::newRow("not a url") << "http://exa mple.com/x" << false << "";
}

void TestSharedHelpers::urlLastPathComponent()
{
    QFETCH(QString, text);
    QFETCH(bool, present);
    QFETCH(QString, expected);
    // As above, :: selects the free function over the test function.
    const auto result = ::urlLastPathComponent(text);
    QCOMPARE(result.has_value(), present);
    if (present)
        QCOMPARE(*result, expected);
}

// Units that are zero are left out, except that a total of zero still shows as "0 sec".
void TestSharedHelpers::connectionTime_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << qint64(0) << "0 sec";
    QTest::newRow("seconds") << qint64(42) << "42 sec";
    // 3723 is 3600 + 2 * 60 + 3.
    QTest::newRow("all units") << qint64(3723) << "1 hr, 2 min, 3 sec";
    QTest::newRow("zero minutes left out") << qint64(3605) << "1 hr, 5 sec";
    QTest::newRow("whole hours") << qint64(7200) << "2 hr";
    // Hours do not roll over into days: 90061 is 25 * 3600 + 60 + 1.
    QTest::newRow("over a day") << qint64(90061) << "25 hr, 1 min, 1 sec";
    // Negative durations are treated as zero.
    QTest::newRow("negative") << qint64(-5) << "0 sec";
}

void TestSharedHelpers::connectionTime()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, expected);
    QCOMPARE(connectionTimeText(seconds), expected);
}

void TestSharedHelpers::processStartTimeOfProcesses()
{
    const auto own = processStartTime(QCoreApplication::applicationPid());
    QVERIFY(own.has_value());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The start time is derived from the boot time and a tick count, so a small difference from
    // the wall clock is allowed.
    QVERIFY(*own <= now.addSecs(2));
    QVERIFY(*own >= now.addDays(-1));
    // Read twice, the same process gives the same time.
    QCOMPARE(processStartTime(QCoreApplication::applicationPid()), own);
    // The parent started no later than this process.
    const auto parent = processStartTime(getppid());
    QVERIFY(parent.has_value());
    QVERIFY(*parent <= *own);

    // Zero and negative ids name no single process and must give no value.
    QCOMPARE(processStartTime(0), std::nullopt);
    QCOMPARE(processStartTime(-1), std::nullopt);
    // This number lies far above the highest process id Linux hands out, so no such process can
    // exist.
    QCOMPARE(processStartTime(0x7ffffff0), std::nullopt);
}

void TestSharedHelpers::procStatParsing()
{
    // Command names may hold spaces and parentheses: fields count from the last ")".
    const QByteArray line =
        "4242 (we ird) (name) S 1 4242 4242 0 -1 4194560 100 0 0 0 5 3 0 0 20 0 1 0 "
        "123456 1000000 200 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0\n";
    // The start time is field 22 of the line. The state letter after the last ")" is field 3, so
    // it is the 20th value from there.
    QCOMPARE(procstat::startTicks(line), std::optional<quint64>(123456));
    // A line that ends before the start time gives no value, not a wrong field.
    QCOMPARE(procstat::startTicks("4242 (cut) S 1 2 3"), std::nullopt);
    QCOMPARE(procstat::startTicks("no parenthesis"), std::nullopt);
    // The btime line is found by its name, wherever it stands among the others.
    QCOMPARE(procstat::bootTime("cpu  1 2 3\nbtime 1700000000\nprocesses 5\n"),
             std::optional<qint64>(1700000000));
    QCOMPARE(procstat::bootTime("cpu 1 2 3\n"), std::nullopt);

    // A fake /proc: boot at 1,700,000,000 s, start 250 ticks later.
    TestEnvironment environment;
    QDir(environment.home()).mkpath(QStringLiteral("proc/77"));
    QFile stat(environment.path(QStringLiteral("proc/stat")));
    QVERIFY(stat.open(QIODevice::WriteOnly));
    stat.write("btime 1700000000\n");
    stat.close();
    QFile process(environment.path(QStringLiteral("proc/77/stat")));
    QVERIFY(process.open(QIODevice::WriteOnly));
    process.write("77 (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 250 0 0\n");
    process.close();
    // Ticks per second depend on the system. With 100, 250 ticks are 2500 ms and the expected time
    // is 1700000002500.
    const qint64 ticks = sysconf(_SC_CLK_TCK);
    const auto start = processStartTime(77, environment.path(QStringLiteral("proc")));
    QVERIFY(start.has_value());
    // Multiplying by 1000 before dividing keeps the half second that whole-number division would
    // otherwise drop.
    QCOMPARE(start->toMSecsSinceEpoch(), 1700000000LL * 1000 + 250 * 1000 / ticks);
    // The fake tree has no directory for process 78, which must give no value even though the boot
    // time can be read.
    QCOMPARE(processStartTime(78, environment.path(QStringLiteral("proc"))), std::nullopt);
}

QTEST_GUILESS_MAIN(TestSharedHelpers)
#include "test_shared_helpers.moc"
