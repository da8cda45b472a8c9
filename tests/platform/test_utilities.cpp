/*
 * Tests the platform utilities against both the live system and made-up input. The process table's
 * parsers read a fake /proc written below the test's own folder, while the lock, command and kill
 * tests fork or start real processes. A slot with a _data partner runs once for each row of it.
 * The slots share one test environment, whose home also holds the XDG state folder. Forked
 * children answer through pipes or their exit code, because a check that fails in a child cannot
 * fail the parent's test.
 */
#include "platform/utilities/AtomicReentrant.h"
#include "platform/utilities/CommandExecutor.h"
#include "platform/utilities/Directories.h"
#include "platform/utilities/InstanceLock.h"
#include "platform/utilities/LibprocHelper.h"
#include "platform/utilities/ProcessesHelper.h"
#include "platform/utilities/TextExtensions.h"
#include "support/TestEnvironment.h"

#include <QtTest>
#include <QUdpSocket>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace oqutilities;
using namespace Qt::StringLiterals;

namespace {
// Keeps only the nine permission bits, so the file type and the sticky bit do not disturb a
// comparison. A path that cannot be examined gives -1, which equals no mode and makes the
// comparison fail.
int modeOf(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// Makes the parent folders first, so callers can write deep paths such as 50/net/udp at once. An
// existing file is replaced. Empty data succeeds too, as 0 bytes written equal a size of 0.
bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A fake /proc with one process, for parsing cases the real table never shows.
struct FakeProc
{
    QString root;
    // Without exe no link is made, and the entry then looks like a process whose executable cannot
    // be read. The link's target need not exist, since only its text matters to these tests.
    void addProcess(qint32 pid, const QByteArray &stat, const QByteArray &cmdline, const QString &exe = {})
    {
        const QString dir = root + u'/' + QString::number(pid);
        writeFile(dir + u"/stat"_s, stat);
        writeFile(dir + u"/cmdline"_s, cmdline);
        if (!exe.isEmpty())
            QFile::link(exe, dir + u"/exe"_s);
    }
};
} // namespace

class TestUtilities : public QObject
{
    Q_OBJECT
private:
    // QtTest runs the slots on one object, so they share this environment. A slot should use file
    // names of its own below it and put back what it changes in the common folders.
    TestEnvironment m_env;

private Q_SLOTS:
    void sha256KnownVectors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QString()
                               << u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s;
        QTest::newRow("abc") << u"abc"_s
                             << u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s;
        // 56 characters are 448 bits. With the padding byte and the 64-bit length that makes 520
        // bits, more than one 512-bit block, so this row needs a second block.
        QTest::newRow("448 bits") << u"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"_s
                                  << u"248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"_s;
        // Non-ASCII text is digested as UTF-8.
        QTest::newRow("utf8") << u"\u00e9"_s
                              << u"4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"_s;
    }
    void sha256KnownVectors()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(SHA256(text), digest);
    }

    void iso8601RoundTrip_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("utc ms") << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC)
                                << u"2024-02-29T23:59:58.123Z"_s;
        QTest::newRow("offset") << QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5), QTimeZone(2 * 3600))
                                << u"2023-01-02T03:04:05.000+02:00"_s;
        QTest::newRow("epoch") << QDateTime::fromMSecsSinceEpoch(0, Qt::UTC) << u"1970-01-01T00:00:00.000Z"_s;
    }
    void iso8601RoundTrip()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, text);
        QCOMPARE(iso8601String(date), text);
        const QDateTime back = dateFromIso8601(text);
        QVERIFY(back.isValid());
        QCOMPARE(back.toMSecsSinceEpoch(), date.toMSecsSinceEpoch());
        // Equal instants may carry different offsets, so the offset is compared as well: 7200
        // seconds for the +02:00 row.
        QCOMPARE(back.offsetFromUtc(), date.offsetFromUtc());
    }

    void iso8601Parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("msecs"); // -1: invalid
        // 1714564800000 is 12:00 UTC on that day. The rows that write this instant in another way
        // share the number: 07:00 at -05:00 is also 12:00 UTC.
        QTest::newRow("no fraction") << u"2024-05-01T12:00:00Z"_s << qint64(1714564800000);
        QTest::newRow("no zone is utc") << u"2024-05-01T12:00:00"_s << qint64(1714564800000);
        QTest::newRow("micro") << u"2024-05-01T12:00:00.123456Z"_s << qint64(1714564800123);
        QTest::newRow("negative offset") << u"2024-05-01T07:00:00-05:00"_s << qint64(1714564800000);
        QTest::newRow("date only") << u"2024-05-01"_s << qint64(-1);
        QTest::newRow("garbage") << u"yesterday"_s << qint64(-1);
        QTest::newRow("bad month") << u"2024-13-01T00:00:00Z"_s << qint64(-1);
        QTest::newRow("empty") << QString() << qint64(-1);
    }
    void iso8601Parsing()
    {
        QFETCH(QString, text);
        QFETCH(qint64, msecs);
        const QDateTime date = dateFromIso8601(text);
        // Since -1 marks an invalid text, a row for a valid date before 1970 could not be told
        // from a failure.
        QCOMPARE(date.isValid(), msecs >= 0);
        if (msecs >= 0)
            QCOMPARE(date.toMSecsSinceEpoch(), msecs);
        // Independent of the row: an invalid date is written as an empty string.
        QCOMPARE(iso8601String(QDateTime()), QString());
    }

    void directoriesArePrivateXdg()
    {
        const QString state = qEnvironmentVariable("XDG_STATE_HOME");
        // Checked first, as a failure leaves the slot before the calls below can make folders in
        // the user's real state folder.
        QVERIFY(state.startsWith(m_env.home()));
        QCOMPARE(Directories::stateHome(), state);
        const QString logs = Directories::logsDirectory();
        QCOMPARE(logs, state + u"/com.orvelQuadeVyse.app/logs"_s);
        QCOMPARE(Directories::logsDirectory(LogsContext::CommandLine, u"TesselVyse"_s),
                 logs + u"/TesselVyse"_s);
        // Each level that the calls made must be private, not just the innermost folder.
        for (const QString &dir :
             QStringList{state + u"/com.orvelQuadeVyse.app"_s, logs, logs + u"/TesselVyse"_s})
            QCOMPARE(modeOf(dir), 0700);
        QCOMPARE(Directories::configDirectory(),
                 qEnvironmentVariable("XDG_CONFIG_HOME") + u"/com.orvelQuadeVyse.app"_s);
        QCOMPARE(modeOf(Directories::configDirectory()), 0700);
        QVERIFY(!Directories::runtimeDirectory().isEmpty());
        QCOMPARE(modeOf(Directories::runtimeDirectory()), 0700);
        QVERIFY(Directories::documentsDirectoryCompatibility().has_value());

        // An existing folder with loose permissions is tightened.
        const QString loose = m_env.path(u"loose"_s);
        QVERIFY(QDir().mkpath(loose));
        ::chmod(QFile::encodeName(loose).constData(), 0755);
        QVERIFY(Directories::ensurePrivateDirectory(loose));
        QCOMPARE(modeOf(loose), 0700);
    }

    void logsSubFolderMustBeOneName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << u".."_s;
        QTest::newRow("nested") << u"a/b"_s;
        QTest::newRow("absolute") << u"/tmp"_s;
    }
    // A refused name gives an empty path and a message through the callback. The rows are names
    // that would lead to the parent, two levels down or to an absolute path.
    void logsSubFolderMustBeOneName()
    {
        QFETCH(QString, name);
        QString reported;
        QCOMPARE(Directories::logsDirectory(LogsContext::CommandLine, name,
                                            [&](const QString &m) { reported = m; }),
                 QString());
        QVERIFY(!reported.isEmpty());
    }

    // A logs folder that is a link (to another user's folder, say) is refused for the tray and
    // for the command line's sub-folder alike.
    void linkedLogsFolderIsRefused()
    {
        const QString logs = Directories::logsDirectory();
        QVERIFY(!logs.isEmpty());
        const QString elsewhere = m_env.path(u"elsewhere"_s);
        // The sub-folder exists behind the link, so the refusal below must come from the link and
        // not from a missing folder.
        QVERIFY(QDir().mkpath(elsewhere + u"/TesselVyse"_s));
        // The real folder has to go first, because QFile::link does not replace an existing entry.
        QVERIFY(QDir(logs).removeRecursively());
        QVERIFY(QFile::link(elsewhere, logs));
        QCOMPARE(Directories::logsDirectory(), QString());
        QString reported;
        QCOMPARE(Directories::logsDirectory(LogsContext::CommandLine, u"TesselVyse"_s,
                                            [&](const QString &m) { reported = m; }),
                 QString());
        QVERIFY(!reported.isEmpty());
        // Removes the link itself and not the folder behind it. The next call then makes the logs
        // folder anew, which also leaves the shared environment usable for later slots.
        QVERIFY(QFile::remove(logs));
        QCOMPARE(Directories::logsDirectory(LogsContext::CommandLine, u"TesselVyse"_s),
                 logs + u"/TesselVyse"_s);
    }

    void processListFindsOwnProcess()
    {
        const qint32 self = qint32(::getpid());
        const auto processes = ProcessesHelper::system().allProcesses();
        const auto it = std::find_if(processes.begin(), processes.end(),
                                     [&](const QVariantMap &p) { return p.value(u"pid"_s).toInt() == self; });
        QVERIFY(it != processes.end());
        QCOMPARE(it->value(u"executable"_s).toString(), QCoreApplication::applicationFilePath());
        QCOMPARE(it->value(u"arguments"_s).toStringList(), QCoreApplication::arguments());

        const auto start = ProcessesHelper::system().processStartTime(self);
        QVERIFY(start.has_value());
        // Negative when the computed start lies after the present moment, which rounding of the
        // boot time can cause; hence the lower bound of -1500 ms below.
        const qint64 age = start->msecsTo(QDateTime::currentDateTimeUtc());
        // Boot time has whole-second precision.
        QVERIFY2(age > -1500 && age < 10 * 60 * 1000, qPrintable(QString::number(age)));
        QCOMPARE(it->value(u"startTime"_s).toDateTime(), *start);
        // The boot time taken from the clocks agrees with the kernel's btime in /proc/stat (read
        // when the root is not /proc itself), to the second it is rounded to.
        const auto fromProcStat = ProcessesHelper(u"/proc/."_s).processStartTime(self);
        QVERIFY(fromProcStat.has_value());
        QVERIFY(qAbs(start->msecsTo(*fromProcStat)) <= 1000);
        // There is no /proc entry for pid 0, so it has no start time.
        QVERIFY(!ProcessesHelper::system().processStartTime(0).has_value());
    }

    void processRecordParsing()
    {
        FakeProc proc{m_env.path(u"fakeproc"_s)};
        QVERIFY(writeFile(proc.root + u"/stat"_s, "cpu  1 2 3\nbtime 1700000000\nprocesses 5\n"));
        // A command name with spaces and parentheses; start time 250 ticks after boot.
        proc.addProcess(42, "42 (odd) name) S 1 42 42 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 250 1000 10\n",
                        QByteArray("/opt/app/bin\0--flag\0a;b $(x)\0", 28), u"/opt/app/bin"_s);
        // Like a kernel thread: an empty command line and no exe link.
        proc.addProcess(7, "7 (kthread) S 0 0 0 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 100 0 0\n", {});
        // Two entries that must not become processes: a folder whose name is no number, and a
        // numbered one whose record cannot be parsed.
        QVERIFY(writeFile(proc.root + u"/self/stat"_s, "x"));
        QVERIFY(writeFile(proc.root + u"/99/stat"_s, "garbage"));

        const ProcessesHelper helper(proc.root);
        const auto list = helper.processes();
        QCOMPARE(list.size(), 2);
        // The list is in pid order: 7 comes first although 42 was written first.
        QCOMPARE(list[0].pid, 7);
        QVERIFY(list[0].executable.isEmpty());
        // The map leaves the key out when the executable is unknown, so callers can test for its
        // presence instead of for an empty string.
        QVERIFY(!helper.allProcesses().at(0).contains(u"executable"_s));
        const ProcessInfo &app = list[1];
        // The name reaches from the first "(" to the last ")". Stopping at the first ")" would
        // give "odd" and shift the fields after it, the start time among them.
        QCOMPARE(app.name, u"odd) name"_s);
        QCOMPARE(app.executable, u"/opt/app/bin"_s);
        // The 28 bytes are 12 + 1 + 6 + 1 + 8, which leaves out the literal's last NUL: the final
        // argument counts even though nothing ends it.
        QCOMPARE(app.arguments, (QStringList{u"/opt/app/bin"_s, u"--flag"_s, u"a;b $(x)"_s}));
        // At 100 ticks a second, 250 ticks are 2500 ms, which gives 1700000002500. Multiplying by
        // 1000 before the division keeps the half second that 250 / 100 would drop.
        const qint64 expected = 1700000000LL * 1000 + 250LL * 1000 / ::sysconf(_SC_CLK_TCK);
        QCOMPARE(app.startTime->toMSecsSinceEpoch(), expected);
        // 99 has a folder but no usable record, and 1234 has no folder at all. Both give no value.
        QVERIFY(!helper.processStartTime(99).has_value());
        QVERIFY(!helper.processStartTime(1234).has_value());

        // The light scan: every numeric entry, the executable where the link reads.
        const auto executables = helper.executables();
        // 99 is counted here although its stat is garbage, so this scan must not depend on that
        // record.
        QCOMPARE(executables.size(), 3);
        QCOMPARE((QList<qint32>{executables[0].pid, executables[1].pid, executables[2].pid}),
                 (QList<qint32>{7, 42, 99}));
        QVERIFY(executables[0].executable.isEmpty());
        QCOMPARE(executables[1].executable, u"/opt/app/bin"_s);
    }

    // A non-dumpable process's /proc folder belongs to root and its executable cannot be read; its
    // status still names its user and its command name is still there.
    void hiddenExecutable_data()
    {
        QTest::addColumn<QByteArray>("status"); // empty: no status record
        QTest::addColumn<qint64>("uid");
        QTest::newRow("status names the user")
            << QByteArray("Name:\tviviredavar-tra\nUid:\t65534\t65534\t65534\t65534\n") << qint64(65534);
        // The Uid line holds the real, effective, saved and file system user in this order. Here
        // the real one is 1000 and the effective one 0, and 0 is expected.
        QTest::newRow("effective user counts")
            << QByteArray("Uid:\t1000\t0\t0\t0\nGid:\t1000\t1000\t1000\t1000\n") << qint64(0);
        // The test makes the fake folder itself, so the folder's owner is the test's own user.
        QTest::newRow("no status: the folder's owner") << QByteArray() << qint64(::getuid());
    }

    void hiddenExecutable()
    {
        QFETCH(QByteArray, status);
        QFETCH(qint64, uid);
        // The folder is named by the length of the row's name. The first two names both have 21
        // characters and share a folder, where each write replaces the earlier file. The row
        // without a status has 29 and so finds no status left by another row; a new row of that
        // kind needs an unused length too.
        FakeProc proc{m_env.path(u"fakeproc-%1"_s.arg(QString::fromLatin1(QTest::currentDataTag()).size()))};
        QVERIFY(writeFile(proc.root + u"/stat"_s, "btime 1700000000\n"));
        proc.addProcess(42, "42 (viviredavar-tra) S 1 42 42 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 250 0 0\n",
                        QByteArray("viviredavar\0", 12));
        QVERIFY(writeFile(proc.root + u"/42/comm"_s, "viviredavar-tra\n"));
        if (!status.isEmpty())
            QVERIFY(writeFile(proc.root + u"/42/status"_s, status));
        const ProcessesHelper helper(proc.root);
        const auto record = helper.process(42);
        QVERIFY(record);
        QCOMPARE(record->uid, uid);
        QVERIFY(record->executable.isEmpty());
        // The executables' scan reads nothing but the link: no command name.
        const auto executables = helper.executables();
        QCOMPARE(executables.size(), 1);
        QVERIFY(executables[0].executable.isEmpty());
        QVERIFY(executables[0].name.isEmpty());
    }

    // The instance lock against real processes: one that holds it (its pid named), one that has
    // ended but is not reaped (a zombie holds nothing), and this process, which holds it until it
    // gives it up; a child of the holder never holds it.
    void instanceLockAcrossProcesses()
    {
        const QString path = m_env.path(u"instance.lock"_s);
        // The pipes put the two processes in order: the child answers on "ready" once it has tried
        // the lock, then blocks on "go", so the parent's checks run while the lock is surely held.
        int ready[2];
        int go[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(go) == 0);
        const pid_t holder = ::fork();
        QVERIFY(holder >= 0);
        // The child leaves by _exit, so no destructor or exit handler of the forked copy runs, and
        // the rest of the slot belongs to the parent alone.
        if (holder == 0) {
            const bool taken = InstanceLock::take(path).state == InstanceLock::State::held;
            char byte = taken ? '1' : '0';
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(go[0], &byte, 1); // until the test lets go
            ::_exit(0);
        }
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        QCOMPARE(byte, '1');
        const InstanceLock::Result busy = InstanceLock::take(path);
        QCOMPARE(busy.state, InstanceLock::State::heldByAnother);
        QCOMPARE(busy.holderPid, qint64(holder));
        // isHeld speaks of this process only: it is false while another process has the lock.
        QVERIFY(!InstanceLock::isHeld(path));
        const InstanceLock::Result asked = InstanceLock::query(path);
        QCOMPARE(asked.state, InstanceLock::State::heldByAnother);
        QCOMPARE(asked.holderPid, qint64(holder));

        // The holder ends; while it is a zombie (not reaped) the lock is free.
        QCOMPARE(::write(go[1], "x", 1), ssize_t(1));
        // The state letter follows the closing parenthesis of the name in stat, and Z means
        // zombie. The entry stays there because the parent has not yet waited for the child.
        // Without this wait the query could come before the holder has ended.
        QTRY_VERIFY([&] {
            QFile stat(u"/proc/%1/stat"_s.arg(holder));
            return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
        }());
        QCOMPARE(InstanceLock::query(path).state, InstanceLock::State::notHeld);
        QCOMPARE(InstanceLock::take(path).state, InstanceLock::State::held);
        QCOMPARE(InstanceLock::take(path).state, InstanceLock::State::held); // again: still this one's
        QCOMPARE(InstanceLock::query(path).state, InstanceLock::State::held);
        // A lock file that does not exist counts as not held, and asking about it is no error.
        QCOMPARE(InstanceLock::query(m_env.path(u"no-such.lock"_s)).state, InstanceLock::State::notHeld);
        int status = 0;
        // Reaped only now, since an earlier waitpid would have removed the zombie that the checks
        // above need.
        QCOMPARE(::waitpid(holder, &status, 0), holder);

        // A child of the holder does not hold it, and finds it held by its parent.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The verdict travels in the exit code: 0 only when the child sees the lock as held by
        // another process and the pid named is its parent's.
        if (child == 0) {
            const InstanceLock::Result seen = InstanceLock::take(path);
            ::_exit(seen.state == InstanceLock::State::heldByAnother && seen.holderPid == qint64(::getppid())
                        ? 0
                        : 1);
        }
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);

        InstanceLock::release(path);
        QVERIFY(!InstanceLock::isHeld(path));
        for (int fd : {ready[0], ready[1], go[0], go[1]})
            ::close(fd);
    }

    // The lock file removed (its folder cleaned) while this process holds the lock: a child's take
    // finds a free new file, until the holder takes the lock again on the file now at the path.
    void instanceLockTakenAgainAfterItsFileWasRemoved()
    {
        const QString folder = m_env.path(u"retaken"_s);
        QVERIFY(QDir().mkpath(folder));
        // Set explicitly because the mode mkpath gives depends on the umask, and the lock code
        // treats private and open folders differently.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        const QString path = folder + u"/app.tray.lock"_s;
        QCOMPARE(InstanceLock::take(path).state, InstanceLock::State::held);
        QVERIFY(InstanceLock::namesHeldFile(path));
        // Forks a child that tries the lock and returns what it saw: 0 for held by its parent, 1
        // when the child got the lock itself, 2 for any other outcome, and -1 when the fork or the
        // wait failed.
        const auto childTakes = [&path] {
            const pid_t child = ::fork();
            if (child == 0) {
                const InstanceLock::Result seen = InstanceLock::take(path);
                ::_exit(seen.state == InstanceLock::State::held ? 1
                        : seen.state == InstanceLock::State::heldByAnother &&
                                seen.holderPid == qint64(::getppid())
                            ? 0
                            : 2);
            }
            int status = 0;
            return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
                       ? WEXITSTATUS(status)
                       : -1;
        };
        QCOMPARE(childTakes(), 0);
        QVERIFY(QDir(folder).removeRecursively());
        // With the folder gone the path leads to no file, so it no longer names the one this
        // process locked.
        QVERIFY(!InstanceLock::namesHeldFile(path));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        // Locks the file now at the path, after which a child finds its parent as the holder
        // again, just as before the removal.
        QCOMPARE(InstanceLock::retake(path).state, InstanceLock::State::held);
        QVERIFY(InstanceLock::namesHeldFile(path));
        QCOMPARE(childTakes(), 0);
        QCOMPARE(InstanceLock::query(path).state, InstanceLock::State::held);
        InstanceLock::release(path);
        QCOMPARE(InstanceLock::query(path).state, InstanceLock::State::notHeld);
    }

    // What stands at a lock path and cannot serve as the lock: replaced in a private folder (a
    // link's target left alone), left as it is in a folder others can enter.
    void instanceLockReplacesWhatCannotBeTheLock_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("privateFolder");
        // Three kinds of entry times two kinds of folder make six rows. The entry's name is also
        // the value by which the test chooses what to create.
        for (const char *entry : {"folder", "symbolic link", "fifo"}) {
            QTest::addRow("%s, private folder", entry) << QString::fromLatin1(entry) << true;
            QTest::addRow("%s, folder open to others", entry) << QString::fromLatin1(entry) << false;
        }
    }
    void instanceLockReplacesWhatCannotBeTheLock()
    {
        QFETCH(QString, entry);
        QFETCH(bool, privateFolder);
        // The X's are replaced by a unique ending, so each row gets a fresh folder, which is
        // removed again when the slot returns.
        const QTemporaryDir row(m_env.path(u"locks-XXXXXX"_s));
        QVERIFY(row.isValid());
        const QString folder = row.path();
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), privateFolder ? 0700 : 0755), 0);
        const QString path = folder + u"/app.tray.lock"_s;
        const QByteArray native = QFile::encodeName(path);
        // Stands beside the lock's folder and not in it, so it outlives whatever is replaced there
        // and can be checked at the end.
        const QString target = folder + u".target"_s;
        if (entry == u"folder") {
            // The inner folder makes the one at the lock path non-empty, so a plain rmdir could
            // not clear the way.
            QVERIFY(QDir().mkpath(path + u"/inside"_s));
        } else if (entry == u"symbolic link") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
            file.close();
            QCOMPARE(::symlink(QFile::encodeName(target).constData(), native.constData()), 0);
        } else {
            // Opening a FIFO can block until another process opens its other end, so in these rows
            // a take that did so would hang rather than fail.
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        }
        const InstanceLock::Result result = InstanceLock::take(path);
        if (privateFolder) {
            // In a private folder the lock is obtained and "replaced" is filled in, so the caller
            // can tell that something had to make way. In an open folder it stays empty.
            QCOMPARE(result.state, InstanceLock::State::held);
            QVERIFY2(!result.replaced.isEmpty(), qPrintable(result.reason));
            const QFileInfo lock(path);
            QVERIFY(lock.isFile() && !lock.isSymLink());
            QCOMPARE(InstanceLock::query(path).state, InstanceLock::State::held);
            InstanceLock::release(path);
        } else {
            QCOMPARE(result.state, InstanceLock::State::unavailable);
            QVERIFY(result.replaced.isEmpty());
            // exists() follows links and is false for a link without a target, so the link itself
            // is asked about first.
            QVERIFY(QFileInfo(path).isSymLink() || QFileInfo::exists(path));
        }
        // Holds for both kinds of folder: the lock code neither wrote through the link nor emptied
        // its target.
        if (entry == u"symbolic link") {
            QFile kept(target);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("kept"));
        }
    }

    // Processes that find a folder at the lock path at the same moment: each replaces it under the
    // folder's lock, so that exactly one of them holds the lock file that stays.
    void instanceLockReplacedByOneOfManyAtOnce()
    {
        const QString folder = m_env.path(u"racing"_s);
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        const QString path = folder + u"/app.tray.lock"_s;
        // One round may pass by lucky timing, so the race is run five times, each beginning with a
        // non-empty folder at the lock path.
        for (int round = 0; round < 5; ++round) {
            QVERIFY(QDir().mkpath(path + u"/inside"_s));
            int go[2];
            int done[2];
            int letGo[2];
            QVERIFY(::pipe(go) == 0 && ::pipe(done) == 0 && ::pipe(letGo) == 0);
            QList<pid_t> children;
            for (int i = 0; i < 6; ++i) {
                const pid_t child = ::fork();
                QVERIFY(child >= 0);
                if (child == 0) {
                    char byte = 0;
                    (void)!::read(go[0], &byte, 1); // all start together
                    byte = InstanceLock::take(path).state == InstanceLock::State::held ? '1' : '0';
                    (void)!::write(done[1], &byte, 1);
                    (void)!::read(letGo[0], &byte, 1); // hold until all have answered
                    ::_exit(0);
                }
                children << child;
            }
            // One byte for each child. Written only after all six are forked, so that they leave
            // their reads at nearly the same moment.
            QCOMPARE(::write(go[1], "gggggg", 6), ssize_t(6));
            int holders = 0;
            for (int i = 0; i < 6; ++i) {
                char byte = 0;
                // Blocks until the next child has answered, so after six passes the result of
                // every take is known.
                QCOMPARE(::read(done[0], &byte, 1), ssize_t(1));
                holders += byte == '1' ? 1 : 0;
            }
            // Holders may end only now. If one ended earlier, its lock would be free again and a
            // slower child could take it, so that two would be counted in a correct run.
            QCOMPARE(::write(letGo[1], "xxxxxx", 6), ssize_t(6));
            for (const pid_t child : std::as_const(children))
                QCOMPARE(::waitpid(child, nullptr, 0), child);
            for (int fd : {go[0], go[1], done[0], done[1], letGo[0], letGo[1]})
                ::close(fd);
            // Compared after the children are reaped and the pipes closed, because a failing check
            // returns from the slot at once and would skip that work.
            QCOMPARE(holders, 1);
            // Makes room for the folder that the next round creates at the same path.
            QVERIFY(QFile::remove(path));
        }
    }

    // A runtime folder that cannot hold the application's private folder counts as none: the
    // state folder's private "run" is used, and nothing is made in the other user's folder.
    void runtimeDirectoryFallsBack_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::newRow("a file") << u"a file"_s;
        QTest::newRow("application folder of another user") << u"another user's"_s;
    }
    void runtimeDirectoryFallsBack()
    {
        QFETCH(QString, runtime);
        const QString shared = m_env.path(runtime == u"a file" ? u"shared-run-file"_s : u"shared-run"_s);
        if (runtime == u"a file") {
            QFile file(shared);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // Only root can give a folder to another user, so this row is skipped for other users
            // while the "a file" row still runs.
            if (::geteuid() != 0)
                QSKIP("making another user's folder needs root");
            QVERIFY(QDir().mkpath(shared + u"/com.orvelQuadeVyse.app"_s));
            // Anyone may create entries in the shared folder, as in /tmp, but the application's
            // folder in it already belongs to someone else.
            QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
            QCOMPARE(
                ::chown(QFile::encodeName(shared + u"/com.orvelQuadeVyse.app"_s).constData(), 65534, 65534),
                0);
        }
        const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", shared.toUtf8());
        const QString folder = Directories::runtimeDirectory();
        // Put back before the first check: a failing QCOMPARE returns from the slot, and later
        // slots would then run with the altered variable.
        qputenv("XDG_RUNTIME_DIR", old);
        QCOMPARE(folder, Directories::stateDirectory() + u"/run"_s);
        QCOMPARE(modeOf(folder), 0700);
        // Hidden and System are listed as well, so that dot files, sockets, FIFOs and broken links
        // are not overlooked.
        if (runtime != u"a file")
            QVERIFY(QDir(shared + u"/com.orvelQuadeVyse.app"_s)
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                        .isEmpty());
    }

    void instanceLockUnavailable()
    {
        // take does not create a missing parent folder: it reports the lock as unavailable and
        // names the path in the reason.
        const InstanceLock::Result result = InstanceLock::take(m_env.path(u"missing-folder/instance.lock"_s));
        QCOMPARE(result.state, InstanceLock::State::unavailable);
        QVERIFY2(result.reason.contains(u"missing-folder"_s), qPrintable(result.reason));
    }

    void udpSocketCount()
    {
        FakeProc proc{m_env.path(u"udpproc"_s)};
        proc.addProcess(50, "50 (zoom) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 1 0 0\n", {});
        const QString dir = proc.root + u"/50"_s;
        const QByteArray header = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when "
                                  "retrnsmt   uid  timeout inode ref pointer drops\n";
        // The tenth field is the socket's inode: 111, 222 and 333. It is the number that a
        // descriptor's link repeats as "socket:[111]".
        QVERIFY(writeFile(dir + u"/net/udp"_s,
                          header +
                              "  1: 00000000:14E9 00000000:0000 07 00000000:00000000 00:00000000 00000000  "
                              "1000        0 111 2 0000000000000000 0\n" +
                              "  2: 00000000:14EA 00000000:0000 07 00000000:00000000 00:00000000 00000000  "
                              "1000        0 222 2 0000000000000000 0\n" +
                              "  3: 00000000:14EB 00000000:0000 07 00000000:00000000 00:00000000 00000000  "
                              "1000        0 333 2 0000000000000000 0\n"));
        QVERIFY(writeFile(
            dir + u"/net/udp6"_s,
            header + "  1: 00000000000000000000000000000000:14E9 00000000000000000000000000000000:0000 07 "
                     "00000000:00000000 00:00000000 00000000  1000        0 444 2 0000000000000000 0\n"));
        QVERIFY(QDir().mkpath(dir + u"/fd"_s));
        // Two IPv4 UDP sockets, one IPv6 UDP socket, a TCP socket, a pipe and a file.
        const QStringList targets{u"socket:[111]"_s, u"socket:[222]"_s, u"socket:[444]"_s,
                                  u"socket:[999]"_s, u"pipe:[111]"_s,   u"/dev/null"_s};
        // The links are named 0 to 5, like descriptors. Their targets are not real files, as only
        // the link's text is read.
        for (int i = 0; i < targets.size(); ++i)
            QVERIFY(QFile::link(targets[i], dir + u"/fd/"_s + QString::number(i)));

        const LibprocHelper helper(proc.root);
        // The second argument is the address family, 2 for IPv4 and 10 for IPv6 on Linux. 111 and
        // 222 match the udp table and 444 matches udp6. 999 is in neither, pipe:[111] has a
        // matching number but is no socket, and 333 has no descriptor in this process.
        QCOMPARE(helper.countUDPSockets(50, 2), 2);
        QCOMPARE(helper.countUDPSockets(50, 10), 1);
        // A family other than these two gives 0, and so does pid 51, which has no folder.
        QCOMPARE(helper.countUDPSockets(50, 1), 0);
        QCOMPARE(helper.countUDPSockets(51, 2), 0);
    }

    void udpSocketCountOfRealSocket()
    {
        QUdpSocket socket;
        // Port 0 lets the system choose a free one. The count of 1 also relies on this process
        // having no other IPv4 UDP socket open.
        QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
        QCOMPARE(LibprocHelper::system().countUDPSockets(qint32(::getpid()), 2), 1);
    }

    void commandRunnerPassesArgumentsLiterally_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("semicolon") << u"a; touch pwned"_s;
        QTest::newRow("substitution") << u"$(touch pwned)"_s;
        QTest::newRow("backticks") << u"`touch pwned`"_s;
        QTest::newRow("glob and tilde") << u"~/* && x"_s;
    }
    void commandRunnerPassesArgumentsLiterally()
    {
        QFETCH(QString, argument);
        // If a shell did run one of the arguments, it would work in the test's home and not in the
        // folder the tests were started from.
        QDir::setCurrent(m_env.home());
        CommandExecutor executor(0, 10000);
        // printf with %s writes its argument unchanged and adds no newline, so the output must
        // equal the argument exactly.
        const auto result = executor.executeSync(Command::make(u"printf"_s, {u"%s"_s, argument}));
        QVERIFY(result.started);
        QVERIFY(result.succeeded);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.commandOutput, argument);
        QVERIFY(!QFile::exists(m_env.path(u"pwned"_s)));
    }

    void commandRunnerResults()
    {
        // The first number is the exit code that counts as success and the second the time limit
        // in milliseconds.
        CommandExecutor executor(0, 10000);
        auto failed =
            executor.executeSync(Command::make(u"sh"_s, {u"-c"_s, u"echo out; echo err >&2; exit 3"_s}));
        QCOMPARE(failed.exitCode, 3);
        QVERIFY(!failed.succeeded);
        QCOMPARE(failed.commandOutput, u"out\n"_s);
        QCOMPARE(failed.errorOutput, u"err\n"_s);
        // With the second argument true, error output joins the normal output in the order
        // written, and "err" follows "out".
        auto merged =
            executor.executeSync(Command::make(u"sh"_s, {u"-c"_s, u"echo out; echo err >&2"_s}), true);
        QCOMPARE(merged.commandOutput, u"out\nerr\n"_s);

        // false exits with 1, the expected code here, so the run counts as succeeded.
        CommandExecutor expectsOne(1, 10000);
        QVERIFY(expectsOne.executeSync(Command::make(u"false"_s)).succeeded);

        // A program that cannot be started is reported through the result, with started false and
        // a text in errorString. A command without a program is not started either.
        auto missing = executor.executeSync(Command::make(u"/nonexistent/program"_s));
        QVERIFY(!missing.started);
        QVERIFY(!missing.succeeded);
        QVERIFY(!missing.errorString.isEmpty());
        QVERIFY(!executor.executeSync(Command{}).started);
    }

    void commandRunnerTimesOut()
    {
        // 200 ms against a sleep of 30 seconds. started and timedOut are both true, which tells
        // this case from a program that never ran.
        CommandExecutor executor(0, 200);
        const auto result = executor.executeSync(Command::make(u"sleep"_s, {u"30"_s}));
        QVERIFY(result.started);
        QVERIFY(result.timedOut);
        QVERIFY(!result.succeeded);
    }

    void killProcessByName()
    {
        // A uniquely named copy of sleep, so no other process is touched.
        const QString name = u"vivsleep%1"_s.arg(::getpid());
        // Linux keeps 15 characters of a command name. The eight letters and a pid of up to seven
        // digits just fit, so the name is not cut in the process table.
        const QString program = m_env.path(name);
        QVERIFY(QFile::copy(u"/bin/sleep"_s, program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        QProcess child;
        child.start(program, {u"30"_s});
        QVERIFY(child.waitForStarted());
        // Requires both the pid and the path of the copy, so another process that happens to run
        // sleep cannot satisfy it.
        const auto running = [&] {
            const auto list = ProcessesHelper::system().processes();
            return std::any_of(list.cbegin(), list.cend(), [&](const ProcessInfo &p) {
                return p.pid == child.processId() && p.executable == program;
            });
        };
        QTRY_VERIFY(running());

        QString error;
        int signalled = 0;
        QVERIFY(ProcessesHelper::system().killProcess(name, SIGTERM, &error, &signalled));
        QCOMPARE(signalled, 1);
        QVERIFY(child.waitForFinished(10000));
        // QProcess reports an end by signal as a crash. This shows that SIGTERM ended the child
        // and not the 30 seconds running out.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // Finding no process of that name is a success with a count of 0, while an empty name is
        // refused.
        QVERIFY(ProcessesHelper::system().killProcess(name, SIGTERM, &error, &signalled));
        QCOMPARE(signalled, 0);
        QVERIFY(!ProcessesHelper::system().killProcess(QString(), SIGTERM, &error));
    }

    void atomicReentrantBox()
    {
        AtomicReentrant<int> box(1);
        // Re-entrant: a modification may read and set the same box.
        const bool started = box.modify([&](int &v) {
            if (v != 1)
                return false;
            // v refers to the stored value: set makes it 2, and adding 10 gives 12. With a copy
            // written back at the end the result would be 11. A lock that is not re-entrant would
            // block here for good.
            box.set(box.value() + 1);
            v += 10;
            return true;
        });
        QVERIFY(started);
        QCOMPARE(box.value(), 12);

        // Starts at 0. Four threads add 1 a thousand times each, so a total below 4000 would show
        // that updates were lost.
        AtomicReentrant<int> counter;
        QList<QThread *> threads;
        for (int t = 0; t < 4; ++t) {
            threads << QThread::create([&] {
                for (int i = 0; i < 1000; ++i)
                    counter.modify([](int &v) { ++v; });
            });
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            // A QThread must have finished before it is deleted, and the waits also ensure that
            // the total is read after the last increment.
            QVERIFY(thread->wait());
            delete thread;
        }
        QCOMPARE(counter.value(), 4000);
    }
};

// A core application without a display is enough: the application's path, QProcess and the UDP
// socket need no more.
QTEST_GUILESS_MAIN(TestUtilities)
#include "test_utilities.moc"
