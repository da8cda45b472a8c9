#include "TrayRun.h"

#include "support/ShortTemporaryDir.h"
#include "support/TestEnvironment.h"

#include <QDirIterator>
#include <QStandardPaths>

#include <QtTest>

#include <memory>
#include <utility>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// How long a tray may take to make its removed folder's lock and sockets again.
constexpr int kRetakeMs = 15000;

// The user the trays run as when the test runs as root (CI): nobody.
constexpr uid_t kOtherUid = 65534;

// The application's folder in a runtime folder, and its instance socket and lock of an application ID.
QString applicationFolder(const QString &runtime)
{
    return runtime + QStringLiteral("/com.orvelQuadeVyse.app");
}
QString instanceSocket(const QString &runtime, const QString &applicationID)
{
    return TestPrograms::instanceSocket(runtime, applicationID);
}
QString instanceLock(const QString &runtime, const QString &applicationID)
{
    return TestPrograms::instanceLock(runtime, applicationID);
}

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

// A program of the test started as user kOtherUid (asOtherUser) or as the test's own user, in home,
// its runtime folder `runtime`, no daemon (the instance check runs before the daemon link is asked).
class UserProcess
{
public:
    // libraries: the build's libraries for the programs it starts; default: the "lib" folder beside
    // program, where one exists (TestPrograms).
    UserProcess(bool asOtherUser, const QString &program, const QString &home, const QString &runtime,
                const QStringList &words = {}, QString libraries = {},
                const QList<std::pair<QString, QString>> &extraEnvironment = {})
    {
        if (libraries.isEmpty())
            libraries = QFileInfo(program).absolutePath() + QStringLiteral("/lib");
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
        environment.insert(QStringLiteral("KESTROVAD_SOCKET"), home + QStringLiteral("/no-daemon.sock"));
        if (QFileInfo(libraries).isDir())
            environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraries);
        for (const auto &[name, value] : extraEnvironment)
            environment.insert(name, value);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        if (asOtherUser)
            m_process.start(QStringLiteral("setpriv"),
                            QStringList{QStringLiteral("--reuid=%1").arg(kOtherUid),
                                        QStringLiteral("--regid=%1").arg(kOtherUid),
                                        QStringLiteral("--clear-groups"), QStringLiteral("--"), program} +
                                words);
        else
            m_process.start(program, words);
    }
    ~UserProcess()
    {
        // SIGTERM first: a shell loop then ends the child it is waiting for (its trap) and leaves
        // no process of the test behind.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }
    QProcess &process() { return m_process; }
    bool ended() const { return m_process.state() == QProcess::NotRunning; }
    QString output()
    {
        m_output += m_process.readAll();
        return QString::fromUtf8(m_output);
    }
    // Waits until the output holds text or the process has ended; whether it holds it.
    bool waitForOutput(const QString &text)
    {
        const bool seen = QTest::qWaitFor([&] { return output().contains(text) || ended(); }, kLimitMs);
        return seen && output().contains(text);
    }
    bool waitForEnd(int limitMs = kLimitMs)
    {
        return QTest::qWaitFor([&] { return ended(); }, limitMs);
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// A home for the trays of one test, owned by the user they run as: config, state, data and cache
// folders and private runtime folders.
class UserHome
{
public:
    explicit UserHome(bool asOtherUser) : m_asOtherUser(asOtherUser)
    {
        for (const char *folder : {"config", "state", "data", "cache", "run", "run-other"})
            QDir(m_dir.path()).mkpath(QString::fromLatin1(folder));
        for (const char *folder : {"run", "run-other"})
            QFile::setPermissions(path(QString::fromLatin1(folder)),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // False (with the reason) when the trays cannot run as the user.
    bool prepare(QString *why, const QString &programsFolder)
    {
        if (!m_asOtherUser)
            return true;
        if (::geteuid() != 0) {
            *why = QStringLiteral("runs the trays as uid 65534, which needs root");
            return false;
        }
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
            *why = QStringLiteral("setpriv (util-linux) is not installed");
            return false;
        }
        QFile::setPermissions(programsFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther);
        if (!openToOthers(programsFolder) || !openToOthers(QFileInfo(m_dir.path()).absolutePath())) {
            *why = QStringLiteral("the temporary folder is not open to uid 65534");
            return false;
        }
        if (!chownTree(m_dir.path(), kOtherUid)) {
            *why = QStringLiteral("cannot hand the home to uid 65534");
            return false;
        }
        return true;
    }
    QString home() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString runtime() const { return path(QStringLiteral("run")); }
    bool asOtherUser() const { return m_asOtherUser; }

private:
    bool m_asOtherUser;
    ShortTemporaryDir m_dir{ShortTemporaryDir::kHomeRoom, QStringLiteral("home")};
};

// A copy of a system program named like the tray (its command name is the tray's), in a folder of
// its own open to every user.
QString programNamedLikeTheTray(const QTemporaryDir &folder, const QString &systemProgram)
{
    const QString copy = folder.filePath(QStringLiteral("viviredavar-tray"));
    QFile::remove(copy);
    if (!QFile::copy(QStandardPaths::findExecutable(systemProgram), copy))
        return {};
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther);
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    return copy;
}

// Whether a zombie with the tray's command name is a child of pid.
bool zombieNamedLikeTheTrayUnder(qint64 parent)
{
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(proc.filePath(entry + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0 || !line.contains("(viviredavar-tra)"))
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.value(0) == "Z" && fields.value(1).toLongLong() == parent)
            return true;
    }
    return false;
}

// A socket bound at path and not listening yet: what a starting instance holds between bind() and
// listen(). -1 on failure.
int boundSocket(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (size_t(native.size()) >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The whole-file write lock on path, taken as a tray takes its instance lock; -1 when it cannot be.
int takeLock(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The process that holds the write lock on path; 0 when none does (or the file cannot be read).
pid_t lockHolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool read = ::fcntl(fd, F_GETLK, &lock) == 0;
    ::close(fd);
    return read && lock.l_type != F_UNLCK ? lock.l_pid : 0;
}

// The inode at path; 0 when there is none.
ino_t inodeAt(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Waits for a connection on a listening socket and reads one request line from it; the connection's
// descriptor (the line in *line), or -1.
int acceptRequest(int listening, QByteArray *line)
{
    pollfd ready = {listening, POLLIN, 0};
    if (::poll(&ready, 1, kLimitMs) != 1)
        return -1;
    const int connection = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        return -1;
    char byte = 0;
    while (!line->endsWith('\n')) {
        pollfd readable = {connection, POLLIN, 0};
        if (::poll(&readable, 1, kLimitMs) != 1 || ::read(connection, &byte, 1) != 1) {
            ::close(connection);
            return -1;
        }
        line->append(byte);
    }
    return connection;
}

// The gui-services folders in a runtime's application folder, by name.
QStringList guiServicesFolders(const QString &runtime)
{
    return QDir(applicationFolder(runtime))
        .entryList({QStringLiteral("gui-services-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Whether a process listens on the socket at path.
bool listensAt(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (size_t(native.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected =
        fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return connected;
}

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

    // Processes that look like the tray beside a start: an ended one that nobody reaps (a zombie
    // with the tray's command name and no readable executable), a plain program named like it
    // coming and going, another build's trays (their own application ID, home and runtime folder)
    // started and killed within a second, over and over. None is an instance: the tray starts, as
    // root and as another user, and a second start of it still hands over and ends.
    void startsBesideLookalikes_data()
    {
        QTest::addColumn<bool>("asOtherUser");
        QTest::addColumn<QString>("lookalike");
        for (const bool other : {false, true}) {
            for (const char *kind :
                 {"zombie", "program coming and going", "other build's trays coming and going"})
                QTest::addRow("%s, %s", other ? "uid 65534" : "root", kind)
                    << other << QString::fromLatin1(kind);
        }
    }
    void startsBesideLookalikes()
    {
        QFETCH(bool, asOtherUser);
        QFETCH(QString, lookalike);
        const TestPrograms programs(TestPrograms::testApplicationID(QStringLiteral("lookalikes")));
        const TestPrograms otherBuild(TestPrograms::testApplicationID(QStringLiteral("lookalikes.other")));
        UserHome user(asOtherUser);
        UserHome otherUser(asOtherUser);
        QString why;
        if (!user.prepare(&why, programs.folder()) || !otherUser.prepare(&why, otherBuild.folder()))
            QSKIP(qPrintable(why));
        QTemporaryDir lookalikes;
        QVERIFY(lookalikes.isValid());
        const QString shell = QStringLiteral("/bin/sh");
        std::unique_ptr<UserProcess> churn;
        if (lookalike == u"zombie"_s) {
            const QString program = programNamedLikeTheTray(lookalikes, QStringLiteral("true"));
            QVERIFY(!program.isEmpty());
            // The shell becomes a sleep that never reaps the child it started.
            churn = std::make_unique<UserProcess>(
                asOtherUser, shell, user.home(), user.runtime(),
                QStringList{QStringLiteral("-c"), QStringLiteral("\"$0\" & exec sleep 300"), program});
            QVERIFY(QTest::qWaitFor([&] { return zombieNamedLikeTheTrayUnder(churn->process().processId()); },
                                    kLimitMs));
        } else if (lookalike == u"program coming and going"_s) {
            const QString program = programNamedLikeTheTray(lookalikes, QStringLiteral("sleep"));
            QVERIFY(!program.isEmpty());
            churn = std::make_unique<UserProcess>(
                asOtherUser, shell, user.home(), user.runtime(),
                QStringList{QStringLiteral("-c"),
                            QStringLiteral("trap 'exit 0' TERM; while :; do \"$0\" 0.1; done"), program});
        } else {
            churn = std::make_unique<UserProcess>(
                asOtherUser, shell, otherUser.home(), otherUser.runtime(),
                QStringList{QStringLiteral("-c"),
                            QStringLiteral("trap 'kill -9 $p; exit 0' TERM; "
                                           "while :; do \"$0\" & p=$!; sleep 0.4; kill -9 $p; wait $p; done"),
                            otherBuild.program()},
                otherBuild.libraryFolder());
        }
        QVERIFY(churn->process().waitForStarted());

        for (int round = 0; round < 3; ++round) {
            const QString tag = QStringLiteral("round %1: ").arg(round);
            UserProcess tray(asOtherUser, programs.program(), user.home(), user.runtime());
            QVERIFY2(tray.waitForOutput(QStringLiteral("Conflicting instances was found: ")),
                     qPrintable(tag + tray.output().right(3000)));
            QVERIFY2(tray.output().contains(QStringLiteral("Conflicting instances was found: false")) &&
                         !tray.ended(),
                     qPrintable(tag + tray.output().right(3000)));

            // A second start of the same build hands its activation over and ends.
            UserProcess second(asOtherUser, programs.program(), user.home(), user.runtime());
            QVERIFY2(second.waitForEnd(), qPrintable(tag + second.output().right(3000)));
            QCOMPARE(second.process().exitCode(), 0);
            QVERIFY2(tray.waitForOutput(QStringLiteral("activation requested by another process")),
                     qPrintable(tag + tray.output().right(3000)));
            QVERIFY(!tray.ended());
        }
        QVERIFY(churn->process().state() == QProcess::Running);
    }

    // A second start of the same build beside its running tray, as root and as another user (whose
    // tray is non-dumpable: its executable cannot be read): it hands its activation or callback URL
    // over and ends. One whose socket was removed (a cleaner of the runtime folder) reaches it too:
    // the tray listens again.
    void secondStartOfTheSameBuild_data()
    {
        QTest::addColumn<bool>("asOtherUser");
        QTest::newRow("root") << false;
        QTest::newRow("uid 65534") << true;
    }
    void secondStartOfTheSameBuild()
    {
        QFETCH(bool, asOtherUser);
        const TestPrograms programs(TestPrograms::testApplicationID(QStringLiteral("second")));
        UserHome user(asOtherUser);
        QString why;
        if (!user.prepare(&why, programs.folder()))
            QSKIP(qPrintable(why));
        UserProcess first(asOtherUser, programs.program(), user.home(), user.runtime());
        QVERIFY2(first.waitForOutput(QStringLiteral("Conflicting instances was found: false")) &&
                     !first.ended(),
                 qPrintable(first.output().right(3000)));

        UserProcess second(asOtherUser, programs.program(), user.home(), user.runtime());
        QVERIFY2(second.waitForEnd(), qPrintable(second.output().right(3000)));
        QCOMPARE(second.process().exitCode(), 0);
        QVERIFY2(first.waitForOutput(QStringLiteral("activation requested by another process")),
                 qPrintable(first.output().right(3000)));

        UserProcess withURL(
            asOtherUser, programs.program(), user.home(), user.runtime(),
            {QStringLiteral("orvelquadevyse://login.kestrova.net/callback?id_token=x&tenant_id=acme")});
        QVERIFY2(withURL.waitForEnd(), qPrintable(withURL.output().right(3000)));
        QCOMPARE(withURL.process().exitCode(), 0);
        QVERIFY2(first.waitForOutput(QStringLiteral("callback URL handed over by another process")),
                 qPrintable(first.output().right(3000)));

        // The tray sees its socket go and listens again: the next start reaches it.
        const QString socketPath = instanceSocket(user.runtime(), programs.applicationID());
        QVERIFY(QFile::remove(socketPath));
        QTRY_VERIFY_WITH_TIMEOUT(listensAt(socketPath), kLimitMs);
        UserProcess third(asOtherUser, programs.program(), user.home(), user.runtime());
        QVERIFY2(third.waitForEnd(), qPrintable(third.output().right(3000)));
        QCOMPARE(third.process().exitCode(), 0);
        QVERIFY2(first.waitForOutput(QStringLiteral("the instance socket was removed; listening again")),
                 qPrintable(first.output().right(3000)));
        QTRY_COMPARE_WITH_TIMEOUT(
            first.output().count(QStringLiteral("activation requested by another process")), 2, kLimitMs);
        QVERIFY(!first.ended());
    }

    // A start while the instance holds its lock and a socket bound at the instance path that does
    // not listen yet (between bind() and listen()): the start leaves the path alone and waits. The
    // holder then listens (the start's activation reaches it), ends (the start becomes the
    // instance, reachable by the next start), or never listens (after the hand-over's time the
    // start yields to it and says that its activation was not delivered).
    void startWhileTheInstanceIsBetweenBindAndListen_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::newRow("then listens") << u"listens"_s;
        QTest::newRow("then ends") << u"ends"_s;
        QTest::newRow("never listens") << u"never listens"_s;
    }
    void startWhileTheInstanceIsBetweenBindAndListen()
    {
        QFETCH(QString, holder);
        const TestPrograms programs(TestPrograms::testApplicationID(QStringLiteral("window")));
        UserHome user(false);
        QVERIFY(QDir().mkpath(applicationFolder(user.runtime())));
        QFile::setPermissions(applicationFolder(user.runtime()),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString socketPath = instanceSocket(user.runtime(), programs.applicationID());
        int lock = takeLock(instanceLock(user.runtime(), programs.applicationID()));
        QVERIFY(lock >= 0);
        int bound = boundSocket(socketPath);
        QVERIFY(bound >= 0);
        const ino_t boundInode = inodeAt(socketPath);
        const auto closeAll = qScopeGuard([&] {
            if (bound >= 0)
                ::close(bound);
            if (lock >= 0)
                ::close(lock);
        });

        UserProcess start(false, programs.program(), user.home(), user.runtime());
        QVERIFY2(start.waitForOutput(QStringLiteral("does not answer yet; waiting")),
                 qPrintable(start.output().right(3000)));
        QCOMPARE(inodeAt(socketPath), boundInode);

        if (holder == u"listens") {
            QCOMPARE(::listen(bound, 4), 0);
            QByteArray request;
            const int connection = acceptRequest(bound, &request);
            QVERIFY2(connection >= 0, qPrintable(start.output().right(3000)));
            QCOMPARE(request, QByteArray("{\"request\":\"activate\"}\n"));
            QCOMPARE(::write(connection, "ok\n", 3), ssize_t(3));
            QVERIFY(start.waitForEnd());
            ::close(connection);
            QCOMPARE(start.process().exitCode(), 0);
            QCOMPARE(inodeAt(socketPath), boundInode);
        } else if (holder == u"ends") {
            // As an instance ends: its path goes, then its lock.
            QVERIFY(QFile::remove(socketPath));
            ::close(std::exchange(bound, -1));
            ::close(std::exchange(lock, -1));
            QVERIFY2(start.waitForOutput(QStringLiteral("Conflicting instances was found: false")) &&
                         !start.ended(),
                     qPrintable(start.output().right(3000)));
            UserProcess next(false, programs.program(), user.home(), user.runtime());
            QVERIFY2(next.waitForEnd(), qPrintable(next.output().right(3000)));
            QCOMPARE(next.process().exitCode(), 0);
            QVERIFY2(start.waitForOutput(QStringLiteral("activation requested by another process")),
                     qPrintable(start.output().right(3000)));
        } else {
            QVERIFY(start.waitForEnd());
            QCOMPARE(start.process().exitCode(), 1);
            QVERIFY2(
                start.output().contains(QStringLiteral("Found conflicting app running => terminating")) &&
                    start.output().contains(QStringLiteral("; the activation was not delivered")),
                qPrintable(start.output().right(3000)));
            QCOMPARE(inodeAt(socketPath), boundInode);
        }
    }

    // A runtime folder that cannot hold the application's private folder (XDG_RUNTIME_DIR names a
    // file, a folder the user cannot write, or a shared 1777 folder where another user made the
    // application's folder first): the trays use the state folder's private "run" instead. A
    // second start hands its activation over and `exit` ends the tray; nothing is written into
    // the other user's folder.
    void unusableRuntimeFolder_data()
    {
        QTest::addColumn<bool>("asOtherUser");
        QTest::addColumn<QString>("runtime");
        for (const bool other : {false, true}) {
            for (const char *kind : {"a file", "application folder of another user", "not writable"}) {
                if (!other && QByteArrayView(kind) == "not writable")
                    continue; // root writes anyway
                QTest::addRow("%s, %s", other ? "uid 65534" : "root", kind)
                    << other << QString::fromLatin1(kind);
            }
        }
    }
    void unusableRuntimeFolder()
    {
        QFETCH(bool, asOtherUser);
        QFETCH(QString, runtime);
        const TestPrograms programs(TestPrograms::testApplicationID(QStringLiteral("runtime")));
        UserHome user(asOtherUser);
        QString why;
        if (!user.prepare(&why, programs.folder()))
            QSKIP(qPrintable(why));
        // Made by root, after the home was handed to the user.
        const QString shared = user.path(QStringLiteral("shared-run"));
        const uid_t otherParty = asOtherUser ? 0 : kOtherUid;
        if (runtime == u"a file") {
            QFile file(shared);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(shared));
            QVERIFY(::chmod(QFile::encodeName(shared).constData(),
                            runtime == u"not writable" ? 0555 : 01777) == 0);
            if (runtime == u"application folder of another user") {
                QVERIFY(QDir().mkpath(applicationFolder(shared)));
                QVERIFY(::chown(QFile::encodeName(applicationFolder(shared)).constData(), otherParty,
                                otherParty) == 0);
                QVERIFY(::chmod(QFile::encodeName(applicationFolder(shared)).constData(), 0700) == 0);
            }
        }

        UserProcess first(asOtherUser, programs.program(), user.home(), shared);
        QVERIFY2(first.waitForOutput(QStringLiteral("Conflicting instances was found: false")) &&
                     !first.ended(),
                 qPrintable(first.output().right(3000)));
        QVERIFY2(!first.output().contains(QStringLiteral("cannot open its instance socket")),
                 qPrintable(first.output().right(3000)));
        const QString fallback = user.path(QStringLiteral("state/com.orvelQuadeVyse.app/run"));
        QTRY_VERIFY(QFileInfo::exists(
            fallback + QFileInfo(instanceSocket(shared, programs.applicationID())).fileName().prepend(u'/')));

        UserProcess second(asOtherUser, programs.program(), user.home(), shared);
        QVERIFY2(second.waitForEnd(), qPrintable(second.output().right(3000)));
        QCOMPARE(second.process().exitCode(), 0);
        QVERIFY2(first.waitForOutput(QStringLiteral("activation requested by another process")),
                 qPrintable(first.output().right(3000)));

        UserProcess exit(asOtherUser, programs.program(), user.home(), shared, {QStringLiteral("exit")});
        QVERIFY2(exit.waitForEnd(), qPrintable(exit.output()));
        QVERIFY2(exit.output().contains(QStringLiteral("UI Process closed")), qPrintable(exit.output()));
        QCOMPARE(exit.process().exitCode(), 0);
        QVERIFY(first.waitForEnd());
        if (runtime == u"application folder of another user")
            QCOMPARE(QDir(applicationFolder(shared))
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList());
    }

    // Two builds (their own application IDs and homes) in one session, so with one runtime folder:
    // each start of a build reaches its own tray only. The second build starts a tray of its own,
    // its `exit` ends that tray and leaves the first build's running and reachable.
    void twoBuildsInOneRuntimeFolder_data()
    {
        QTest::addColumn<bool>("asOtherUser");
        QTest::newRow("root") << false;
        QTest::newRow("uid 65534") << true;
    }
    void twoBuildsInOneRuntimeFolder()
    {
        QFETCH(bool, asOtherUser);
        const TestPrograms buildA(TestPrograms::testApplicationID(QStringLiteral("build.a")));
        const TestPrograms buildB(TestPrograms::testApplicationID(QStringLiteral("build.b")));
        UserHome homeA(asOtherUser);
        UserHome homeB(asOtherUser);
        QString why;
        if (!homeA.prepare(&why, buildA.folder()) || !homeB.prepare(&why, buildB.folder()))
            QSKIP(qPrintable(why));
        const QString session = homeA.runtime();

        UserProcess trayA(asOtherUser, buildA.program(), homeA.home(), session);
        QVERIFY2(trayA.waitForOutput(QStringLiteral("Conflicting instances was found: false")) &&
                     !trayA.ended(),
                 qPrintable(trayA.output().right(3000)));
        UserProcess trayB(asOtherUser, buildB.program(), homeB.home(), session);
        QVERIFY2(trayB.waitForOutput(QStringLiteral("Conflicting instances was found: false")) &&
                     !trayB.ended(),
                 qPrintable(trayB.output().right(3000)));

        UserProcess exitB(asOtherUser, buildB.program(), homeB.home(), session, {QStringLiteral("exit")});
        QVERIFY2(exitB.waitForEnd(), qPrintable(exitB.output()));
        QVERIFY2(exitB.output().contains(QStringLiteral("UI Process closed")), qPrintable(exitB.output()));
        QVERIFY(trayB.waitForEnd());
        QVERIFY(!trayA.ended());
        QVERIFY(!trayA.output().contains(QStringLiteral("by another process")));

        UserProcess exitBAgain(asOtherUser, buildB.program(), homeB.home(), session,
                               {QStringLiteral("exit")});
        QVERIFY2(exitBAgain.waitForEnd(), qPrintable(exitBAgain.output()));
        QVERIFY2(exitBAgain.output().contains(QStringLiteral("UI Process is not running")),
                 qPrintable(exitBAgain.output()));
        QCOMPARE(exitBAgain.process().exitCode(), 0);
        QVERIFY(!trayA.ended());

        // The first build's tray is reachable all along: its `exit` ends it.
        UserProcess exitA(asOtherUser, buildA.program(), homeA.home(), session, {QStringLiteral("exit")});
        QVERIFY2(exitA.waitForEnd(), qPrintable(exitA.output()));
        QVERIFY2(exitA.output().contains(QStringLiteral("UI Process closed")), qPrintable(exitA.output()));
        QCOMPARE(exitA.process().exitCode(), 0);
        QVERIFY(trayA.waitForEnd());
    }

    // The instance lock's path in the user's private folder holds something that cannot be the
    // lock (a file of mode 000 or of another owner, a folder, a symbolic link): the tray replaces
    // it with a lock file that it holds (root opens the files as they are), and a second start
    // hands its activation over. A symbolic link's target is left alone.
    void unusableLockFileIsReplaced_data()
    {
        QTest::addColumn<bool>("asOtherUser");
        QTest::addColumn<QString>("entry");
        for (const bool other : {false, true}) {
            for (const char *kind : {"mode 000", "another owner", "a folder", "a symbolic link"})
                QTest::addRow("%s, %s", other ? "uid 65534" : "root", kind)
                    << other << QString::fromLatin1(kind);
        }
    }
    void unusableLockFileIsReplaced()
    {
        QFETCH(bool, asOtherUser);
        QFETCH(QString, entry);
        const TestPrograms programs(TestPrograms::testApplicationID(QStringLiteral("lockfile")));
        UserHome user(asOtherUser);
        QString why;
        if (!user.prepare(&why, programs.folder()))
            QSKIP(qPrintable(why));
        const uid_t owner = asOtherUser ? kOtherUid : 0;
        const QString folder = applicationFolder(user.runtime());
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chown(QFile::encodeName(folder).constData(), owner, owner) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        const QString lockPath = instanceLock(user.runtime(), programs.applicationID());
        const QByteArray native = QFile::encodeName(lockPath);
        const QString target = user.path(QStringLiteral("link-target"));
        if (entry == u"a folder") {
            QVERIFY(QDir().mkpath(lockPath + QStringLiteral("/inside")));
            QVERIFY(chownTree(lockPath, owner));
        } else if (entry == u"a symbolic link") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(::symlink(QFile::encodeName(target).constData(), native.constData()) == 0);
            QVERIFY(::lchown(native.constData(), owner, owner) == 0);
        } else {
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            const uid_t fileOwner = entry == u"another owner" ? (asOtherUser ? 0 : kOtherUid) : owner;
            QVERIFY(::chown(native.constData(), fileOwner, fileOwner) == 0);
            QVERIFY(::chmod(native.constData(), entry == u"mode 000" ? 0 : 0600) == 0);
        }

        UserProcess first(asOtherUser, programs.program(), user.home(), user.runtime());
        QVERIFY2(first.waitForOutput(QStringLiteral("Conflicting instances was found: false")) &&
                     !first.ended(),
                 qPrintable(first.output().right(3000)));
        QVERIFY(!first.output().contains(QStringLiteral("CA: no instance lock")));
        // The lock is a plain file now, held by the tray.
        QVERIFY(QFileInfo(lockPath).isFile() && !QFileInfo(lockPath).isSymLink());
        QCOMPARE(lockHolder(lockPath), pid_t(first.process().processId()));
        UserProcess second(asOtherUser, programs.program(), user.home(), user.runtime());
        QVERIFY2(second.waitForEnd(), qPrintable(second.output().right(3000)));
        QCOMPARE(second.process().exitCode(), 0);
        QVERIFY2(first.waitForOutput(QStringLiteral("activation requested by another process")),
                 qPrintable(first.output().right(3000)));
        if (entry == u"a symbolic link")
            QVERIFY(QFileInfo(target).isFile() && QFileInfo(target).size() == 0);
    }

    // What a start beside a running tray meets: a limit of six descriptors (it cannot even open the
    // lock file), the running tray's lock file made mode 000, the whole runtime folder removed (a
    // clean-up). The start never takes the tray's place: the limited one says why it cannot start
    // and ends with status 1, leaving the lock file alone; the tray's own mode-000 file is made
    // 0600 in place; after the removal the tray makes its folder, lock file and sockets again (the
    // sign-in page's listener on its old path). A plain start then hands its activation to the
    // tray, the first `exit` ends it and the second says that none runs.
    void startBesideARunningTrayKeepsIt_data()
    {
        QTest::addColumn<bool>("asOtherUser");
        QTest::addColumn<QString>("change");
        for (const bool other : {false, true}) {
            for (const char *kind : {"descriptor limit", "lock file mode 000", "runtime folder removed",
                                     "lock cannot be opened"}) {
                if (!other && QByteArrayView(kind) == "lock file mode 000")
                    continue; // root opens it anyway
                QTest::addRow("%s, %s", other ? "uid 65534" : "root", kind)
                    << other << QString::fromLatin1(kind);
            }
        }
    }
    void startBesideARunningTrayKeepsIt()
    {
        QFETCH(bool, asOtherUser);
        QFETCH(QString, change);
        const TestPrograms programs(TestPrograms::testApplicationID(QStringLiteral("keeps")));
        UserHome user(asOtherUser);
        QString why;
        if (!user.prepare(&why, programs.folder()))
            QSKIP(qPrintable(why));
        const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
        if (change == u"descriptor limit" && prlimit.isEmpty())
            QSKIP("prlimit (util-linux) is not installed");
        UserProcess first(asOtherUser, programs.program(), user.home(), user.runtime());
        QVERIFY2(first.waitForOutput(QStringLiteral("Conflicting instances was found: false")) &&
                     !first.ended(),
                 qPrintable(first.output().right(3000)));
        const auto pid = pid_t(first.process().processId());
        const QString lockPath = instanceLock(user.runtime(), programs.applicationID());
        const QString socketPath = instanceSocket(user.runtime(), programs.applicationID());
        QCOMPARE(lockHolder(lockPath), pid);
        QTRY_COMPARE_WITH_TIMEOUT(guiServicesFolders(user.runtime()).size(), 1, kLimitMs);
        const QString signInPage = applicationFolder(user.runtime()) + QLatin1Char('/') +
                                   guiServicesFolders(user.runtime()).constFirst() +
                                   QStringLiteral("/gui-services.sock");
        QVERIFY(listensAt(signInPage));
        const ino_t lockInode = inodeAt(lockPath);

        if (change == u"descriptor limit") {
            // How many descriptors a start has open by the lock depends on what it inherits: limits
            // from six up, until one start could not open the lock file (it says so and ends with
            // status 1). None runs on as a second tray or touches the lock file.
            bool refused = false;
            for (int limit = 6; limit <= 24 && !refused; ++limit) {
                UserProcess limited(
                    asOtherUser, prlimit, user.home(), user.runtime(),
                    {QStringLiteral("--nofile=%1").arg(limit), QStringLiteral("--"), programs.program()});
                const QString tag = QStringLiteral("limit %1: ").arg(limit);
                QVERIFY2(limited.waitForEnd(), qPrintable(tag + limited.output().right(3000)));
                refused =
                    limited.output().contains(QStringLiteral("Error: the instance lock cannot be taken ("));
                // A start that got to its instance lock says why it cannot run and is never ended by
                // a signal. (Below that, Qt's platform plugin, or the sanitizers' own reading of
                // /proc, may fail to open a file first and abort.)
                const bool atTheLock = limited.output().contains(QStringLiteral("SingleInstance: ")) ||
                                       limited.output().contains(QStringLiteral("Start: "));
                if (atTheLock)
                    QVERIFY2(limited.process().exitStatus() == QProcess::NormalExit &&
                                 limited.process().exitCode() < 128,
                             qPrintable(tag + limited.output().right(3000)));
                if (refused)
                    QVERIFY2(limited.process().exitCode() == 1,
                             qPrintable(tag + limited.output().right(3000)));
                QVERIFY2(!limited.output().contains(QStringLiteral("Conflicting instances was found: false")),
                         qPrintable(tag + limited.output().right(3000)));
                QCOMPARE(inodeAt(lockPath), lockInode);
                QCOMPARE(lockHolder(lockPath), pid);
            }
            // Where the descriptors a start inherits leave no limit between a failed start-up and a
            // lock file it opens, every start either failed before the lock or handed over.
            if (!refused)
                qWarning("no descriptor limit stopped a start at the instance lock");
        } else if (change == u"lock file mode 000") {
            QCOMPARE(::chmod(QFile::encodeName(lockPath).constData(), 0), 0);
        } else if (change == u"lock cannot be opened") {
            // Not for its kind (no descriptor left, say): it stays, and the start does not run
            // beside a tray that may hold it.
            UserProcess refused(asOtherUser, programs.program(), user.home(), user.runtime(), {}, {},
                                {{u"VIVIREDAVAR_TEST_HOOKS"_s, u"1"_s},
                                 {u"VIVIREDAVAR_TEST_INSTANCE_LOCK_ERROR"_s, QString::number(EMFILE)}});
            QVERIFY2(refused.waitForEnd(), qPrintable(refused.output().right(3000)));
            const QString line = u"Error: the instance lock cannot be taken (cannot open "_s + lockPath +
                                 u": "_s + QString::fromLocal8Bit(std::strerror(EMFILE)) +
                                 u"); not starting beside a tray that may run"_s;
            QVERIFY2(refused.process().exitStatus() == QProcess::NormalExit &&
                         refused.process().exitCode() == 1 && refused.output().contains(line),
                     qPrintable(refused.output().right(3000)));
            QCOMPARE(inodeAt(lockPath), lockInode);
        } else {
            // The tray may make it again before the removal is through: whether it all went is not
            // the question. It takes them again within 1.5 s; the bound leaves room for two busy
            // cores, and says which did not come back.
            QDir(applicationFolder(user.runtime())).removeRecursively();
            const bool back = QTest::qWaitFor(
                [&] { return lockHolder(lockPath) == pid && listensAt(socketPath) && listensAt(signInPage); },
                kRetakeMs);
            QVERIFY2(back, qPrintable(u"after the removal, not back within %1 ms:%2%3%4"_s.arg(kRetakeMs).arg(
                               lockHolder(lockPath) == pid ? QString() : u" the lock"_s,
                               listensAt(socketPath) ? QString() : u" the instance socket"_s,
                               listensAt(signInPage) ? QString() : u" the sign-in page socket"_s)));
            QVERIFY(inodeAt(lockPath) != lockInode);
            struct stat folder = {};
            QCOMPARE(::stat(QFile::encodeName(applicationFolder(user.runtime())).constData(), &folder), 0);
            QCOMPARE(folder.st_mode & 0777, mode_t(0700));
        }
        QCOMPARE(lockHolder(lockPath), pid);

        UserProcess second(asOtherUser, programs.program(), user.home(), user.runtime());
        QVERIFY2(second.waitForEnd(), qPrintable(second.output().right(3000)));
        QVERIFY2(second.process().exitCode() == 0, qPrintable(second.output().right(3000)));
        QVERIFY2(first.waitForOutput(QStringLiteral("activation requested by another process")),
                 qPrintable(first.output().right(3000)));
        if (change == u"lock file mode 000") {
            QCOMPARE(inodeAt(lockPath), lockInode);
            QCOMPARE(QFileInfo(lockPath).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ReadUser | QFileDevice::WriteUser);
        }

        UserProcess exit(asOtherUser, programs.program(), user.home(), user.runtime(),
                         {QStringLiteral("exit")});
        QVERIFY2(exit.waitForEnd(), qPrintable(exit.output()));
        QVERIFY2(exit.output().contains(QStringLiteral("UI Process closed")), qPrintable(exit.output()));
        QVERIFY(first.waitForEnd());
        UserProcess exitAgain(asOtherUser, programs.program(), user.home(), user.runtime(),
                              {QStringLiteral("exit")});
        QVERIFY2(exitAgain.waitForEnd(), qPrintable(exitAgain.output()));
        QVERIFY2(exitAgain.output().contains(QStringLiteral("UI Process is not running")),
                 qPrintable(exitAgain.output()));
        QCOMPARE(exitAgain.process().exitCode(), 0);
    }

    // The tray's folder in the runtime folder replaced by a regular file, or given to another
    // user: a start now looks in the state folder's "run" folder, and the tray moves its lock and
    // socket there. A start hands its activation to it, and `exit` ends it.
    void trayWhoseFolderIsLostMovesToTheFallback_data()
    {
        QTest::addColumn<bool>("asOtherUser");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("back");
        for (const bool other : {false, true}) {
            for (const char *kind : {"replaced by a file", "given to another user"}) {
                for (const bool back : {false, true})
                    QTest::addRow("%s, %s%s", other ? "uid 65534" : "root", kind, back ? ", then back" : "")
                        << other << QString::fromLatin1(kind) << back;
            }
        }
    }
    void trayWhoseFolderIsLostMovesToTheFallback()
    {
        QFETCH(bool, asOtherUser);
        QFETCH(QString, change);
        QFETCH(bool, back);
        if (change == u"given to another user" && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        const TestPrograms programs(TestPrograms::testApplicationID(QStringLiteral("fallback")));
        UserHome user(asOtherUser);
        QString why;
        if (!user.prepare(&why, programs.folder()))
            QSKIP(qPrintable(why));
        UserProcess first(asOtherUser, programs.program(), user.home(), user.runtime());
        QVERIFY2(first.waitForOutput(QStringLiteral("Conflicting instances was found: false")) &&
                     !first.ended(),
                 qPrintable(first.output().right(3000)));
        const auto pid = pid_t(first.process().processId());
        const QString folder = applicationFolder(user.runtime());
        QCOMPARE(lockHolder(instanceLock(user.runtime(), programs.applicationID())), pid);
        const QString fallback = user.path(QStringLiteral("state/com.orvelQuadeVyse.app/run"));
        const QString lockPath = fallback + QLatin1Char('/') + programs.applicationID() + u".tray.lock"_s;
        const QString socketPath =
            instanceSocket(user.runtime(), programs.applicationID()).replace(folder, fallback);

        if (change == u"replaced by a file") {
            QVERIFY(QFile::rename(folder, user.runtime() + u"/moved-away"_s));
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), kOtherUid - 1, kOtherUid - 1), 0);
        }
        const bool moved =
            QTest::qWaitFor([&] { return lockHolder(lockPath) == pid && listensAt(socketPath); }, kRetakeMs);
        QVERIFY2(moved, qPrintable(u"the tray did not take "_s + lockPath + u" and listen at "_s +
                                   socketPath + u"; its output: "_s + first.output().right(3000)));

        // A start finds it there; also once the runtime folder could serve again, until the tray
        // moves back.
        if (back) {
            if (change == u"replaced by a file")
                QVERIFY(QFile::remove(folder));
            else
                QCOMPARE(::chown(QFile::encodeName(folder).constData(), asOtherUser ? kOtherUid : ::geteuid(),
                                 asOtherUser ? kOtherUid : ::getegid()),
                         0);
        }
        UserProcess second(asOtherUser, programs.program(), user.home(), user.runtime());
        QVERIFY2(second.waitForEnd() && second.process().exitCode() == 0,
                 qPrintable(second.output().right(3000)));
        QVERIFY2(first.waitForOutput(QStringLiteral("activation requested by another process")),
                 qPrintable(first.output().right(3000)));
        UserProcess exit(asOtherUser, programs.program(), user.home(), user.runtime(),
                         {QStringLiteral("exit")});
        QVERIFY2(exit.waitForEnd() && exit.output().contains(QStringLiteral("UI Process closed")),
                 qPrintable(exit.output()));
        QVERIFY2(first.waitForEnd(), qPrintable(first.output().right(3000)));
    }

    // A start takes the new lock between a clean-up of the runtime folder and the tray's retake
    // (here: the tray is stopped meanwhile): the newer tray yields, and the first one runs on as
    // the one instance, which `exit` ends.
    void newerTrayYieldsAfterARemoval_data()
    {
        QTest::addColumn<bool>("asOtherUser");
        QTest::newRow("root") << false;
        QTest::newRow("uid 65534") << true;
    }
    void newerTrayYieldsAfterARemoval()
    {
        QFETCH(bool, asOtherUser);
        const TestPrograms programs(TestPrograms::testApplicationID(QStringLiteral("yields")));
        UserHome user(asOtherUser);
        QString why;
        if (!user.prepare(&why, programs.folder()))
            QSKIP(qPrintable(why));
        UserProcess first(asOtherUser, programs.program(), user.home(), user.runtime());
        QVERIFY2(first.waitForOutput(QStringLiteral("Conflicting instances was found: false")) &&
                     !first.ended(),
                 qPrintable(first.output().right(3000)));
        const auto pid = pid_t(first.process().processId());
        const QString lockPath = instanceLock(user.runtime(), programs.applicationID());
        const QString socketPath = instanceSocket(user.runtime(), programs.applicationID());

        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QVERIFY(QDir(applicationFolder(user.runtime())).removeRecursively());
        UserProcess second(asOtherUser, programs.program(), user.home(), user.runtime());
        const bool secondRuns =
            second.waitForOutput(QStringLiteral("Conflicting instances was found: false"));
        QCOMPARE(::kill(pid, SIGCONT), 0);
        QVERIFY2(secondRuns && !second.ended(), qPrintable(second.output().right(3000)));

        QVERIFY2(second.waitForEnd(kRetakeMs),
                 qPrintable(u"the newer tray did not yield: "_s + second.output().right(3000)));
        const bool taken =
            QTest::qWaitFor([&] { return lockHolder(lockPath) == pid && listensAt(socketPath); }, kRetakeMs);
        QVERIFY2(taken, qPrintable(u"the first tray did not take its lock and socket again: "_s +
                                   first.output().right(3000)));
        QVERIFY2(!first.ended(), qPrintable(first.output().right(3000)));
        UserProcess exit(asOtherUser, programs.program(), user.home(), user.runtime(),
                         {QStringLiteral("exit")});
        QVERIFY2(exit.waitForEnd() && exit.output().contains(QStringLiteral("UI Process closed")),
                 qPrintable(exit.output()));
        QVERIFY2(first.waitForEnd(), qPrintable(first.output().right(3000)));
    }

    // A browser sign-in is pending when the runtime folder is removed under the tray: the tray
    // takes its lock and socket again, so the sign-in's callback URL, handed over by a second
    // process, reaches it and completes the sign-in.
    void pendingSignInAfterTheRuntimeFolderWasRemoved()
    {
        TestEnvironment env;
        SimTrayRun tray;
        QVERIFY(tray.started());
        TrayRun &run = tray.launch(env, true);
        if (!tray.waitFor([&] { return !run.openedPages().isEmpty(); }, "the sign-in page was not opened"))
            return;
        const QUrl callback = followSignInPage(QUrl(run.openedPages().constFirst()));
        QVERIFY2(callback.isValid() && !callback.isEmpty(), tray.sim().log().constData());
        const auto pid = pid_t(run.tray().processId());
        const QString lockPath = TestPrograms::ofThisTest().instanceLock(env.runtime());
        QCOMPARE(lockHolder(lockPath), pid);

        QDir(applicationFolder(env.runtime())).removeRecursively(); // the tray may be quicker
        QTRY_VERIFY_WITH_TIMEOUT(lockHolder(lockPath) == pid &&
                                     listensAt(TestPrograms::ofThisTest().instanceSocket(env.runtime())),
                                 kLimitMs);
        QCOMPARE(run.handOver(callback.toString(QUrl::FullyEncoded)), 0);
        if (!tray.waitFor(
                [&] { return tray.control().requests(QStringLiteral("externalAuthSuccess")).size() == 1; },
                "the callback URL did not reach the tray"))
            return;
        QVERIFY(!run.output().contains(QStringLiteral("No browser sign-in is pending")));
        QCOMPARE(run.tray().state(), QProcess::Running);
    }

    // A tray ended by SIGKILL leaves its sign-in page's folder ("gui-services-*") behind: the next
    // start removes it, and keeps the folder of another build's tray that runs in the same runtime
    // folder, and one without a lock in which a listener runs (a tray of an earlier version).
    void endedTraysFoldersAreRemoved()
    {
        const TestPrograms programs(TestPrograms::testApplicationID(QStringLiteral("folders")));
        const TestPrograms otherBuild(TestPrograms::testApplicationID(QStringLiteral("folders.other")));
        UserHome user(false);
        UserHome otherUser(false);
        const QString session = user.runtime();
        UserProcess other(false, otherBuild.program(), otherUser.home(), session);
        QVERIFY2(other.waitForOutput(QStringLiteral("Conflicting instances was found: false")) &&
                     !other.ended(),
                 qPrintable(other.output().right(3000)));
        QTRY_COMPARE_WITH_TIMEOUT(guiServicesFolders(session).size(), 1, kLimitMs);
        const QString ofOtherBuild = guiServicesFolders(session).constFirst();

        UserProcess killed(false, programs.program(), user.home(), session);
        QVERIFY2(killed.waitForOutput(QStringLiteral("Conflicting instances was found: false")) &&
                     !killed.ended(),
                 qPrintable(killed.output().right(3000)));
        QTRY_COMPARE_WITH_TIMEOUT(guiServicesFolders(session).size(), 2, kLimitMs);
        killed.process().kill();
        QVERIFY(killed.waitForEnd());
        QStringList left = guiServicesFolders(session);
        left.removeOne(ofOtherBuild);
        QCOMPARE(left.size(), 1);

        const QString listening = u"gui-services-earlier"_s;
        QVERIFY(QDir(applicationFolder(session)).mkdir(listening));
        const int listener = boundSocket(applicationFolder(session) + QLatin1Char('/') + listening +
                                         QStringLiteral("/gui-services.sock"));
        QVERIFY(listener >= 0);
        const auto closeListener = qScopeGuard([&] { ::close(listener); });
        QCOMPARE(::listen(listener, 4), 0);

        UserProcess tray(false, programs.program(), user.home(), session);
        QVERIFY2(tray.waitForOutput(QStringLiteral("Conflicting instances was found: false")) &&
                     !tray.ended(),
                 qPrintable(tray.output().right(3000)));
        const QStringList after = guiServicesFolders(session);
        QVERIFY2(after.size() == 3 && after.contains(ofOtherBuild) && after.contains(listening) &&
                     !after.contains(left.constFirst()),
                 qPrintable(after.join(u' ') + u" / left by the killed tray: "_s + left.constFirst()));
        QVERIFY(!other.ended());
    }

    // A stopped tray (SIGSTOP) and `viviredavar <callback URL>`: the request is sent once. Resumed
    // while the start still waits, the tray takes it once and the start says it was delivered;
    // resumed after the start gave up, it drops the withdrawn request and the start said so.
    void stoppedTrayTakesAHandOverOnce_data()
    {
        QTest::addColumn<int>("stopMs"); // 0: until the start has ended
        QTest::newRow("resumed while the start waits") << 5000;
        QTest::newRow("resumed after the start gave up") << 0;
    }
    void stoppedTrayTakesAHandOverOnce()
    {
        QFETCH(int, stopMs);
        TestEnvironment env;
        SimTrayRun tray;
        QVERIFY(tray.started());
        TrayRun &run = tray.launch(env, false);
        QVERIFY(tray.waitFor([&] { return run.connectedOrEnded(); }, "the tray did not start"));
        QVERIFY(run.tray().state() == QProcess::Running);
        const auto pid = pid_t(run.tray().processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);

        QProcess start;
        start.setProcessEnvironment(run.environment());
        start.setProcessChannelMode(QProcess::MergedChannels);
        start.start(
            testProgram(),
            {QStringLiteral("orvelquadevyse://login.kestrova.net/callback?id_token=x&tenant_id=acme")});
        QVERIFY(start.waitForStarted());
        if (stopMs > 0) {
            QVERIFY(!start.waitForFinished(stopMs)); // the stop lasts this long
            QCOMPARE(::kill(pid, SIGCONT), 0);
            QVERIFY(start.waitForFinished(kLimitMs));
        } else {
            const bool ended = start.waitForFinished(kLimitMs);
            QCOMPARE(::kill(pid, SIGCONT), 0);
            QVERIFY(ended);
        }
        const QString said = QString::fromUtf8(start.readAll());
        if (stopMs > 0) {
            QVERIFY2(start.exitCode() == 0, qPrintable(said));
        } else {
            QCOMPARE(start.exitCode(), 1);
            QVERIFY2(
                said.contains(QStringLiteral("the running application did not answer; the callback URL was "
                                             "not delivered")),
                qPrintable(said));
        }
        // An activation after it: every request queued before has been read by then.
        QCOMPARE(run.runBeside({}), 0);
        QVERIFY(QTest::qWaitFor(
            [&] { return run.output().contains(QStringLiteral("activation requested by another process")); },
            kLimitMs));
        QCOMPARE(run.output().count(QStringLiteral("Launch process URL")), stopMs > 0 ? 1 : 0);
        if (stopMs == 0)
            QVERIFY(run.output().contains(QStringLiteral("a request whose sender has gone is dropped")));
    }

    // The instance socket's path at the first length over the limit: the tray says that it runs
    // without it, `viviredavar exit` says that it cannot reach it (not that none runs), and a
    // second start says why it could not hand its activation over. The sign-in page's listener,
    // under the same folder, cannot be opened either: Sign In says why instead of starting.
    void instanceSocketPathTooLong()
    {
        const qsizetype below = qsizetype(sizeof("/com.orvelQuadeVyse.app/instance-0123456789ab.sock") - 1);
        const ShortTemporaryDir base(below + 2, QStringLiteral("r"));
        QVERIFY2(base.isValid(), qPrintable(base.errorString()));
        const QString runtime =
            base.path() + QLatin1Char('/') + QString(107 - below - base.path().size() - 1, u'r');
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        TestEnvironment env;
        SimTrayRun tray;
        QVERIFY(tray.started());
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        TrayRun &run = tray.launch(env, true, extra);
        QVERIFY(tray.waitFor([&] { return run.connectedOrEnded(); }, "the tray did not start"));
        QVERIFY(run.tray().state() == QProcess::Running);
        // The sign-in page's listener lies under the same folder: the sign-in says why it cannot start.
        QVERIFY(tray.waitFor(
            [&] {
                return run.output().contains(
                    QStringLiteral("the sign-in page cannot be received: the socket path "));
            },
            "the sign-in did not say why it cannot start"));
        const QString reason =
            QStringLiteral("is 107 bytes long, longer than the 106 bytes the system takes");
        QVERIFY2(run.output().contains(
                     QStringLiteral("Error: the application cannot open its instance socket (the "
                                    "socket path ")) &&
                     run.output().contains(reason),
                 qPrintable(run.output().right(3000)));

        QByteArray exitOutput;
        QCOMPARE(run.runBeside({QStringLiteral("exit")}, &exitOutput), 1);
        QVERIFY2(exitOutput.contains("Error: UI Process cannot be reached: the socket path ") &&
                     exitOutput.contains(reason.toUtf8()),
                 exitOutput.constData());
        QByteArray secondOutput;
        QCOMPARE(run.runBeside({}, &secondOutput), 1);
        QVERIFY2(
            secondOutput.contains("Error: the running application cannot be reached (the socket path ") &&
                secondOutput.contains("; the activation was not delivered"),
            secondOutput.constData());
        QCOMPARE(run.tray().state(), QProcess::Running);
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

    // Two trays started at once in one home (autostart and a click at log-in), round after round:
    // one of them yields, and the one that runs on answers on its instance socket (a plain start
    // and `exit` reach it), whichever won the race for the lock.
    void twoTraysAtOnce()
    {
        SimTrayRun daemon;
        QVERIFY(daemon.started());
        for (int round = 0; round < 20; ++round) {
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

            // A plain start hands its activation to it.
            QCOMPARE(survivor.runBeside({}), 0);
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             return survivor.output().contains(
                                 QStringLiteral("activation requested by another process"));
                         },
                         kLimitMs),
                     qPrintable(QStringLiteral("round %1: ").arg(round) + survivor.output().right(3000)));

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
