/*
 * Exercises the autostart entry on disk: tests put a desktop file at the path the service reports,
 * or leave it missing, call the service and read back what is there. Registering has to create or
 * replace an entry that does not start the expected program, leave a valid one alone and remove
 * entries under older labels. Enabling may only change an entry that exists. The last pair of
 * methods sends argument lists through the Exec quoting and back. Service and environment are
 * rebuilt around every test and every data row, so no row sees another's files.
 */
#include "app/DesktopEntryFile.h"
#include "app/LaunchAgentService.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Creates the parent directories first, because opening a file for writing does not. A failed
// QVERIFY here returns from this helper only: the failure is recorded, but the calling test runs
// on. The file is closed when the function returns, so the service reads the complete content.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestLaunchAgent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void createsTheEntryWhenMissing();
    void repairs_data();
    void repairs();
    void keepsAValidEntry();
    void removesEarlierGenerations();
    void enablesAutoStart_data();
    void enablesAutoStart();
    void enableWithoutEntryCreatesNothing();
    void execQuoting_data();
    void execQuoting();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<LaunchAgentService> m_service;
    // The spaces in the path matter: unless Exec is quoted, it would split into several arguments.
    const QString m_program = QStringLiteral("/opt/Orvel Quade Vyse/bin/viviredavar");
};

// The environment has to exist before the autostart directory is asked for, since the resulting
// path is expected to lie under the environment's home.
void TestLaunchAgent::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_service =
        std::make_unique<LaunchAgentService>(m_program, LaunchAgentService::defaultAutostartDirectory());
}

// Runs in the reverse order of init, so the service never outlives the environment its directory
// belongs to.
void TestLaunchAgent::cleanup()
{
    m_service.reset();
    m_env.reset();
}

void TestLaunchAgent::createsTheEntryWhenMissing()
{
    const QString path = m_service->entryPath(LaunchAgentType::orvelQuadeVyse);
    QVERIFY(path.startsWith(m_env->home()));
    QVERIFY(path.endsWith(QStringLiteral("/autostart/com.orvelQuadeVyse.app.desktop")));
    m_service->registerLaunchAgent();
    const auto entry = DesktopEntryFile::read(path);
    QVERIFY(entry);
    QCOMPARE(entry->value(QStringLiteral("Type")), std::optional(QStringLiteral("Application")));
    QCOMPARE(entry->value(QStringLiteral("Name")), std::optional(QStringLiteral("Orvel Quade Vyse")));
    // Compares the parsed arguments and not the raw text, so any quoting that yields the same two
    // words passes.
    QCOMPARE(DesktopEntryFile::execArguments(*entry->value(QStringLiteral("Exec"))),
             std::optional(QStringList{m_program, QStringLiteral("-f")}));
    QCOMPARE(entry->value(LaunchAgentService::enabledKey), std::optional(QStringLiteral("true")));
    QVERIFY(m_service->isProgramKeyValid());
}

// Each row is the content of an existing file that must count as invalid.
void TestLaunchAgent::repairs_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("other program") << QByteArray(
        "[Desktop Entry]\nType=Application\nExec=/usr/bin/other -f\n");
    // Same file name, other directory: only a comparison of the whole path notices the difference.
    QTest::newRow("earlier install path")
        << QByteArray("[Desktop Entry]\nExec=\"/old/Orvel Quade Vyse/bin/viviredavar\" -f\n");
    QTest::newRow("no Exec") << QByteArray("[Desktop Entry]\nType=Application\n");
    // The opening quote is never closed, so no argument list can be read from the value.
    QTest::newRow("broken quoting") << QByteArray(
        "[Desktop Entry]\nExec=\"/opt/Orvel Quade Vyse/bin/viviredavar\n");
    // The explicit length of 9 is needed because the literal begins with a null byte; without it
    // the array would be empty and repeat the next row.
    QTest::newRow("not a desktop file") << QByteArray("\x00\x01garbage", 9);
    QTest::newRow("empty") << QByteArray();
}

void TestLaunchAgent::repairs()
{
    QFETCH(QByteArray, content);
    const QString path = m_service->entryPath(LaunchAgentType::orvelQuadeVyse);
    writeFile(path, content);
    // Guards the row itself: if the content already counted as valid, the repair below would prove
    // nothing.
    QVERIFY(!m_service->isProgramKeyValid());
    m_service->registerLaunchAgent();
    QVERIFY(m_service->isProgramKeyValid());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole text is compared, so a repair replaces the file and merges nothing from the old
    // content.
    QCOMPARE(QString::fromUtf8(file.readAll()), m_service->currentEntry().text());
}

// The extra Comment key is the marker: it is not part of the entry the service writes, so it
// survives only if registering leaves a valid file untouched.
void TestLaunchAgent::keepsAValidEntry()
{
    const QString path = m_service->entryPath(LaunchAgentType::orvelQuadeVyse);
    DesktopEntryFile entry = m_service->currentEntry();
    entry.setValue(QStringLiteral("Comment"), QStringLiteral("kept"));
    // The directory is created while the argument is evaluated, before the write; if that fails,
    // the path is empty.
    QVERIFY(entry.write(QDir().mkpath(QFileInfo(path).absolutePath()) ? path : QString()));
    m_service->registerLaunchAgent();
    QCOMPARE(DesktopEntryFile::read(path)->value(QStringLiteral("Comment")),
             std::optional(QStringLiteral("kept")));
}

