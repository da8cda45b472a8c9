#include "TrayRun.h"

#include "support/TestEnvironment.h"

#include <QDirIterator>
#include <QStandardPaths>

#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user the trays run as when the test runs as root (CI): nobody.
constexpr uid_t kOtherUid = 65534;

// Whether uid kOtherUid can reach path: every folder on the way is searchable by others.
bool openToOthers(const QString &path)
{
    QString folder = QFileInfo(path).absoluteFilePath();
    for (;;) {
        struct stat info = {};
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            return false;
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return true;
        folder = parent;
    }
}

bool chownTree(const QString &path, uid_t uid)
{
    if (::chown(QFile::encodeName(path).constData(), uid, uid) != 0)
        return false;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (::lchown(QFile::encodeName(it.next()).constData(), uid, uid) != 0)
            return false;
    }
    return true;
}

// A tray of the test's own programs started as user kOtherUid in home, its runtime folder under it.
class OtherUserTray
{
public:
    OtherUserTray(const QString &program, const QString &home, const QString &runtime,
                  const QStringList &words = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "VIVIREDAVAR_ALLOW_CORE_DUMPS",
                                 "VIVIREDAVAR_TEST_HOOKS", "DBUS_SESSION_BUS_ADDRESS"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home);
        for (const char *name : {"CONFIG", "STATE", "DATA", "CACHE"})
            environment.insert(QStringLiteral("XDG_%1_HOME").arg(QLatin1String(name)),
                               home + QLatin1Char('/') + QString::fromLatin1(name).toLower());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No daemon: the check runs before the daemon link is asked for.
        environment.insert(QStringLiteral("KESTROVAD_SOCKET"), home + QStringLiteral("/no-daemon.sock"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("setpriv"),
                        QStringList{QStringLiteral("--reuid=%1").arg(kOtherUid),
                                    QStringLiteral("--regid=%1").arg(kOtherUid),
                                    QStringLiteral("--clear-groups"), QStringLiteral("--"), program} +
                            words);
    }
    ~OtherUserTray()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QProcess &process() { return m_process; }
    QString output()
    {
        m_output += m_process.readAll();
        return QString::fromUtf8(m_output);
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

// Tray processes beside one another: which one runs on, and that it is the one that answers.
class TestTrayInstances : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A tray of another build runs for the same user (same program name, another application ID):
    // the test's tray is no conflicting instance of it, nor it of the test's. The other build's tray
    // has an ID of its own too, neither the test's nor the build's, so that a developer's tray of
    // this build, running beside the test, conflicts with neither.
    void besideATrayOfAnotherBuild()
    {
        const QString otherID = TestPrograms::testApplicationID(QStringLiteral("otherbuild"));
        QVERIFY(otherID != TestPrograms::testApplicationID());
        QVERIFY(otherID != TestPrograms::buildApplicationID());
        TestEnvironment otherHome;
        const TestPrograms otherBuild(otherID);
        SimTrayRun other;
        QVERIFY(other.started());
        TrayRun &otherTray = other.launch(otherHome, false, {}, otherBuild.program());
        QVERIFY(other.waitFor([&] { return otherTray.connectedOrEnded(); },
                              "the tray of the other build did not start"));
        QVERIFY2(otherTray.tray().state() == QProcess::Running, qPrintable(otherTray.output().right(3000)));

        TestEnvironment env;
        SimTrayRun tray;
        QVERIFY(tray.started());
        TrayRun &run = tray.launch(env, false);
        QVERIFY(tray.waitFor([&] { return run.connectedOrEnded(); }, "the test's tray did not start"));
        QVERIFY2(!run.output().contains(QStringLiteral("Found conflicting app running")),
                 qPrintable(run.output().right(3000)));
        QCOMPARE(run.tray().state(), QProcess::Running);
        QCOMPARE(otherTray.tray().state(), QProcess::Running);
        QVERIFY(!otherTray.output().contains(QStringLiteral("Found conflicting app running")));
    }

    // As a user other than root the running tray is non-dumpable: its executable cannot be read and
    // its /proc folder belongs to root. A second tray of that user (its single-instance socket in
    // another runtime folder, so that only the check can stop it) still finds it and yields.
    void conflictingTrayOfANormalUser()
    {
        if (::geteuid() != 0)
            QSKIP("runs the trays as uid 65534, which needs root; as a normal user the suite's own "
                  "trays already run so");
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("setpriv (util-linux) is not installed");
        const TestPrograms programs(TestPrograms::testApplicationID(QStringLiteral("otheruser")));
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QFile::setPermissions(programs.folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                     QFileDevice::ExeOther);
        if (!openToOthers(programs.folder()) || !openToOthers(QFileInfo(home.path()).absolutePath()))
            QSKIP("the temporary folder is not open to uid 65534");
        for (const char *folder : {"config", "state", "data", "cache", "run-first", "run-second"})
            QVERIFY(QDir(home.path()).mkpath(QString::fromLatin1(folder)));
        for (const char *folder : {"run-first", "run-second"})
            QFile::setPermissions(home.filePath(QString::fromLatin1(folder)),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(chownTree(home.path(), kOtherUid));

        OtherUserTray first(programs.program(), home.path(), home.filePath(QStringLiteral("run-first")));
        const auto ended = [](OtherUserTray &tray) { return tray.process().state() == QProcess::NotRunning; };
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return first.output().contains(QStringLiteral("Conflicting instances was found")) ||
                                ended(first);
                     },
                     kLimitMs),
                 qPrintable(first.output().right(3000)));
        QVERIFY2(!ended(first) &&
                     first.output().contains(QStringLiteral("Conflicting instances was found: false")),
                 qPrintable(first.output().right(3000)));

