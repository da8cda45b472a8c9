/*
 * Runs the command-line program as a real process and checks what it prints, logs, asks of the
 * daemon and returns as exit code. Most tests start a simulated daemon, shape its state over a
 * control connection, and only then start the command, because the command has to find that state
 * in place. Others put a silent socket, a pretended running instance or nothing at all in the
 * daemon's place. Where descriptors, resource limits or a shell matter, the program is started
 * through QProcess directly instead of CliRun. Secrets are looked for in the log files and in the
 * process list.
 */
#include "CliProcessRun.h"
#include "SimHarness.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// GCC names the address sanitizer with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang's test sits in a nested #if because a compiler without __has_feature could not parse the
// call, even behind a defined() in the same condition.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace {

// The texts are compared exactly with the first lines of a run, in several tests; a change of
// wording in the program has to be made here too.
const QString kFirstMilestone = QStringLiteral("Wrap Main processing finished -> Connect to daemon");
const QString kConnected = QStringLiteral("XPC Connection established");

// The variable is read at each call, so the path follows the value XDG_STATE_HOME has at that
// moment.
QString cliLogPath()
{
    return QString::fromUtf8(qgetenv("XDG_STATE_HOME")) +
           QStringLiteral("/com.orvelQuadeVyse.app/logs/TesselVyse/cli.log");
}

// The kernel separates the words in cmdline with NUL bytes, so a search finds text within one
// word, not across two. A process that has gone gives an empty array, which holds neither a secret
// nor a mask.
QByteArray processWords(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Watches a process's words in the process list while `until` is false: once they show masked,
// the secret must never show again (neither in this program nor in one it execs). Returns the
// milliseconds the secret was visible at the start, -1 when it showed after the masking.
qint64 watchProcessList(qint64 pid, const QByteArray &secret, const std::function<bool()> &until)
{
    QElapsedTimer clock;
    clock.start();
    qint64 maskedAt = -1;
    // The 30 seconds end the watch even if the condition never comes true, so callers have to
    // check afterwards that what they waited for did happen.
    while (!until() && clock.elapsed() < 30000) {
        const QByteArray words = processWords(pid);
        if (words.contains(secret)) {
            // Before the first masked reading the secret may be seen, since a program cannot mask
            // its words before it runs. Afterwards one sighting fails the watch.
            if (maskedAt >= 0)
                return -1;
        } else if (maskedAt < 0 && words.contains("***")) {
            // The mask itself has to be seen: words that merely lack the secret, such as the empty
            // ones of a process that is ending, do not count as masked. Only the first such moment
            // is kept.
            maskedAt = clock.elapsed();
        }
        // The condition may depend on sockets or a QProcess of this test, whose signals arrive
        // only while events are processed. Without this the loop could run to its time limit.
        QCoreApplication::processEvents();
    }
    // Still -1 when no masked words were seen at all, so a caller's check for zero or more covers
    // that case too.
    return maskedAt;
}

// A daemon that takes the connection and then says nothing: accepted and left alone, or never
// even taken from the listen queue.
class SilentDaemon
{
public:
    // With accepts true a QLocalServer takes connections as events run; with false a plain socket
    // listens and accept() is never called. Either way the path can be connected to once the
    // constructor is done.
    SilentDaemon(const QString &path, bool accepts) : m_path(path)
    {
        if (accepts) {
            m_server.listen(path);
            // Connections are taken only while this test's event loop runs, so a test that uses
            // this mode has to wait with event processing. The sockets stay open and unread, which
            // is what makes the daemon silent.
            QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
                while (QLocalSocket *socket = m_server.nextPendingConnection())
                    m_held.append(socket);
            });
            return;
        }
        // QLocalServer would accept by itself, hence the bare socket. The kernel completes a
        // connection to a listening Unix socket while its queue has room, so the client sees
        // itself connected although nobody took it.
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The zeroed structure supplies the terminating NUL, so the encoded path has to be shorter
        // than sun_path.
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        ::listen(m_fd, 16);
    }
    ~SilentDaemon()
    {
        // m_fd is set only in the mode without accept. There the socket file has to be removed by
        // hand, while QLocalServer removes its own when it closes.
        if (m_fd >= 0) {
            ::close(m_fd);
            QFile::remove(m_path);
        }
    }

private:
    QString m_path;
    QLocalServer m_server;
    // Refers to the sockets without owning them: they are children of m_server and are deleted
    // with it.
    QList<QLocalSocket *> m_held;
    int m_fd = -1;
};

// The running tray application as a second process sees it: its instance socket takes the
// hand-over request and answers only when told.
class RunningInstance
{
public:
    // Lock and socket are both in place when the constructor returns, so a program started
    // afterwards with runtimeDirectory() finds an instance that looks complete.
    RunningInstance()
    {
        const QString folder = m_runtime.filePath(QStringLiteral("com.orvelQuadeVyse.app"));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // As the tray: the instance lock of the programs' application ID, then its socket.
        m_lock =
            ::open(QFile::encodeName(TestPrograms::ofThisTest().instanceLock(m_runtime.path())).constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Start and length stay zero, which for fcntl() means the whole file. Such a lock belongs
        // to the process, so another process sees it as taken as long as this one keeps the file
        // open.
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (m_lock >= 0)
            ::fcntl(m_lock, F_SETLK, &lock);
        m_server.listen(TestPrograms::ofThisTest().instanceSocket(m_runtime.path()));
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
            while (QLocalSocket *socket = m_server.nextPendingConnection()) {
                // The latest connection is the one answer() writes to; the request text is
                // collected from all of them.
                m_peer = socket;
                // The request may arrive in several pieces, so they are appended until the closing
                // newline is there.
                QObject::connect(socket, &QLocalSocket::readyRead, socket,
                                 [this, socket] { m_request += socket->readAll(); });
            }
        });
    }
    QString runtimeDirectory() const { return m_runtime.path(); }
    // The newline at the end marks a complete request; a half-read one does not count as received.
    bool received() const { return m_request.endsWith('\n'); }
    QByteArray request() const { return m_request; }
    // Until this is called the second process waits for its reply, which gives a test time to look
    // at its process list entry. Does nothing when no connection was made or the peer has been
    // deleted.
    void answer()
    {
        if (m_peer) {
            m_peer->write("ok\n");
            m_peer->flush();
        }
    }

    // Runs before the members are destroyed, so socket and lock are given up while their folder
    // still exists.
    ~RunningInstance()
    {
        m_server.close();
        if (m_lock >= 0)
            ::close(m_lock);
    }