void TestLaunchAgent::removesEarlierGenerations()
{
    const QList<LaunchAgentType> old{LaunchAgentType::kvaOld, LaunchAgentType::kva,
                                     LaunchAgentType::tesselVyse};
    // In the first round the current entry does not exist yet, in the second it is already valid.
    // Old entries must go in both cases, so the removal cannot depend on a new entry being
    // written.
    for (int round = 0; round < 2; ++round) {
        for (LaunchAgentType type : old)
            writeFile(m_service->entryPath(type), "[Desktop Entry]\nExec=/usr/bin/old\n");
        m_service->registerLaunchAgent();
        for (LaunchAgentType type : old)
            QVERIFY2(!QFile::exists(m_service->entryPath(type)), qPrintable(launchAgentLabel(type)));
        QVERIFY(QFile::exists(m_service->entryPath(LaunchAgentType::orvelQuadeVyse)));
    }
    QCOMPARE(QDir(LaunchAgentService::defaultAutostartDirectory()).entryList(QDir::Files),
             QStringList{QStringLiteral("com.orvelQuadeVyse.app.desktop")});
}

// Each row is a piece of text placed inside the [Desktop Entry] group; the empty one leaves the
// enabled key out.
void TestLaunchAgent::enablesAutoStart_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::newRow("disabled") << QByteArray("X-GNOME-Autostart-enabled=false\n");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a boolean") << QByteArray("X-GNOME-Autostart-enabled=1\n");
    // The enabled key is already true here, so the row passes only if Hidden is dealt with as
    // well.
    QTest::newRow("hidden") << QByteArray("X-GNOME-Autostart-enabled=true\nHidden=true\n");
}

void TestLaunchAgent::enablesAutoStart()
{
    QFETCH(QByteArray, group);
    const QString path = m_service->entryPath(LaunchAgentType::orvelQuadeVyse);
    // The comment line, the custom key and the second group are there to show that enabling edits
    // the file in place. Exec names a program other than the service's own and must stay, as
    // enabling does not repair it.
    writeFile(path, "# note\n[Desktop Entry]\nExec=/x -f\nX-Custom=1\n" + group + "\n[Other]\nKey=2\n");
    m_service->checkAndEnableAppAutoStartByDefault();
    const auto entry = DesktopEntryFile::read(path);
    QVERIFY(entry);
    QCOMPARE(entry->value(LaunchAgentService::enabledKey), std::optional(QStringLiteral("true")));
    // Accepts a removed key as well as any value other than true.
    QVERIFY(entry->value(QStringLiteral("Hidden")) != std::optional(QStringLiteral("true")));
    QCOMPARE(entry->value(QStringLiteral("X-Custom")), std::optional(QStringLiteral("1")));
    QCOMPARE(entry->value(QStringLiteral("Exec")), std::optional(QStringLiteral("/x -f")));
    QVERIFY(entry->text().startsWith(QStringLiteral("# note\n")));
    QVERIFY(entry->text().endsWith(QStringLiteral("[Other]\nKey=2\n")));
}

void TestLaunchAgent::enableWithoutEntryCreatesNothing()
{
    m_service->checkAndEnableAppAutoStartByDefault();
    QVERIFY(!QFile::exists(m_service->entryPath(LaunchAgentType::orvelQuadeVyse)));
}

void TestLaunchAgent::execQuoting_data()
{
    QTest::addColumn<QStringList>("argv");
    QTest::newRow("plain") << QStringList{QStringLiteral("/usr/bin/viviredavar"), QStringLiteral("-f")};
    QTest::newRow("spaces") << QStringList{QStringLiteral("/opt/My Apps/viviredavar")};
    // Holds a double quote, dollar sign, backtick, backslash and percent sign, which all have a
    // special meaning in an Exec line and must come back unchanged.
    QTest::newRow("specials") << QStringList{QStringLiteral("/opt/a\"b$c`d\\e/x"), QStringLiteral("100%")};
    // The second argument is empty and must not vanish: two arguments go in and two come out.
    QTest::newRow("empty argument") << QStringList{QStringLiteral("/x"), QString()};
}

void TestLaunchAgent::execQuoting()
{
    QFETCH(QStringList, argv);
    const QString exec = DesktopEntryFile::execLine(argv);
    QCOMPARE(DesktopEntryFile::execArguments(exec), std::optional(argv));
    // Written and read back through a file as well.
    DesktopEntryFile entry;
    entry.setValue(QStringLiteral("Exec"), exec);
    const auto parsed = DesktopEntryFile::parse(entry.text());
    QCOMPARE(DesktopEntryFile::execArguments(*parsed->value(QStringLiteral("Exec"))), std::optional(argv));
}

QTEST_GUILESS_MAIN(TestLaunchAgent)
#include "test_launch_agent.moc"