        OtherUserTray second(programs.program(), home.path(), home.filePath(QStringLiteral("run-second")));
        QVERIFY2(QTest::qWaitFor([&] { return ended(second); }, kLimitMs),
                 qPrintable(second.output().right(3000)));
        QVERIFY2(second.output().contains(QStringLiteral("Found conflicting app running => terminating")),
                 qPrintable(second.output().right(3000)));
        QCOMPARE(second.process().exitCode(), 0);
        QCOMPARE(first.process().state(), QProcess::Running);

        // One that carries a callback URL yields too, and says that the URL was not delivered.
        OtherUserTray withURL(
            programs.program(), home.path(), home.filePath(QStringLiteral("run-second")),
            {QStringLiteral("orvelquadevyse://login.kestrova.net/callback?id_token=x&tenant_id=acme")});
        QVERIFY2(QTest::qWaitFor([&] { return ended(withURL); }, kLimitMs),
                 qPrintable(withURL.output().right(3000)));
        QVERIFY2(withURL.output().contains(QStringLiteral("Error: the application ended while starting; the "
                                                          "callback URL was not delivered")),
                 qPrintable(withURL.output().right(3000)));
        QCOMPARE(withURL.process().exitCode(), 1);
        QCOMPARE(first.process().state(), QProcess::Running);
    }

    // `viviredavar <callback URL>` with a URL longer than the running tray takes: the start ends
    // with an error and status 1 instead of running on as a second tray, and `exit` ends the tray.
    void callbackURLOverTheLimit()
    {
        TestEnvironment env;
        SimTrayRun tray;
        QVERIFY(tray.started());
        TrayRun &run = tray.launch(env, false);
        QVERIFY(tray.waitFor([&] { return run.connectedOrEnded(); }, "the tray did not start"));
        const QString url = QStringLiteral("orvelquadevyse://login.kestrova.net/callback?id_token=") +
                            QString(70000, u'A') + QStringLiteral("&tenant_id=acme");
        QByteArray output;
        QCOMPARE(run.runBeside({url}, &output), 1);
        QVERIFY2(output.contains("Error: the running application refused the request"), output.constData());
        QVERIFY(!output.contains("AAAA")); // the token is not echoed

        QByteArray exitOutput;
        QCOMPARE(run.runBeside({QStringLiteral("exit")}, &exitOutput), 0);
        QVERIFY2(run.tray().waitForFinished(kLimitMs), exitOutput.constData());
    }

    // Two trays started at once in one home (autostart and a click at log-in): one of them yields,
    // and the one that runs on answers on the single-instance socket, whichever won the race for it.
    void twoTraysAtOnce()
    {
        SimTrayRun daemon;
        QVERIFY(daemon.started());
        for (int round = 0; round < 10; ++round) {
            TestEnvironment env;
            const auto first = std::make_unique<TrayRun>(env, daemon.sim().socketPath(), false);
            const auto second = std::make_unique<TrayRun>(env, daemon.sim().socketPath(), false);
            const auto ended = [](TrayRun &run) { return run.tray().state() == QProcess::NotRunning; };
            QVERIFY(QTest::qWaitFor([&] { return ended(*first) || ended(*second); }, kLimitMs));
            TrayRun &survivor = ended(*first) ? *second : *first;
            TrayRun &yielded = ended(*first) ? *first : *second;
            QCOMPARE(yielded.tray().exitStatus(), QProcess::NormalExit);
            QCOMPARE(yielded.tray().exitCode(), 0);
            QVERIFY2(QTest::qWaitFor([&] { return survivor.connectedOrEnded(); }, kLimitMs),
                     qPrintable(survivor.output().right(3000)));
            QVERIFY2(!ended(survivor), qPrintable(QStringLiteral("round %1: both ended\n").arg(round) +
                                                  survivor.output().right(3000)));

            // `viviredavar exit` reaches it over the socket and it ends.
            QByteArray exitOutput;
            const int status = survivor.runBeside({QStringLiteral("exit")}, &exitOutput);
            QVERIFY2(status == 0 && survivor.tray().waitForFinished(kLimitMs),
                     qPrintable(QStringLiteral("round %1: ").arg(round) + QString::fromUtf8(exitOutput) +
                                QStringLiteral("\n--- survivor ---\n") + survivor.output().right(4000) +
                                QStringLiteral("\n--- yielded ---\n") + yielded.output().right(3000)));
        }
    }
};

QTEST_GUILESS_MAIN(TestTrayInstances)
#include "test_tray_instances.moc"