private:
    // Declared first, so it is ready before the constructor builds paths in it and is destroyed
    // last, after the server whose socket lies inside.
    ShortTemporaryDir m_runtime{ShortTemporaryDir::kRuntimeRoom, QStringLiteral("rt")};
    int m_lock = -1;
    QLocalServer m_server;
    // Turns null by itself when the server deletes the socket, so answer() cannot write to a dead
    // one.
    QPointer<QLocalSocket> m_peer;
    QByteArray m_request;
};

// Token and state have distinctive values, so finding either in a process list or a request cannot
// be a coincidence.
const QString kCallbackURL = QStringLiteral("orvelquadevyse://login.acme.example/"
                                            "callback?id_token=t0k3n99&state=st4te77&tenant_id=acme");

} // namespace

// Holds no data between tests: each one builds its own environment, daemon and process as locals,
// so rows can run alone or in any order. The locals are destroyed in reverse, the command before
// the daemon it talks to.
class TestCliProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the command words, whether the daemon starts signed in, the state laid over
    // its own, the lines expected after the starting ones, and the exit code. A last expected line
    // of "..." means that further output is not compared; an empty list means that nothing may be
    // printed.
    void commands_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QJsonObject>("stateChanges");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("exitCode");

        // Splits at every single space, so a word cannot contain one, and two spaces in a row
        // would give an empty argument.
        const auto w = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        const QJsonObject paris{{QStringLiteral("id"), QStringLiteral("paris")},
                                {QStringLiteral("name"), QStringLiteral("Paris")}};
        QTest::newRow("login status, signed out") << w("login status") << false << QJsonObject()
                                                  << QStringList{QStringLiteral("Logged in: NO")} << 0;
        QTest::newRow("login status, signed in")
            << w("login status") << true << QJsonObject()
            << QStringList{QStringLiteral("Logged in: YES"),
                           QStringLiteral("User:      ada.lovelace@acme.example"),
                           QStringLiteral("Tenant:    Acme Corporation")}
            << 0;
        QTest::newRow("logout, signed out") << w("logout") << false << QJsonObject()
                                            << QStringList{QStringLiteral("Error: not logged in")} << 1;
        // The line reports the state after the sign-out, so a command that printed before the
        // daemon had finished would show YES and fail here.
        QTest::newRow("logout waits for the daemon's sign-out")
            << w("logout") << true << QJsonObject() << QStringList{QStringLiteral("Logged in: NO")} << 0;
        QTest::newRow("token login while signed in")
            << w("login token acme a@b.c key") << true << QJsonObject()
            << QStringList{QStringLiteral("Error: already logged in")} << 1;
        // State 2 appears as "connected" in the message and state 3, in the next row, as
        // "reconnecting". Both refusals name the setting that forbids the disconnect.
        QTest::newRow("disconnect with Always-On")
            << w("disconnect") << true
            << QJsonObject{{QStringLiteral("enableAlwaysON"), true},
                           {QStringLiteral("connectionState"), 2},
                           {QStringLiteral("currentNetwork"), paris}}
            << QStringList{QStringLiteral(
                   "Error: Can't disconnect connected network \"Paris\"; Reason: Always ON enabled")}
            << 1;
        // No current network at all: the message has to fill in "(UNDEFINED)" for the missing name
        // instead of failing on the null.
        QTest::newRow("disconnect with Wi-Fi security")
            << w("disconnect") << true
            << QJsonObject{{QStringLiteral("wifiSecurityActivated"), true},
                           {QStringLiteral("connectionState"), 3},
                           {QStringLiteral("currentNetwork"), QJsonValue::Null}}
            << QStringList{QStringLiteral("Error: Can't disconnect reconnecting network \"(UNDEFINED)\"; "
                                          "Reason: Automatic Wi-Fi Security activated")}
            << 1;
        // Sets no connectionState, so the simulated daemon's own starting value applies, which the
        // command is expected to take as disconnected.
        QTest::newRow("disconnect while disconnected")
            << w("disconnect") << true << QJsonObject{{QStringLiteral("currentNetwork"), paris}}
            << QStringList{QStringLiteral("Error: network \"Paris\" is already disconnected")} << 1;
        // DNS filtering follows isPrivate, so the detailed list shows it ON for Lab and OFF for
        // Paris from the same helper. Without withConfig the vpnConfig key is absent altogether,
        // as the row for a missing configuration needs.
        const auto location = [](const char *id, const char *name, bool isPrivate, bool withConfig = true) {
            QJsonObject item{{QStringLiteral("id"), QString::fromLatin1(id)},
                             {QStringLiteral("name"), QString::fromLatin1(name)},
                             {QStringLiteral("isPrivate"), isPrivate},
                             {QStringLiteral("dnsFiltering"), isPrivate}};
            if (withConfig)
                item.insert(QStringLiteral("vpnConfig"),
                            QJsonObject{{QStringLiteral("identifier"), QString::fromLatin1(id)}});
            return item;
        };
        // "Lab" is deliberately ambiguous: it is the name of the location with the ID "lab" and
        // also the ID of the one named "Lobby". The outer object is needed because the state's
        // "networks" value has a "networks" array inside it.
        const QJsonObject locations{
            {QStringLiteral("networks"),
             QJsonArray{location("paris", "Paris", false), location("lab", "Lab", true),
                        location("Lab", "Lobby", false), location("bare", "Bare", false, false)}}};
        // Works on its own copy, so a row's changes are extended with the locations without
        // touching the shared object.
        const auto with = [&](QJsonObject changes) {
            changes.insert(QStringLiteral("networks"), locations);
            return changes;
        };
        const QString more = QStringLiteral("...");
        QTest::newRow("status without a current network")
            << w("status") << true << QJsonObject{{QStringLiteral("currentNetwork"), QJsonValue::Null}}
            << QStringList{QStringLiteral("Status: Stopped. No available network found.")} << 1;
        // "statusfoo" runs the status command, so a word that only begins with the command's name
        // is accepted. The null public address has to be shown as N/A, while the internal one is
        // printed as it came.
        QTest::newRow("status prefix")
            << w("statusfoo") << true
            << QJsonObject{{QStringLiteral("currentNetwork"), location("lab", "Lab", true)},
                           {QStringLiteral("connectionState"), 0},
                           {QStringLiteral("publicIPAddress"), QJsonValue::Null},
                           {QStringLiteral("internalIPAddress"), QStringLiteral("10.9.0.7")}}
            << QStringList{QStringLiteral("Network:         Lab"),
                           QStringLiteral("Status:          disconnected"),
                           QStringLiteral("Time connected:  0 sec"),
                           QStringLiteral("Public IP:       N/A"),
                           QStringLiteral("Internal IP:     10.9.0.7"),
                           more}
            << 0;
        QTest::newRow("connect, no list")
            << w("connect paris") << true << QJsonObject{{QStringLiteral("networks"), QJsonValue::Null}}
            << QStringList{QStringLiteral("Error: NetworksList is unavailable")} << 1;
        // The list is there but has no match, unlike the row above, where the list itself is null;
        // the two cases have different errors.
        QTest::newRow("connect, unknown network")
            << w("connect -n nowhere") << true << with({})
            << QStringList{QStringLiteral("Error: Network with Name or ID \"nowhere\" not found")} << 1;
        // Without an argument the current network is used. With none set, the search text is empty
        // and appears as "" in the message.
        QTest::newRow("connect, no argument and no current network")
            << w("connect") << true << with({{QStringLiteral("currentNetwork"), QJsonValue::Null}})
            << QStringList{QStringLiteral("Error: Network with Name or ID \"\" not found")} << 1;
        // Two values are refused even before it matters whether either exists: neither "a" nor "b"
        // is in the list, yet the error is about the number of parameters.
        QTest::newRow("connect, two -n=")
            << w("connect -n=a -n=b") << true << with({})
            << QStringList{QStringLiteral("Error: multiple network parameters")} << 1;
        QTest::newRow("connect, empty --network-id=")
            << w("connect --network-id=") << true << with({})
            << QStringList{QStringLiteral("Error: empty network parameter")} << 1;
        // Asking for the network that is already connected is not an error: the exit code is 0,
        // unlike for a disconnect while disconnected.
        QTest::newRow("connect, already connected")
            << w("connect --network-id paris") << true
            << with({{QStringLiteral("currentNetwork"), location("paris", "Paris", false)},
                     {QStringLiteral("connectionState"), 2}})
            << QStringList{QStringLiteral("Network \"Paris\" already connected")} << 0;
        QTest::newRow("connect, Always-On refuses")
            << w("connect") << true
            << with({{QStringLiteral("currentNetwork"), location("paris", "Paris", false)},
                     {QStringLiteral("enableAlwaysON"), true}})
            << QStringList{QStringLiteral("Error: Always ON enabled for \"Paris\"")} << 1;
        QTest::newRow("connect, no configuration")
            << w("connect Bare") << true << with({})
            << QStringList{QStringLiteral("Error: Selected network vpnConfiguration is nil")} << 1;
        // "Lab" matches one location's name and another's ID. The expected network is Lobby, which
        // shows that the ID wins although the location named Lab stands earlier in the list.
        QTest::newRow("connect by identifier before name")
            << w("connect Lab") << true << with({{QStringLiteral("currentNetwork"), QJsonValue::Null}})
            << QStringList{QStringLiteral("Network:         Lobby"),
                           QStringLiteral("Status:          connected"), more}
            << 0;
        QTest::newRow("disconnect") << w("disconnect") << true
                                    << with({{QStringLiteral("currentNetwork"),
                                              location("paris", "Paris", false)},
                                             {QStringLiteral("connectionState"), 2}})
                                    << QStringList{QStringLiteral("Network Paris disconnected")} << 0;
        QTest::newRow("list, no networks")
            << w("list") << true << QJsonObject{{QStringLiteral("networks"), QJsonValue::Null}}
            << QStringList{QStringLiteral("Error: Couldn't get networks")} << 1;
        // An empty list is a valid answer and ends with 0, whereas the null list of the row before
        // is an error.
        QTest::newRow("list, empty") << w("list") << true
                                     << QJsonObject{{QStringLiteral("networks"),
                                                     QJsonObject{{QStringLiteral("networks"), QJsonArray()}}}}
                                     << QStringList{QStringLiteral("none")} << 0;
        // Private locations come first, then the public ones in the order the daemon sent them:
        // Paris, Lobby, Bare. ID and name are separated by a space and a tab.
        QTest::newRow("list, compact")
            << w("list --short") << true << with({})
            << QStringList{QStringLiteral("Private:"),      QStringLiteral("[lab] \tLab"),
                           QStringLiteral("Public:"),       QStringLiteral("[paris] \tParis"),
                           QStringLiteral("[Lab] \tLobby"), QStringLiteral("[bare] \tBare")}
            << 0;
        // Here the daemon's order is kept without grouping, so public Paris comes before private
        // Lab. The remaining two locations fall under "..." and are not compared.
        QTest::newRow("list, detailed")
            << w("list -x") << true << with({})
            << QStringList{QStringLiteral("Name: Paris"),
                           QStringLiteral("ID:   paris"),
                           QStringLiteral("Type: public"),
                           QStringLiteral("Options: SplitTunneling=OFF, DNS Filtering=OFF, Custom DNS=OFF, "
                                          "Custom Config=OFF"),
                           QString(),
                           QStringLiteral("Name: Lab"),
                           QStringLiteral("ID:   lab"),
                           QStringLiteral("Type: private"),
                           QStringLiteral("Options: SplitTunneling=OFF, DNS Filtering=ON, Custom DNS=OFF, "
                                          "Custom Config=OFF"),
                           more}
            << 0;
        // A location's name inside a message is cut as the menus cut it; where the name is what was
        // asked for (the list, the status), it stays whole.
        const QString longName(100000, u'N');
        // 79 characters and the ellipsis make 80 in all, so a name of 100000 characters leaves
        // only 80 in a message.
        const QString cut = QString(79, u'N') + QChar(0x2026);
        const QJsonObject far{{QStringLiteral("id"), QStringLiteral("far")},
                              {QStringLiteral("name"), longName},
                              {QStringLiteral("vpnConfig"),
                               QJsonObject{{QStringLiteral("identifier"), QStringLiteral("far")}}}};
        const QJsonObject farOnly{{QStringLiteral("networks"), QJsonArray{far}}};
        QTest::newRow("disconnect while disconnected, a long name")
            << w("disconnect") << true << QJsonObject{{QStringLiteral("currentNetwork"), far}}
            << QStringList{QStringLiteral("Error: network \"%1\" is already disconnected").arg(cut)} << 1;
        QTest::newRow("connect, already connected, a long name")
            << w("connect far") << true
            << QJsonObject{{QStringLiteral("networks"), farOnly},
                           {QStringLiteral("currentNetwork"), far},
                           {QStringLiteral("connectionState"), 2}}
            << QStringList{QStringLiteral("Network \"%1\" already connected").arg(cut)} << 0;
        QTest::newRow("disconnect, a long name")
            << w("disconnect") << true
            << QJsonObject{{QStringLiteral("currentNetwork"), far}, {QStringLiteral("connectionState"), 2}}
            << QStringList{QStringLiteral("Network %1 disconnected").arg(cut)} << 0;
        // The private group has no entry and still gets its heading, with "none" below it.
        QTest::newRow("list, a long name stays whole")
            << w("list --short") << true << QJsonObject{{QStringLiteral("networks"), farOnly}}
            << QStringList{QStringLiteral("Private:"), QStringLiteral("none"), QStringLiteral("Public:"),
                           QStringLiteral("[far] \t") + longName}
            << 0;
        QTest::newRow("status, a long name stays whole")
            << w("status") << true
            << QJsonObject{{QStringLiteral("currentNetwork"), far}, {QStringLiteral("connectionState"), 0}}
            << QStringList{QStringLiteral("Network:         ") + longName, more} << 0;
        // Has no expected lines, so the command must print nothing of its own. It is the one row
        // that expects the check to be skipped.
        QTest::newRow("delay skips the instance check")
            << w("delay 1") << false << QJsonObject() << QStringList() << 0;
    }

    void commands()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, signedIn);
        QFETCH(QJsonObject, stateChanges);
        QFETCH(QStringList, expected);
        QFETCH(int, exitCode);
        TestEnvironment env;
        // The scenario function prepares a signed-in daemon; an empty function leaves it without
        // that preparation.
        SimProcess sim(true, signedIn ? signInScenario : std::function<void(QJsonObject &)>());
        QVERIFY(sim.started());
        if (!stateChanges.isEmpty()) {
            RawClient control(sim.socketPath());
            control.hello(0);
            // The reply is awaited, so the changes are in force before the command starts and
            // takes its first snapshot.
            QVERIFY(control.call(QStringLiteral("control.state"), {{QStringLiteral("changes"), stateChanges}})
                        .value(QLatin1String("ok"))
                        .toBool());
        }

        CliRun run(words, sim.socketPath());
        QVERIFY2(run.finish(), sim.log().constData());
        const bool skipsCheck = words.first() == QLatin1String("delay");
        const QStringList lines = run.lines();
        // These starting lines come in a fixed order and are the same for each command but for the
        // check. mid() copes with a shorter output, so a run that ended early fails the comparison
        // instead of reading past the end.
        QCOMPARE(lines.mid(0, 3), (QStringList{kFirstMilestone,
                                               skipsCheck ? QStringLiteral("Skip check conflicting apps")
                                                          : QStringLiteral("Check conflicting apps"),
                                               kConnected}));
        QVERIFY(lines.value(3).startsWith(QStringLiteral("Starting CLI with command ")));
        QFile log(cliLogPath());
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        // The newline belongs to the searched text, so the value has to end the log line.
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("isCLI: true, shouldSkipConfictingAppCheck: ") +
                              (skipsCheck ? QStringLiteral("true\n") : QStringLiteral("false\n"))));
        const QStringList output = run.commandLines();
        // Only the three listed lines are compared for a signed-in status; what the command prints
        // after them is left open. The other rows either end in "..." or have to match completely.
        if (!expected.isEmpty() && expected.first() == QLatin1String("Logged in: YES"))
            QCOMPARE(output.mid(0, expected.size()), expected);
        else if (!expected.isEmpty() &&
                 expected.last() == QLatin1String("...")) // only the first lines matter
            QCOMPARE(output.mid(0, expected.size() - 1), expected.mid(0, expected.size() - 1));
        else
            QCOMPARE(output, expected);
        QCOMPARE(run.exitCode(), exitCode);
        // Holds for failing commands too: their "Error:" lines are part of standard output, and
        // standard error has to stay empty.
        QCOMPARE(run.errors(), QByteArray());
    }

    // The current network is Paris in both rows. State 0 with no argument should lead to a plain
    // connect, state 2 with another network to a switch, and each uses a different daemon method.
    void connectRequest_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("method");
        QTest::newRow("current network while disconnected")
            << QStringList{QStringLiteral("connect")} << 0 << QStringLiteral("manualConnect");
        QTest::newRow("another network while connected")
            << QStringList{QStringLiteral("connect"), QStringLiteral("Lab")} << 2
            << QStringLiteral("connectToAnotherLocation");
    }

    void connectRequest()
    {
        QFETCH(QStringList, words);
        QFETCH(int, state);
        QFETCH(QString, method);
        TestEnvironment env;
        SimProcess sim(true, signInScenario);
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        control.hello(0);
        const auto location = [](const QString &id, const QString &name) {
            return QJsonObject{
                {QStringLiteral("id"), id},
                {QStringLiteral("name"), name},
                {QStringLiteral("vpnConfig"), QJsonObject{{QStringLiteral("identifier"), id}}}};
        };
        const QJsonObject paris = location(QStringLiteral("paris"), QStringLiteral("Paris"));
        const QJsonObject changes{
            {QStringLiteral("networks"),
             QJsonObject{{QStringLiteral("networks"),
                          QJsonArray{paris, location(QStringLiteral("lab"), QStringLiteral("Lab"))}}}},
            {QStringLiteral("currentNetwork"), paris},
            {QStringLiteral("connectionState"), state}};
        // Has to succeed before the command starts, because the state decides which of the two
        // requests it sends.
        QVERIFY(control.call(QStringLiteral("control.state"), {{QStringLiteral("changes"), changes}})
                    .value(QLatin1String("ok"))
                    .toBool());

        CliRun run(words, sim.socketPath());
        QVERIFY2(run.finish(), sim.log().constData());
        // The second line is the status after the network's name. value() gives an empty string
        // when the output is shorter, so the comparison fails cleanly.
        QCOMPARE(run.commandLines().value(1), QStringLiteral("Status:          connected"));
        QCOMPARE(run.exitCode(), 0);
        const QJsonArray requests = control.requests(method);
        // Exactly one request: none would mean the other method was chosen, two that the command
        // asked again.
        QCOMPARE(requests.size(), 1);
    }

    void help_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("help") << QStringLiteral("help");
        QTest::newRow("-h") << QStringLiteral("-h");
        QTest::newRow("--help") << QStringLiteral("--help");
    }

    void help()
    {
        QFETCH(QString, word);
        // The help needs nothing of the daemon: none listens here.
        TestEnvironment env;
        CliRun run({word}, env.path(QStringLiteral("nobody-listens.sock")));
        QVERIFY(run.finish());
        // This is the very first line, so the milestones of a daemon connection must not come
        // before it. The two option forms are reported as "help" as well.
        QCOMPARE(run.lines().value(0), QStringLiteral("Starting CLI with command help"));
        const QStringList output = run.commandLines();
        QCOMPARE(output.value(0), QStringLiteral("OVERVIEW: Viviredavar agent"));
        QCOMPARE(output.value(11),
                 QStringLiteral("login start             Open authentication session in default browser."));
        // The total pins the whole text: a line added to or taken from the help changes this
        // number, and the index 11 above if it comes earlier.
        QCOMPARE(output.size(), 37);
        QCOMPARE(run.exitCode(), 0);
    }

    void versionWithoutDaemon()
    {
        TestEnvironment env;
        CliRun run({QStringLiteral("version")}, env.path(QStringLiteral("nobody-listens.sock")));
        QVERIFY(run.finish());
        QCOMPARE(run.lines().value(0), QStringLiteral("Starting CLI with command appVersionCheck"));
        // The fixed part "Current version: " is 17 characters long; the version after it may
        // change without touching the test.
        QCOMPARE(run.commandLines().value(0).left(17), QStringLiteral("Current version: "));
        QCOMPARE(run.exitCode(), 0);
    }

    void waitingStepReleasedByScriptedEvent_data()
    {
        QTest::addColumn<bool>("sendEvent");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<int>("exitCode");
        // With the event the step ends as a normal logout; without it only the watchdog can end
        // the run, with exit code 1.
        QTest::newRow("released") << true << QStringLiteral("Logged in: NO") << 0;
        QTest::newRow("watchdog") << false << QStringLiteral("CLI: Timed out") << 1;
    }

    void waitingStepReleasedByScriptedEvent()
    {
        QFETCH(bool, sendEvent);
        QFETCH(QString, lastLine);
        QFETCH(int, exitCode);
        TestEnvironment env;
        SimProcess sim(true, signInScenario);
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        control.hello(0);
        // The daemon keeps quiet about the sign-out: only the scripted event can release the step.
        QVERIFY(control
                    .call(QStringLiteral("control.overrideReply"),
                          {{QStringLiteral("method"), QStringLiteral("logout")},
                           {QStringLiteral("result"), QJsonObject()}})
                    .value(QLatin1String("ok"))
                    .toBool());

        // The released run gets 20 seconds, so the watchdog cannot end it before the event is
        // sent. The other row uses 1.5 seconds to reach the watchdog soon.
        CliRun run({QStringLiteral("logout")}, sim.socketPath(),
                   CliRunOptions::limits(sendEvent ? 20000 : 1500));
        // The event may go out only when the command has asked for the logout and is waiting; sent
        // earlier, it would not show that a waiting step is released.
        QTRY_VERIFY_WITH_TIMEOUT(control.requests(QStringLiteral("logout")).size() == 1, 10000);
        if (sendEvent) {
            // finish() gives up after 300 ms and returns false, which proves that the overridden
            // reply alone did not complete the command.
            QVERIFY(!run.finish(300)); // still waiting
            QVERIFY(
                control
                    .call(QStringLiteral("control.event"),
                          {{QStringLiteral("delegate"), QStringLiteral("login")},
                           {QStringLiteral("callback"), QStringLiteral("onLogoutFinished")},
                           {QStringLiteral("params"), QJsonObject()},
                           {QStringLiteral("changes"), QJsonObject{{QStringLiteral("isLoggedIn"), false}}}})
                    .value(QLatin1String("ok"))
                    .toBool());
        }
        QVERIFY(run.finish());
        QCOMPARE(run.commandLines().value(0), lastLine);
        // One line only: a released run must not report a timeout as well, nor a timed-out one a
        // result.
        QCOMPARE(run.commandLines().size(), 1);
        QCOMPARE(run.exitCode(), exitCode);
    }

    void unreachableDaemon_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("lastLine");
        // Both rows meet the same missing daemon. With 1000 ms the watchdog is first; in the other
        // row the run has to last until the link reports its own error.
        QTest::newRow("shortened watchdog") << 1000 << QStringLiteral("CLI: Timed out");
        QTest::newRow("link gives up") << 0 << QStringLiteral("Error: com.kestrovad is not reachable");
    }

    void unreachableDaemon()
    {
        QFETCH(int, timeoutMs);
        QFETCH(QString, lastLine);
        TestEnvironment env;
        CliRun run({QStringLiteral("login"), QStringLiteral("status")},
                   env.path(QStringLiteral("nobody-listens.sock")), CliRunOptions::limits(timeoutMs));
        QVERIFY(run.finish(60000));
        // The whole output is compared, so the line about an established connection must be
        // absent.
        QCOMPARE(run.lines(),
                 (QStringList{kFirstMilestone, QStringLiteral("Check conflicting apps"), lastLine}));
        QCOMPARE(run.exitCode(), 1);
        QCOMPARE(run.errors(), QByteArray());
    }

    void logMasksSecrets_data()
    {
        // "logged" is the text the log has to contain, with the masks in place, and "secret" the
        // value that may appear in no log file. Checking both shows that the words are logged and
        // not simply left out.
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("secret");
        QTest::newRow("management key")
            << QStringList{QStringLiteral("login"), QStringLiteral("token"), QStringLiteral("acme"),
                           QStringLiteral("ada@acme.example"), QStringLiteral("superSecretKey9")}
            << QStringLiteral("CLI: Received arguments: login token acme ada@acme.example ***")
            << QStringLiteral("superSecretKey9");
        // The parameter name is in capitals and stands after "#" instead of "?", so masking must
        // depend neither on letter case nor on the query part. The tenant stays readable.
        QTest::newRow("callback token")
            << QStringList{QStringLiteral("login"),
                           QStringLiteral("orvelquadevyse://login.acme.example/"
                                          "callback#ID_TOKEN=tok3n.jwt&tenant_id=acme")}
            << QStringLiteral("CLI: Received arguments: login "
                              "orvelquadevyse://login.acme.example/callback#ID_TOKEN=***&tenant_id=acme")
            << QStringLiteral("tok3n.jwt");
        // The braces keep the address from being read as a URL. Its parameters cannot be told
        // apart then, so everything after the question mark is masked.
        QTest::newRow("unreadable URL")
            << QStringList{QStringLiteral("login"),
                           QStringLiteral("orvelquadevyse://login.acme.example/{cb}?code=c0de9")}
            << QStringLiteral("CLI: Received arguments: login orvelquadevyse://login.acme.example/{cb}?***")
            << QStringLiteral("c0de9");
        // The prefix match selects the token sign-in for "tokens" too.
        QTest::newRow("prefix of the command word")
            << QStringList{QStringLiteral("login"), QStringLiteral("tokens"), QStringLiteral("acme"),
                           QStringLiteral("ada@acme.example"), QStringLiteral("superSecretKey9")}
            << QStringLiteral("CLI: Received arguments: login tokens acme ada@acme.example ***")
            << QStringLiteral("superSecretKey9");
        // The words select the help, yet the key still has to be masked: masking cannot depend on
        // which command is finally run.
        QTest::newRow("help option first")
            << QStringList{QStringLiteral("-h"),
                           QStringLiteral("login"),
                           QStringLiteral("token"),
                           QStringLiteral("acme"),
                           QStringLiteral("ada@acme.example"),
                           QStringLiteral("superSecretKey9")}
            << QStringLiteral("CLI: Received arguments: -h login token acme ada@acme.example ***")
            << QStringLiteral("superSecretKey9");
        // Two parameters are masked separately while the tenant between the masks' end and the
        // line's end is kept. The searched secret is the state here, not the token.
        QTest::newRow("sign-in state")
            << QStringList{QStringLiteral("login"),
                           QStringLiteral("orvelquadevyse://login.acme.example/"
                                          "callback?id_token=t0k&state=st4te77&tenant_id=acme")}
            << QStringLiteral(
                   "CLI: Received arguments: login "
                   "orvelquadevyse://login.acme.example/callback?id_token=***&state=***&tenant_id=acme")
            << QStringLiteral("st4te77");
    }

    void logMasksSecrets()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, logged);
        QFETCH(QString, secret);
        TestEnvironment env;
        SimProcess sim(false);
        QVERIFY(sim.started());
        CliRun run(words, sim.socketPath());
        QVERIFY(run.finish());
        // Help ends well; the rest fails without a signed-in daemon.
        QCOMPARE(run.exitCode(), words.first() == QLatin1String("-h") ? 0 : 1);
        // Goes one folder up from the command's own log, so the logs of the other programs beside
        // it are searched as well.
        QDirIterator logs(QFileInfo(cliLogPath()).absolutePath() + QStringLiteral("/.."), QDir::Files,
                          QDirIterator::Subdirectories);
        while (logs.hasNext()) {
            QFile any(logs.next());
            QVERIFY(any.open(QIODevice::ReadOnly));
            QVERIFY2(!any.readAll().contains(secret.toUtf8()), qPrintable(any.fileName()));
        }
        QFile log(cliLogPath());
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        const QString text = QString::fromUtf8(log.readAll());
        // On failure the first 4000 characters of the log are shown, enough to find the line with
        // the arguments.
        QVERIFY2(text.contains(logged), qPrintable(text.left(4000)));
        QVERIFY(!text.contains(secret));
        // Shows that the log also covers the command's printing, so the absence of the secret is
        // not just that of a log cut short after the arguments.
        QVERIFY(text.contains(QStringLiteral("CLI: Printed into console")));
        // Both read bits have to be clear; comparing with an empty set of permissions fails if
        // either group or others may read the file.
        QCOMPARE(QFile(cliLogPath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }

    // Other local users read a process's words in the process list (/proc/<pid>/cmdline).
    void processListHidesSecrets_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QByteArray>("secret");
        QTest::newRow("management key")
            << cliWords("login token acme ada@acme.example superSecretKey9") << QByteArray("superSecretKey9");
        // The URL carries a token and a state; only the token is searched for in this test.
        QTest::newRow("callback URL") << cliWords("login "
                                                  "orvelquadevyse://login.acme.example/"
                                                  "callback?id_token=t0k3n99&state=st4te77&tenant_id=acme")
                                      << QByteArray("t0k3n99");
    }

    void processListHidesSecrets()
    {
        QFETCH(QStringList, words);
        QFETCH(QByteArray, secret);
        TestEnvironment env;
        // Nobody answers: the command stays up until its watchdog ends it.
        CliRun run(words, env.path(QStringLiteral("nobody-listens.sock")), CliRunOptions::limits(4000));
        // Watches until the process has ended, so the words are checked over the whole life of the
        // command and not only right after the masking.
        const qint64 maskedAt = watchProcessList(run.pid(), secret, [&run] { return !run.running(); });
        QVERIFY2(maskedAt >= 0, "the secret showed again after it was masked");
        // The list is read in turns, so the masking happened at or before the measured time; the
        // number is an upper bound.
        qInfo("secret visible for at most %lld ms after the start", maskedAt);
        QVERIFY(!run.crashed());
    }

    // A second start hands the callback URL to the running instance: its token and state are
    // never in the process list once masked, neither in viviredavar nor in the tray program it
    // execs, and least of all while the hand-over waits; the URL arrives whole.
    void handOverHidesSecrets()
    {
        TestEnvironment env;
        RunningInstance instance;
        // The runtime directory leads the started program to the lock and socket of
        // RunningInstance, so it takes itself for the second start. The offscreen platform lets
        // the tray program run without a display.
        CliRunOptions options;
        options.platform = QStringLiteral("offscreen");
        options.runtimeDirectory = instance.runtimeDirectory();
        CliRun run({kCallbackURL}, env.path(QStringLiteral("nobody-listens.sock")), options);
        // Watching ends when the hand-over request is complete, which spans both programs: the
        // process ID stays the same across the exec.
        const qint64 maskedAt =
            watchProcessList(run.pid(), "t0k3n99", [&instance] { return instance.received(); });
        QVERIFY2(maskedAt >= 0, "the token showed again after it was masked");
        QVERIFY2(instance.received(), run.errors().constData());
        // Read while the process still waits for its answer; once it had ended, the list would be
        // empty and the checks below would say nothing.
        const QByteArray shown = processWords(run.pid());
        // viviredavar handed the words over and put them masked into the argument list.
        QVERIFY2(shown.contains("orvelquadevyse://***"), shown.constData());
        QVERIFY(!shown.contains("t0k3n99") && !shown.contains("st4te77"));
        // The other side of the masking: the running instance needs the real URL, so it has to
        // arrive unmasked over the socket.
        QVERIFY(instance.request().contains(kCallbackURL.toUtf8()));
        // Ends the wait only after all looks at the process list; the program can then finish with
        // 0.
        instance.answer();
        QVERIFY(run.finish());
        QCOMPARE(run.exitCode(), 0);
        qInfo("token visible for at most %lld ms after the start", maskedAt);
    }

    // Words handed over in a memory file that cannot be read: the argument list holds them
    // masked, so the command ends with an error instead of signing in with "***" as the key.
    void unreadableHandedWords_data()
    {
        QTest::addColumn<QString>("opened"); // how descriptor 7 is opened for the program
        QTest::newRow("descriptor not open") << QString();
        // A shell redirection that opens descriptor 7 on something other than the handed-over
        // memory file. The empty text of the row above leaves the descriptor closed.
        QTest::newRow("not the memory file") << QStringLiteral("7</dev/null");
    }

    void unreadableHandedWords()
    {
        QFETCH(QString, opened);
        TestEnvironment env;
        SimProcess sim(true);
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        control.hello(0);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KESTROVAD_SOCKET"), sim.socketPath());
        // Tells the program that its real words are behind descriptor 7, although no such words
        // were put there.
        environment.insert(QStringLiteral("VIVIREDAVAR_LAUNCH_WORDS_FD"), QStringLiteral("7"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess process;
        process.setProcessEnvironment(environment);
        // After -c and its script the shell takes the next word as $0, here the program, and the
        // rest as "$@". For the second row the script reads: exec 7</dev/null "$0" "$@". The exec
        // makes the program replace the shell, so the exit code and the output are its own.
        process.start(QStringLiteral("bash"),
                      {QStringLiteral("-c"), QStringLiteral("exec %1 \"$0\" \"$@\"").arg(opened),
                       testProgram() + QStringLiteral("-cli"), QStringLiteral("login"),
                       QStringLiteral("token"), QStringLiteral("acme"),
                       QStringLiteral("ada.lovelace@acme.example"), QStringLiteral("***")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        // Not even the usual starting lines may appear: the program has to stop before it begins
        // with a command.
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        QCOMPARE(
            QString::fromUtf8(process.readAllStandardError()),
            QStringLiteral("viviredavar: cannot read the words it was started with (handed over in a memory "
                           "file); nothing was run\n"));
        // The daemon is there and reachable, so zero requests means that the masked key was never
        // tried for signing in.
        QCOMPARE(control.requests(QStringLiteral("loginUsingImplicitToken")).size(), 0);
    }

    // A daemon that accepts the connection but never answers ends a command as quickly as a
    // missing one, with its own error.
    void silentDaemon_data()
    {
        QTest::addColumn<bool>("accepts");
        QTest::newRow("accepts and says nothing") << true;
        QTest::newRow("never takes the connection") << false;
    }

    void silentDaemon()
    {
        QFETCH(bool, accepts);
        TestEnvironment env;
        const QString path = env.path(QStringLiteral("silent.sock"));
        SilentDaemon daemon(path, accepts);
        QElapsedTimer clock;
        clock.start();
        CliRun run({QStringLiteral("login"), QStringLiteral("status")}, path);
        // Waiting with events is needed because the accepting daemon lives in this process and
        // takes its connections in the event loop.
        QVERIFY(QTest::qWaitFor([&run] { return !run.running(); }, 30000));
        // The wait above allows 30 seconds so that a slow end is told apart from none; the rule
        // itself is less than 10 seconds.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        // The connection line is missing in both rows: a socket that can be connected to does not
        // count as a connection while the daemon says nothing.
        QCOMPARE(run.lines(), (QStringList{kFirstMilestone, QStringLiteral("Check conflicting apps"),
                                           QStringLiteral("Error: com.kestrovad is not answering")}));
        QCOMPARE(run.exitCode(), 1);
    }

    // The daemon answers with a snapshot larger than the link reads: the command says so at once
    // instead of calling the daemon silent or away.
    void answerTooLarge()
    {
        TestEnvironment env;
        SimProcess sim(true);
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        control.hello(0);
        // 160 * 1024 * 1024 is 167772160 bytes, which still fits an int and appears as "160.0 MiB"
        // in the error, ten times the 16 MiB that are read.
        QVERIFY(control
                    .call(QStringLiteral("control.oversizedSnapshot"),
                          {{QStringLiteral("bytes"), 160 * 1024 * 1024}})
                    .value(QLatin1String("ok"))
                    .toBool());
        // The watchdog gets 30 seconds, so that a large answer under way is not reported as a
        // timeout.
        CliRun run({QStringLiteral("status")}, sim.socketPath(), CliRunOptions::limits(30000));
        QVERIFY2(run.finish(), sim.log().constData());
        QCOMPARE(run.lines(),
                 (QStringList{
                     kFirstMilestone, QStringLiteral("Check conflicting apps"),
                     QStringLiteral("Error: com.kestrovad's answer is too large (160.0 MiB; at most 16 MiB "
                                    "is read)")}));
        QCOMPARE(run.exitCode(), 1);
    }

    // Few open files allowed: a connection that gets no socket is an error of the run, not a
    // daemon that is away and retried for ever; whichever connection meets it, the run ends soon.
    // Where no copy of standard output can be made, the command still prints to it.
    void fewOpenFiles_data()
    {
        // A limit of 5 allows the descriptors 0 to 4. Three of them are the standard streams, so
        // two are left for everything else; each higher limit lets the run get one descriptor
        // further before it fails.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("limit");
        QTest::newRow("status, 5") << QStringLiteral("status") << 5;
        QTest::newRow("status, 6") << QStringLiteral("status") << 6;
        QTest::newRow("status, 7") << QStringLiteral("status") << 7;
        QTest::newRow("status, 8: the second connection gets no socket") << QStringLiteral("status") << 8;
        QTest::newRow("status, 9") << QStringLiteral("status") << 9;
        QTest::newRow("help, 5") << QStringLiteral("help") << 5;
        QTest::newRow("help, 6") << QStringLiteral("help") << 6;
    }

    void fewOpenFiles()
    {
        QFETCH(QString, command);
        QFETCH(int, limit);
        // The sanitizers' runtime opens descriptors of its own (its check of a type's memory makes
        // a pipe): with a handful allowed it reports faults that are its own.
        if (kAddressSanitizer)
            QSKIP("the sanitizers' runtime needs descriptors of its own");
        TestEnvironment env;
        SimProcess sim(true, signInScenario);
        QVERIFY(sim.started());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KESTROVAD_SOCKET"), sim.socketPath());
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess process;
        process.setProcessEnvironment(environment);
        // Runs in the child between fork and exec, so the limit binds the started program and not
        // this test. Only calls that are allowed after a fork, such as this one, belong here.
        process.setChildProcessModifier([limit] {
            // Soft and hard limit are the same, so an unprivileged program cannot raise its own
            // limit again.
            const rlimit files{rlim_t(limit), rlim_t(limit)};
            ::setrlimit(RLIMIT_NOFILE, &files);
        });
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral(VIVIREDAVAR_BINARY), {command});
        const bool ended = process.waitForFinished(30000);
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        // A run that hangs is killed and waited for before the check below fails, so no process is
        // left behind.
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        QVERIFY2(ended, qPrintable(output));
        // The output ends in a newline, so the last section is empty and the one before it, -2, is
        // the last line.
        qInfo("limit %d: ended in %lld ms, exit code %d, last line: %s", limit, clock.elapsed(),
              process.exitCode(), qPrintable(output.section(QLatin1Char('\n'), -2, -2)));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(output));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty(), qPrintable(QString::fromUtf8(process.readAllStandardError())));
        // The help needs no daemon, so it has to succeed even with the smallest limits; for status
        // both outcomes are accepted below, each with its own text.
        if (command == QLatin1String("help")) {
            QCOMPARE(process.exitCode(), 0);
            QVERIFY2(output.contains(QStringLiteral("Login status")), qPrintable(output));
        } else if (process.exitCode() == 0) {
            QVERIFY2(output.contains(QStringLiteral("Status:          ")), qPrintable(output));
        } else {
            // A failure has to be the program's own error with code 1 and has to be its last line,
            // so a crash or a watchdog timeout does not pass.
            QCOMPARE(process.exitCode(), 1);
            QVERIFY2(lines.last().startsWith(QStringLiteral("Error: com.kestrovad is not reachable")),
                     qPrintable(output));
        }
        // At this limit a failing run also has to name the cause; a bare "not reachable" would
        // hide that the daemon was there.
        if (limit == 8)
            QVERIFY2(output.contains(QStringLiteral("no socket could be opened (Too many open files)")) ||
                         process.exitCode() == 0,
                     qPrintable(output));
    }

    // `viviredavar status | head -1`: standard output is a pipe whose reader has gone. The command
    // is not killed by SIGPIPE; it ends with status 1 and says why on standard error.
    void brokenPipe_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("status") << QStringLiteral("status");
        QTest::newRow("list") << QStringLiteral("list");
    }

    void brokenPipe()
    {
        QFETCH(QString, command);
        TestEnvironment env;
        SimProcess sim(true, signInScenario);
        QVERIFY(sim.started());
        int ends[2] = {-1, -1};
        // O_CLOEXEC keeps both original ends out of the started program. If it inherited the
        // reading end, the pipe would still have a reader and the writes would not fail.
        QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
        // The reader is gone before the first line is written.
        ::close(ends[0]);
        const int writer = ends[1];
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KESTROVAD_SOCKET"), sim.socketPath());
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess process;
        process.setProcessEnvironment(environment);
        // Replaces the standard output that QProcess has set up in the child. The copy made by
        // dup2() does not carry the close-on-exec flag, so it survives the exec while the original
        // is closed.
        process.setChildProcessModifier([writer] { ::dup2(writer, STDOUT_FILENO); });
        process.start(QStringLiteral(VIVIREDAVAR_BINARY), {command});
        // The child holds its own copy once it has started; after that this process gives up its
        // end.
        const bool started = process.waitForStarted(30000);
        ::close(writer);
        QVERIFY2(started, qPrintable(process.errorString()));
        const bool ended = process.waitForFinished(60000);
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        const QByteArray errors = process.readAllStandardError();
        QVERIFY2(ended, "the command did not end with its output a broken pipe");
        // Death by SIGPIPE would show as a crash exit, so this check comes before the exit code is
        // looked at.
        QVERIFY2(process.exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("ended by a signal: exit code %1; %2")
                                .arg(process.exitCode())
                                .arg(QString::fromUtf8(errors))));
        QCOMPARE(process.exitCode(), 1);
        // The complete standard error is compared, so the reason is given once and not again for
        // each line that could not be written.
        QCOMPARE(errors, QByteArray("Error: cannot write to standard output: Broken pipe\n"));
    }

    // Neither the command line nor the tray program leaves a core file with what it holds,
    // unless the developer option asks for one.
    void coreDumps_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("command line") << false << false;
        QTest::newRow("tray program") << true << false;
        QTest::newRow("command line, developer option") << false << true;
        QTest::newRow("tray program, developer option") << true << true;
    }

    void coreDumps()
    {
        QFETCH(bool, tray);
        QFETCH(bool, allowed);
        // This setting decides where the kernel puts core files, and the test only looks in the
        // working directory of the process.
        QFile pattern(QStringLiteral("/proc/sys/kernel/core_pattern"));
        QVERIFY(pattern.open(QIODevice::ReadOnly));
        const QByteArray corePattern = pattern.readAll().trimmed();
        // A leading "|" hands the core to a program and a "/" names a folder elsewhere. With
        // either, an empty working directory would prove nothing, so the test is skipped.
        if (corePattern.startsWith('|') || corePattern.contains('/'))
            QSKIP("core files are not written beside the process here");
        if (allowed && kAddressSanitizer)
            QSKIP("AddressSanitizer turns core files off itself");
        TestEnvironment env;
        RunningInstance instance;
        const QString socket = env.path(QStringLiteral("silent.sock"));
        // Accepts and stays silent, so the command line is still waiting for an answer when the
        // signal arrives.
        SilentDaemon daemon(socket, true);
        QTemporaryDir workingDirectory;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KESTROVAD_SOCKET"), socket);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), instance.runtimeDirectory());
        if (allowed)
            environment.insert(QStringLiteral("VIVIREDAVAR_ALLOW_CORE_DUMPS"), QStringLiteral("1"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingDirectory.path());
        process.setChildProcessModifier([] {
            // The child asks for cores of unlimited size, so that a missing core file is the
            // program's doing and not that of a limit inherited from the session.
            const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_CORE, &unlimited);
        });
        // The callback URL makes the program go on to the tray and hand over to RunningInstance.
        // No answer is ever given here, so that process is waiting when it is signalled.
        process.start(testProgram(), tray ? QStringList{kCallbackURL}
                                          : QStringList{QStringLiteral("login"), QStringLiteral("status")});
        QVERIFY(process.waitForStarted());
        // Past the start of main(): the command prints its first line, the tray hands over.
        if (tray)
            QVERIFY(QTest::qWaitFor([&instance] { return instance.received(); }, 20000));
        else
            QVERIFY(QTest::qWaitFor([&process] { return process.canReadLine(); }, 20000));
        ::kill(pid_t(process.processId()), SIGQUIT);
        // SIGQUIT ends a process with a core dump by default, if the process and its limits allow
        // one. Writing the file can take a while, hence the long wait.
        QVERIFY(process.waitForFinished(60000));
        // Makes sure the signal ended the process; after a normal exit the lack of a core file
        // would mean nothing.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        const QStringList cores =
            QDir(workingDirectory.path()).entryList({QStringLiteral("core*")}, QDir::Files);
        // Checked both ways: no core without the option, and one with it. The rows with the option
        // also show that this setup can produce a core at all.
        QCOMPARE(!cores.isEmpty(), allowed);
    }
};

// The test itself runs on a QCoreApplication and needs no display; only the programs it starts may
// load a GUI platform.
QTEST_GUILESS_MAIN(TestCliProcess)
#include "test_cli_process.moc"
