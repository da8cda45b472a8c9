/*
 * Runs a copy of the launcher in a temporary folder, next to shell scripts that bear the names of
 * the two programs it may become, and judges it by exit code, standard output and standard error.
 * Every test row builds a new folder, so the launcher finds there just the programs the row put
 * in. A script prints its name, its arguments and, if the environment names a descriptor, the
 * words read from it, so both ways of handing words over show up in one output. The
 * missing-program test adds no scripts and checks the error text.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// viviredavar picks the program to become: the tray program without words, the command-line
// program with any word; the words reach it as given, in its argument list or, where they may hold
// a secret, in an inherited memory file (the argument list holds them masked). Stand-ins beside a
// copy of the launcher print what they were started with, and the words handed over.
class TestLauncher : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        // Stays -1 if the process did not start or did not finish in time, so comparisons with 0
        // and with 1 both fail then.
        int exitCode = -1;
        QString out;
        QString err;
    };

    static Run run(const QString &program, const QStringList &words)
    {
        QProcess process;
        process.start(program, words);
        Run result;
        // False after ten seconds and also when the start failed; a process still running is
        // killed when the QProcess is destroyed on return.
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
        // QFile::copy does not overwrite, so this needs a folder without an earlier copy; the
        // permissions are not touched if the copy failed.
        return QFile::copy(QStringLiteral(VIVIREDAVAR_LAUNCHER_BINARY), copy) &&
               QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    static bool addStandIn(const QTemporaryDir &folder, const QString &name)
    {
        QFile script(folder.filePath(name));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        // One word per line after the program's own name.
        script.write("#!/bin/sh\nbasename \"$0\"\nfor word in \"$@\"; do printf '%s\\n' \"$word\"; done\n"
                     "if [ -n \"$VIVIREDAVAR_LAUNCH_WORDS_FD\" ]; then\n"
                     "  echo handed:; tr '\\000' '\\n' < /proc/self/fd/$VIVIREDAVAR_LAUNCH_WORDS_FD | tail "
                     "-n +2; echo\n"
                     "fi\n");
        // Linux refuses to execute a file that is still open for writing, so the script is closed
        // before it can be run.
        script.close();
        return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private Q_SLOTS:
    void picksTheProgram_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("program");
        // What the next program's argument list holds; empty: the words as given, and none handed.
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no words") << QStringList() << QStringLiteral("viviredavar-tray") << QStringList();
        QTest::newRow("command") << QStringList{QStringLiteral("status")} << QStringLiteral("viviredavar-cli")
                                 << QStringList();
        // Masking starts after :// and ends at the space, so the b stays readable in the argument
        // list.
        QTest::newRow("callback URL")
            << QStringList{QStringLiteral("orvelquadevyse://auth?code=a b")}
            << QStringLiteral("viviredavar-cli") << QStringList{QStringLiteral("orvelquadevyse://*** b")};
        // An empty word still counts as a word: the expected output is the program's name followed
        // by one blank line.
        QTest::newRow("empty word") << QStringList{QString()} << QStringLiteral("viviredavar-cli")
                                    << QStringList();
        QTest::newRow("several words")
            << QStringList{QStringLiteral("login"), QStringLiteral("--key"), QStringLiteral("k e y")}
            << QStringLiteral("viviredavar-cli") << QStringList();
        // The words after the login command are masked one by one, x?y too, while the lone dash
        // stays.
        QTest::newRow("API key") << QStringList{QStringLiteral("-h"),   QStringLiteral("LOGIN tokens"),
                                                QStringLiteral("acme"), QStringLiteral("-"),
                                                QStringLiteral("k3y"),  QStringLiteral("x?y")}
                                 << QStringLiteral("viviredavar-cli")
                                 << QStringList{QStringLiteral("-h"),  QStringLiteral("LOGIN tokens"),
                                                QStringLiteral("***"), QStringLiteral("-"),
                                                QStringLiteral("***"), QStringLiteral("***")};
        QTest::newRow("address") << QStringList{QStringLiteral("status"),
                                                QStringLiteral("https://u:p@h/x#frag")}
                                 << QStringLiteral("viviredavar-cli")
                                 << QStringList{QStringLiteral("status"), QStringLiteral("https://***")};
    }

    void picksTheProgram()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, program);
        QFETCH(QStringList, shown);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(copyLauncher(folder));
        QVERIFY(addStandIn(folder, QStringLiteral("viviredavar-tray")));
        QVERIFY(addStandIn(folder, QStringLiteral("viviredavar-cli")));

        const Run result = run(folder.filePath(QStringLiteral("viviredavar")), words);
        QCOMPARE(result.exitCode, 0);
        if (shown.isEmpty()) {
            // Equality also proves that nothing was handed over, as a "handed:" line would break
            // it. For the command row the text is viviredavar-cli, then status, each on its own
            // line.
            QCOMPARE(result.out, (QStringList{program} + words).join(u'\n') + u'\n');
        } else {
            QCOMPARE(
                result.out,
                (QStringList{program} + shown + QStringList{QStringLiteral("handed:")} + words).join(u'\n') +
                    u'\n');
        }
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
