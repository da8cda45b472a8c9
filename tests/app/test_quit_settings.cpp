#include "TrayRun.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

namespace {

void signedIn(QJsonObject &scenario)
{
    QJsonObject state = scenario.value(QLatin1String("state")).toObject();
    state.insert(QStringLiteral("isLoggedIn"), true);
    scenario.insert(QStringLiteral("state"), state);
}

// The program the test starts: as root, under setpriv without the capabilities that pass over file
// permissions, so that a read-only file stops its writes as it stops a user's; empty when there is
// no way to do that.
QString programHeldToPermissions(const TestEnvironment &env)
{
    if (::geteuid() != 0)
        return testProgram();
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return {};
    QFile script(env.path(QStringLiteral("held-to-permissions")));
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(QStringLiteral("#!/bin/sh\nexec '%1' --bounding-set -dac_override,-dac_read_search "
                                "--inh-caps -dac_override,-dac_read_search -- '%2' \"$@\"\n")
                     .arg(setpriv, testProgram())
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script.fileName();
}

} // namespace

// `viviredavar exit` while signed in records that the next start reconnects; a settings file that
// cannot be written keeps nothing, and the log says so.
class TestQuitSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exitWhileSignedIn_data()
    {
        QTest::addColumn<QString>("unwritable"); // "file", "folder" or none
        QTest::newRow("settings written") << QString();
        QTest::newRow("settings file read-only") << QStringLiteral("file");
        QTest::newRow("settings folder not writable") << QStringLiteral("folder");
    }

    void exitWhileSignedIn()
    {
        QFETCH(QString, unwritable);
        TestEnvironment env;
        const QString program = programHeldToPermissions(env);
        if (program.isEmpty())
            QSKIP("running as root without setpriv: file permissions do not stop the program");
        SimTrayRun sim(signedIn);
        QVERIFY(sim.started());
        TrayRun &run = sim.launch(env, false, {}, program);
        QVERIFY(
            sim.waitFor([&] { return run.output().contains(QStringLiteral("XPC Connection established")); },
                        "the tray did not start"));
        const QDir folder(QString::fromUtf8(qgetenv("XDG_CONFIG_HOME")));
        QString settings;
        QVERIFY(sim.waitFor(
            [&] {
                const QStringList files = folder.entryList({QStringLiteral("*.conf")}, QDir::Files);
                settings = files.isEmpty() ? QString() : folder.filePath(files.first());
                return !settings.isEmpty();
            },
            "the tray wrote no settings"));
        const QFile::Permissions writable = QFile::permissions(folder.path());
        if (unwritable == QLatin1String("file"))
            QVERIFY(QFile::setPermissions(settings, QFile::ReadOwner));
        else if (unwritable == QLatin1String("folder"))
            QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));

        QByteArray exitOutput;
        const int status = run.runBeside({QStringLiteral("exit")}, &exitOutput);
        const bool ended = run.tray().waitForFinished(kLimitMs);
        QFile::setPermissions(folder.path(), writable);
        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY2(status == 0 && ended, exitOutput.constData());

        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const bool stored = file.readAll().contains("appWillReconnect=true");
        const bool logged = run.output().contains(QStringLiteral(
            "settings could not be written to disk before quitting (appWillReconnect is lost)"));
        QVERIFY2(stored == unwritable.isEmpty(), qPrintable(run.output().right(3000)));
        QVERIFY2(logged == !unwritable.isEmpty(), qPrintable(run.output().right(3000)));
    }
};

QTEST_GUILESS_MAIN(TestQuitSettings)
#include "test_quit_settings.moc"
