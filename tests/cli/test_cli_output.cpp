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
        QTest::newRow("only the command's lines after suppression")
            << QStringLiteral("print") << QByteArray("abc\ntwo\nlines \xc3\xa9\n") << 0;
        QTest::newRow("exit with a message")
            << QStringLiteral("message") << QByteArray("Error: not logged in\n") << 1;
        QTest::newRow("exit with a status writes nothing") << QStringLiteral("status") << QByteArray() << 0;
        QTest::newRow("nothing printed before suppression")
            << QStringLiteral("unsuppressed") << QByteArray("plain\n") << 3;
    }

    void console()
    {
        QFETCH(QString, scenario);
        QFETCH(QByteArray, standardOutput);
        QFETCH(int, exitCode);
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VIVIREDAVAR_LOG_LEVEL"), QStringLiteral("error"));
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(CLI_OUTPUT_PROBE), {scenario});
        QVERIFY(probe.waitForFinished(10000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.readAllStandardOutput(), standardOutput);
        QCOMPARE(probe.exitCode(), exitCode);
        if (scenario != QLatin1String("unsuppressed"))
            QCOMPARE(probe.readAllStandardError(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestCliOutput)
#include "test_cli_output.moc"
