#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Creates or overwrites the file and adds the owner's execute bit to the permissions it was
// created with. Returns false when the file cannot be opened or its permissions cannot be changed.
bool writeExecutable(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    // Closing flushes the content, so the script is complete on disk before anything runs it.
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

} // namespace

// scripts/run on a fresh checkout builds only the programs it starts, not the tests, and names the
// demo's installation guide.
class TestRunScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsOnlyWhatItRuns_data()
    {
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<QStringList>("built");
        // Besides the two wanted programs the listing offers near misses: the _autogen names begin
        // with a wanted name, so picking targets by prefix would show up as extra ones.
        const QStringList common{QStringLiteral("viviredavar"),
                                 QStringLiteral("viviredavar_autogen"),
                                 QStringLiteral("kestrovad-sim"),
                                 QStringLiteral("kestrovad-sim_autogen"),
                                 QStringLiteral("core"),
                                 QStringLiteral("test_app_startup"),
                                 QStringLiteral("test_daemonlink_sim"),
                                 QStringLiteral("bench_notifier")};
        // The listing has no viviredavar-tray here, so asking for that target would fail the
        // comparison.
        QTest::newRow("one program") << common
                                     << QStringList{QStringLiteral("viviredavar"),
                                                    QStringLiteral("kestrovad-sim")};
        QTest::newRow("with a tray program")
            << (common + QStringList{QStringLiteral("viviredavar-tray")})
            << QStringList{QStringLiteral("viviredavar"), QStringLiteral("kestrovad-sim"),
                           QStringLiteral("viviredavar-tray")};
    }

    void buildsOnlyWhatItRuns()
    {
        QFETCH(QStringList, available);
        QFETCH(QStringList, built);

        const QStringList lines = cmakeCalls(available, {});
        QStringList builds;
        for (const QString &line : lines) {
            // The call that asks for the target listing can start the same way as the real build,
            // so it is left out of the count.
            if (line.startsWith(QLatin1String("--build build-demo ")) &&
                !line.contains(QLatin1String("--target help")))
                builds << line;
        }
        QCOMPARE(builds.size(), 1);
        // "--target " is nine characters long, so at + 9 is where the first target name starts. In
        // "--build build-demo --target viviredavar kestrovad-sim" that leaves the two program
        // names. Without the option the index is -1, and the check fails before mid() is used.
        const qsizetype at = builds.first().indexOf(QLatin1String("--target "));
        QVERIFY2(at > 0, qPrintable(builds.first()));
        QStringList targets = builds.first().mid(at + 9).split(u' ', Qt::SkipEmptyParts);
        // Both lists are sorted because the order in which the script names its targets does not
        // matter.
        std::sort(targets.begin(), targets.end());
        std::sort(built.begin(), built.end());
        QCOMPARE(targets, built);
    }

    // The demo alone names the stand-in daemon's page as the installation guide: the build is
    // configured with it, on the port the stand-in is then started on.
    void configuresTheDemosGuidePage_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("expected");
        // An empty port leaves the variable unset, so the script's own default has to appear.
        QTest::newRow("default port") << QString() << QStringLiteral("47533");
        QTest::newRow("port from the environment") << QStringLiteral("48111") << QStringLiteral("48111");
    }

    void configuresTheDemosGuidePage()
    {
        QFETCH(QString, port);
        QFETCH(QString, expected);

        QProcessEnvironment extra;
        if (!port.isEmpty())
            extra.insert(QStringLiteral("VIVIREDAVAR_DEMO_WEB_PORT"), port);
        const QStringList lines = cmakeCalls({QStringLiteral("viviredavar")}, extra);
        QVERIFY(!lines.isEmpty());
        QVERIFY2(lines.first().startsWith(QLatin1String("-S . -B build-demo ")), qPrintable(lines.first()));
        const QString guide =
            QStringLiteral("-DVIVIREDAVAR_INSTALL_GUIDE_URL=http://127.0.0.1:%1/guides/install-agent")
                .arg(expected);
        // Compared as a whole word, so a longer address that merely begins with the expected one
        // does not pass.
        QVERIFY2(lines.first().split(u' ').contains(guide), qPrintable(lines.first()));
    }

    // The demo's address does not outlive the demo: no call configures or builds build/, so a
    // later plain configure of build/ (and what is installed from it) names no guide page.
    void keepsTheDemoOutOfTheBuildFolder()
    {
        const QStringList lines = cmakeCalls({QStringLiteral("viviredavar")}, {});
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines) {
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            // Stops one word early because words.at(i + 1) is read. In "-S . -B build-demo" the
            // match is at index 2 and the folder at index 3.
            for (qsizetype i = 0; i + 1 < words.size(); ++i) {
                if (words.at(i) == QLatin1String("-B") || words.at(i) == QLatin1String("--build"))
                    QVERIFY2(words.at(i + 1) == QLatin1String("build-demo"), qPrintable(line));
            }
        }
    }

private:
    // Runs a copy of the script in a tree of its own, with stand-ins for setup and cmake; returns
    // the arguments of every cmake call. The script stops after building: there is no desktop entry
    // to write in this tree.
    static QStringList cmakeCalls(const QStringList &available, const QProcessEnvironment &extra)
    {
        // The folder and all in it are deleted on return, so the recorded calls are read before
        // that.
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("repo"));
        if (!dir.isValid() || !QDir().mkpath(root + QStringLiteral("/scripts")) ||
            !QDir().mkpath(dir.filePath(QStringLiteral("bin"))) ||
            !QFile::copy(QStringLiteral(VIVIREDAVAR_SOURCE_DIR "/scripts/run"),
                         root + QStringLiteral("/scripts/run")) ||
            !writeExecutable(root + QStringLiteral("/scripts/setup"), "#!/bin/sh\nexit 0\n"))
            return {};
        QByteArray listing;
        for (const QString &target : available)
            listing += target.toUtf8() + ": phony\n";
        // "$*" joins the arguments with spaces, which makes each call one line of the calls file.
        // A call with --target help also prints the prepared listing; other calls print nothing
        // and still succeed.
        if (!writeExecutable(dir.filePath(QStringLiteral("bin/cmake")),
                             "#!/bin/sh\n"
                             "echo \"$*\" >> \"$CMAKE_CALLS\"\n"
                             "case \"$*\" in *'--target help'*) printf '%s' \"$TARGET_LISTING\" ;; esac\n"))
            return {};
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A port set in the developer's own session would break the default-port row. It is
        // removed before extra is merged in, so only the test's value can reach the script.
        environment.remove(QStringLiteral("VIVIREDAVAR_DEMO_WEB_PORT"));
        environment.insert(QStringLiteral("PATH"), dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') +
                                                       environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("CMAKE_CALLS"), dir.filePath(QStringLiteral("calls")));
        environment.insert(QStringLiteral("TARGET_LISTING"),
                           QString::fromUtf8("[1/1] All primary targets available:\n" + listing));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        environment.insert(extra);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("bash"), {root + QStringLiteral("/scripts/run")});
        // A script that runs longer than 30 seconds gives an empty list. Its exit status is not
        // looked at, only the calls it made.
        if (!process.waitForFinished(30000))
            return {};

        QFile calls(dir.filePath(QStringLiteral("calls")));
        if (!calls.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(calls.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};

QTEST_GUILESS_MAIN(TestRunScript)
#include "test_run_script.moc"
