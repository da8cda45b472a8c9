#include "TrayRun.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtTest>

#include <atomic>
#include <optional>
#include <thread>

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

// The id of a process that has ended.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), QStringList());
    if (!process.waitForStarted())
        return 0;
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

} // namespace

// `viviredavar exit` while signed in records that the next start reconnects; a settings file that
// cannot be written keeps nothing, and the log says so. Neither an unwritable folder nor a lock file
// that another process holds or left behind keeps the tray from ending in time.
class TestQuitSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exitWhileSignedIn_data()
    {
        QTest::addColumn<QString>("unwritable"); // "file", "folder" or none
        QTest::addColumn<QString>("lock");       // the settings' lock file: "held", "left behind" or none
        QTest::addColumn<QString>("reason");     // what the log says stopped the write
        QTest::newRow("settings written") << QString() << QString() << QString();
        QTest::newRow("settings file read-only")
            << QStringLiteral("file") << QString()
            << QStringLiteral(
                   "settings could not be written (opening the file for writing: Permission denied)");
        QTest::newRow("settings folder not writable")
            << QStringLiteral("folder") << QString()
            << QStringLiteral("lock could not be taken (folder not writable: Permission denied)");
        // Held by this test, a live process on this machine: never stale.
        QTest::newRow("lock file held by another process")
            << QString() << QStringLiteral("held")
            << QStringLiteral("lock could not be taken (held by another process)");
        // Of a process that has ended, in a folder where it cannot be removed.
        QTest::newRow("lock file left behind, folder not writable")
            << QStringLiteral("folder") << QStringLiteral("left behind")
            << QStringLiteral("lock could not be taken (");
    }

    void exitWhileSignedIn()
    {
        QFETCH(QString, unwritable);
        QFETCH(QString, lock);
        QFETCH(QString, reason);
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
        // The start's settings are on disk and the tray's write has let go of the lock.
        QVERIFY(sim.waitFor(
            [&] {
                const QStringList files = folder.entryList({QStringLiteral("*.conf")}, QDir::Files);
                settings = files.isEmpty() ? QString() : folder.filePath(files.first());
                QFile file(settings);
                return file.open(QIODevice::ReadOnly) &&
                       file.readAll().contains("appLaunchedFirstTime=true") &&
                       !QFileInfo::exists(settings + QStringLiteral(".lock"));
            },
            "the tray wrote no settings"));
        std::optional<QLockFile> held;
        if (lock == QLatin1String("held")) {
            held.emplace(settings + QStringLiteral(".lock"));
            QVERIFY(held->tryLock(0));
        } else if (lock == QLatin1String("left behind")) {
            QFile leftBehind(settings + QStringLiteral(".lock"));
            QVERIFY(leftBehind.open(QIODevice::WriteOnly | QIODevice::NewOnly));
            const qint64 ended = endedProcessId();
            QVERIFY(ended > 0);
            leftBehind.write(QByteArray::number(ended) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8() +
                             '\n');
        }
        const QFile::Permissions writable = QFile::permissions(folder.path());
        if (unwritable == QLatin1String("file"))
            QVERIFY(QFile::setPermissions(settings, QFile::ReadOwner));
        else if (unwritable == QLatin1String("folder"))
            QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));

        // A held lock stays fresh: it never grows old enough to count as stale.
        std::atomic<bool> exited = false;
        std::thread refresher([&] {
            while (held && !exited) {
                QFile file(settings + QStringLiteral(".lock"));
                if (file.open(QIODevice::ReadWrite))
                    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
                QThread::msleep(500);
            }
        });
        QByteArray exitOutput;
        const int status = run.runBeside({QStringLiteral("exit")}, &exitOutput);
        exited = true;
        refresher.join();
        const bool ended = run.tray().waitForFinished(kLimitMs);
        QFile::setPermissions(folder.path(), writable);
        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
        held.reset();
        QFile::remove(settings + QStringLiteral(".lock"));
        QVERIFY2(status == 0 && ended, exitOutput.constData());

        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const bool stored = file.readAll().contains("appWillReconnect=true");
        const bool logged = run.output().contains(QStringLiteral(
            "settings could not be written to disk before quitting (appWillReconnect is lost)"));
        const bool written = unwritable.isEmpty() && lock.isEmpty();
        QVERIFY2(stored == written, qPrintable(run.output().right(3000)));
        QVERIFY2(logged == !written, qPrintable(run.output().right(3000)));
        if (!written)
            QVERIFY2(run.output().contains(reason), qPrintable(run.output().right(3000)));
    }
};

QTEST_GUILESS_MAIN(TestQuitSettings)
#include "test_quit_settings.moc"
