/*
 * Runs desktop-file-validate over two desktop entries: the one shipped in the source tree and the
 * autostart entry that LaunchAgentService writes. initTestCase() finds the validator and stores
 * its path, which validate() needs, so it has to succeed before any other test runs. The autostart
 * test also takes an entry through being switched off and enabled again.
 */
#include "app/DesktopEntryFile.h"
#include "app/LaunchAgentService.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// The desktop entries the application ships and writes must pass the distribution's validator.
class TestDesktopEntries : public QObject
{
    Q_OBJECT

private:
    QString m_validator;

    // Empty when the validator accepts the file, else its output.
    QString validate(const QString &path) const
    {
        QProcess process;
        process.start(m_validator, {path});
        // Gives the validator 30 seconds. A program that could not be started also ends up here,
        // because there is nothing to wait for.
        if (!process.waitForFinished(30000))
            return QStringLiteral("validator did not finish");
        const QString output =
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        // A failure without output gets a fixed text, since an empty result would be read as
        // acceptance.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return output.isEmpty() ? QStringLiteral("validator failed") : output;
        // Hints are advice; errors and warnings are not.
        for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
            // The exit code alone does not decide: a warning in the output also rejects the file,
            // and the whole output is returned so that the failed comparison shows it.
            if (line.contains(QLatin1String(": error: ")) || line.contains(QLatin1String(": warning: ")))
                return output;
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (m_validator.isEmpty()) {
            // On CI a missing validator has to fail the run, or the checks would silently stop
            // happening. Elsewhere the skip, made in initTestCase(), leaves out the remaining test
            // functions.
            if (qgetenv("CI") == "true")
                QFAIL("desktop-file-validate is missing (package desktop-file-utils, see scripts/setup)");
            QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
        }
    }

    void applicationEntry()
    {
        const QString path =
            QStringLiteral(VIVIREDAVAR_SOURCE_DIR "/resources/desktop/com.orvelQuadeVyse.app.desktop");
        QVERIFY(QFile::exists(path));
        QCOMPARE(validate(path), QString());
    }

    // Program paths with characters that have a special meaning in an entry's command line, such
    // as spaces, quotes, dollar signs, backslashes and percent signs, and which the service
    // therefore has to escape.
    void autostartEntry_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << QStringLiteral("/usr/bin/viviredavar");
        QTest::newRow("spaces") << QStringLiteral("/opt/Orvel Quade Vyse/bin/viviredavar");
        QTest::newRow("shell characters") << QStringLiteral("/home/a$b/`x`/\"q\"/back\\slash/viviredavar");
        QTest::newRow("percent and equals") << QStringLiteral("/srv/100%=done/viviredavar");
    }

    void autostartEntry()
    {
        QFETCH(QString, program);
        TestEnvironment environment;
        LaunchAgentService service(program, LaunchAgentService::defaultAutostartDirectory());
        service.registerLaunchAgent();
        const QString path = service.entryPath(LaunchAgentService::currentType);
        QVERIFY(QFile::exists(path));
        QCOMPARE(validate(path), QString());
        // Checks that the service recognises its own program in the escaped entry it has just
        // written.
        QVERIFY(service.isProgramKeyValid());

        // Switched off by the user, then enabled again by the application.
        std::optional<DesktopEntryFile> entry = DesktopEntryFile::read(path);
        QVERIFY(entry);
        entry->setValue(LaunchAgentService::enabledKey, QStringLiteral("false"));
        entry->setValue(QStringLiteral("Hidden"), QStringLiteral("true"));
        QVERIFY(entry->write(path));
        service.checkAndEnableAppAutoStartByDefault();
        // Reads the file again from disk, because the entry object above still holds the
        // switched-off values.
        QCOMPARE(DesktopEntryFile::read(path)->value(LaunchAgentService::enabledKey),
                 std::optional(QStringLiteral("true")));
        QCOMPARE(validate(path), QString());
    }
};

QTEST_GUILESS_MAIN(TestDesktopEntries)
#include "test_desktop_entries.moc"
