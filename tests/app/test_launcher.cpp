#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// viviredavar picks the program to become: the tray program without words, the command-line
// program with any word; the words reach it as given. Stand-ins beside a copy of the launcher
// print what they were started with.
class TestLauncher : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    static Run run(const QString &program, const QStringList &words)
    {
        QProcess process;
        process.start(program, words);
        Run result;
        if (!process.waitForFinished(10000))
            return result;
        result.exitCode = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    static bool copyLauncher(const QTemporaryDir &folder)
    {
        const QString copy = folder.filePath(QStringLiteral("viviredavar"));
        return QFile::copy(QStringLiteral(VIVIREDAVAR_LAUNCHER_BINARY), copy) &&
               QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    static bool addStandIn(const QTemporaryDir &folder, const QString &name)
    {
        QFile script(folder.filePath(name));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        // One word per line after the program's own name.
        script.write("#!/bin/sh\nbasename \"$0\"\nfor word in \"$@\"; do printf '%s\\n' \"$word\"; done\n");
        script.close();
        return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private Q_SLOTS:
    void picksTheProgram_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("program");
        QTest::newRow("no words") << QStringList() << QStringLiteral("viviredavar-tray");
        QTest::newRow("command") << QStringList{QStringLiteral("status")}
                                 << QStringLiteral("viviredavar-cli");
        QTest::newRow("callback URL") << QStringList{QStringLiteral("orvelquadevyse://auth?code=a b")}
                                      << QStringLiteral("viviredavar-cli");
        QTest::newRow("empty word") << QStringList{QString()} << QStringLiteral("viviredavar-cli");
        QTest::newRow("several words")
            << QStringList{QStringLiteral("login"), QStringLiteral("--key"), QStringLiteral("k e y")}
            << QStringLiteral("viviredavar-cli");
    }

    void picksTheProgram()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, program);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(copyLauncher(folder));
        QVERIFY(addStandIn(folder, QStringLiteral("viviredavar-tray")));
        QVERIFY(addStandIn(folder, QStringLiteral("viviredavar-cli")));

        const Run result = run(folder.filePath(QStringLiteral("viviredavar")), words);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, (QStringList{program} + words).join(u'\n') + u'\n');
    }

    // Without the program it would become, the launcher says which one it could not start.
    void missingProgram_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("program");
        QTest::newRow("no words") << QStringList() << QStringLiteral("viviredavar-tray");
        QTest::newRow("command") << QStringList{QStringLiteral("status")}
                                 << QStringLiteral("viviredavar-cli");
    }

    void missingProgram()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, program);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(copyLauncher(folder));

        const Run result = run(folder.filePath(QStringLiteral("viviredavar")), words);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.startsWith(QStringLiteral("viviredavar: cannot start ") +
                                       folder.filePath(program) + QStringLiteral(": ")),
                 qPrintable(result.err));
    }
};

QTEST_GUILESS_MAIN(TestLauncher)
#include "test_launcher.moc"
