/*
 * Runs a separate probe program once for each row of a table and compares its standard output,
 * exit code and standard error with that row. console_data() gives the scenario name that
 * console() passes as the probe's only argument. The probe is a process of its own, so running out
 * of descriptors or exiting there leaves the test untouched.
 */
#include <QProcess>
#include <QtTest>

class TestCliOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void console_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QByteArray>("standardOutput");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outputFile");       // standard output goes there; empty: to the test
        QTest::addColumn<QByteArray>("standardError"); // "*": not compared
        QTest::newRow("only the command's lines after suppression")
            << QStringLiteral("print") << QByteArray("abc\ntwo\nlines \xc3\xa9\n") << 0 << QString()
            << QByteArray();
        QTest::newRow("exit with a message")
            << QStringLiteral("message") << QByteArray("Error: not logged in\n") << 1 << QString()
            << QByteArray();
        QTest::newRow("exit with a status writes nothing")
            << QStringLiteral("status") << QByteArray() << 0 << QString() << QByteArray();
        QTest::newRow("nothing printed before suppression")
            << QStringLiteral("unsuppressed") << QByteArray("plain\n") << 3 << QString() << QByteArray("*");
        // No descriptor left for a copy of standard output: the one given is written to.
        QTest::newRow("no free descriptor")
            << QStringLiteral("no-free-descriptor") << QByteArray("abc\n") << 0 << QString() << QByteArray();
        // Writes to /dev/full fail with "No space left on device". Standard output goes to that
        // file, so the test itself reads none and the row expects it empty, with the reason on
        // standard error and exit code 1.
        QTest::newRow("no free descriptor, output cannot be written")
            << QStringLiteral("no-free-descriptor") << QByteArray() << 1 << QStringLiteral("/dev/full")
            << QByteArray("Error: cannot write to standard output: No space left on device\n");
    }

    void console()
    {
        QFETCH(QString, scenario);
        QFETCH(QByteArray, standardOutput);
        QFETCH(int, exitCode);
        QFETCH(QString, outputFile);
        QFETCH(QByteArray, standardError);
        QProcess probe;
        if (!outputFile.isEmpty())
            probe.setStandardOutputFile(outputFile);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Standard error is compared byte for byte, so the level is set here, whatever the
        // surrounding environment holds.
        environment.insert(QStringLiteral("VIVIREDAVAR_LOG_LEVEL"), QStringLiteral("error"));
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(CLI_OUTPUT_PROBE), {scenario});
        QVERIFY(probe.waitForFinished(10000));
        // An exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.readAllStandardOutput(), standardOutput);
        QCOMPARE(probe.exitCode(), exitCode);
        if (standardError != "*")
            QCOMPARE(probe.readAllStandardError(), standardError);
    }
};

QTEST_GUILESS_MAIN(TestCliOutput)
#include "test_cli_output.moc"
