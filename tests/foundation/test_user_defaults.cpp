/*
 * Checks a settings store that keeps its values in an INI file, together with the defaults,
 * start-up decisions and locale choice built on it. A typical test plants bytes or a special entry
 * at a fresh path, opens a UserDefaults there, changes a value, calls synchronize, then inspects
 * the raw file, the copy set aside, the log and a second store opened on the same path. The
 * helpers supply the hard surroundings: a tiny tmpfs to fill up, a second process writing the same
 * file, an in-memory store that counts writes, and a way to free a thread stuck on a FIFO. The log
 * is shared by the whole run, so tests usually compare counts taken before and after a step. The
 * logging set up in initTestCase must therefore come before any test that reads the log.
 */
#include "models/settings/LocaleStorage.h"
#include "models/settings/SettingsUserDefaults.h"
#include "platform/logging/LoggingBootstrap.h"
#include "shared/GlobalConstants.h"
#include "shared/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using linguaset::AppLocale;
using namespace logweave;

namespace {
// A file that cannot be opened gives the same empty result as an empty file, so a test that must
// tell them apart has to check existence separately.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ends a blocked open, read or write of the FIFO at path by opening its other ends, until done.
void unblockFifo(const QByteArray &path, const std::atomic<bool> &done)
{
    // A non-blocking open for reading succeeds at once even with no writer, and it releases a
    // thread that is blocked opening the FIFO for writing.
    const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    while (!done) {
        // A thread blocked opening the FIFO for reading is released by this open. Closing the
        // writer again gives a blocked read its end of file.
        const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        char buffer[4096];
        // Draining makes room in the pipe for a blocked write. The loop ends on 0 (no writer left)
        // or -1 (nothing to read at the moment).
        while (reader >= 0 && ::read(reader, buffer, sizeof buffer) > 0) {
        }
        // The blocked thread may open, read or write several times before it finishes, so the
        // round is repeated until done is set.
        QThread::msleep(10);
    }
    if (reader >= 0)
        ::close(reader);
}

// The folder must exist already, as QFile does not create it. A failed QVERIFY returns from this
// helper only: the test is marked as failed but its next lines still run.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The mask drops the file type and keeps the permission bits: 0100640 gives 0640. A path that
// cannot be examined gives 0.
mode_t fileMode(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A tmpfs of a few pages of its own (mounting one takes root), unmounted at the end.
class SmallFileSystem
{
public:
    // A failed mount does not stop the constructor. The caller must ask mounted() before it uses
    // the folder, and otherwise skips its test with error() as the reason.
    SmallFileSystem(const QString &path, qint64 size) : m_path(QFile::encodeName(path))
    {
        QDir().mkpath(path);
        // With pages of 4096 bytes, 64 pages give "size=262144,mode=0700".
        const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0700";
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                            options.constData()) == 0;
        // errno is kept at once, because a later library call may overwrite it before error() is
        // asked.
        m_error = m_mounted ? 0 : errno;
    }
    ~SmallFileSystem()
    {
        // Only a mount made here is undone. MNT_DETACH takes the file system out of the tree even
        // if a file on it is still open, for example when a test returned early.
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    // Not copyable: a second object for the same mount would unmount it a second time.
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return qt_error_string(m_error); }
    // The factors are widened to 64 bits before they are multiplied. -1 means the query failed and
    // cannot be confused with a full file system, which gives 0.
    qint64 freeBytes() const
    {
        struct statvfs status = {};
        return ::statvfs(m_path.constData(), &status) == 0 ? qint64(status.f_bavail) * qint64(status.f_bsize)
                                                           : -1;
    }

private:
    QByteArray m_path;
    bool m_mounted = false;
    int m_error = 0;
};

// The store of another process on the same file (user_defaults_writer), a command a line.
class OtherProcessStore
{
public:
    // The child takes the settings path as its only argument and must print "ready" as its first
    // line. Waiting for that line means its store is open before the test writes anything.
    explicit OtherProcessStore(const QString &path)
    {
        m_process.start(QStringLiteral(USER_DEFAULTS_WRITER), {path});
        m_started = m_process.waitForStarted(30000) && answer() == u"ready";
    }
    ~OtherProcessStore()
    {
        // Closing the child's input is its signal to end. It gets 30 seconds for that, then it is
        // killed and waited for, so no child outlives the test.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }
    OtherProcessStore(const OtherProcessStore &) = delete;
    OtherProcessStore &operator=(const OtherProcessStore &) = delete;

    bool started() const { return m_started; }
    // Sends without waiting for a reply. QProcess keeps the order of what is written, so several
    // commands sent this way reach the child before the next ask().
    void tell(const QString &command) { m_process.write(command.toUtf8() + '\n'); }
    // Fits only commands that answer with exactly one line. With a command that prints nothing it
    // would wait out the limit, and an extra line would be taken for the answer to the next
    // question.
    QString ask(const QString &command)
    {
        tell(command);
        return answer();
    }

private:
    // Gives one line without its newline, or an empty string when the child ends or stays silent
    // for 30 seconds. Trimming also removes blanks at either end of a value.
    QString answer()
    {
        QDeadlineTimer limit(30000);
        // A complete line may already be buffered from an earlier read, so that is checked before
        // waiting. One read may bring only part of a line, hence the loop. The wait is kept at 1
        // ms or more for the case where the limit runs out between the check and the call.
        while (!m_process.canReadLine() && !limit.hasExpired() && m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(int(qMax<qint64>(1, limit.remainingTime())));
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
    bool m_started = false;
};

// A key-value store in memory, to see exactly what the locale storage writes.
class MemoryStore : public KeyValueStore
{
public:
    // The counter goes up on each call, also for an unchanged value or a removal, so a test can
    // demand that no call was made at all.
    void setValue(const std::optional<QString> &value, const QString &key) override
    {
        ++writes;
        if (value)
            values.insert(key, *value);
        else
            values.remove(key);
    }
    // An entry holding an empty string is returned as an empty string; only a missing key gives
    // nullopt.
    std::optional<QString> string(const QString &key) const override
    {
        return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    }
    // Tests put entries straight into this hash to prepare a stored value without counting a
    // write.
    QHash<QString, QString> values;
    int writes = 0;
};
} // namespace

// Qt Test runs the private slots in the order of their declaration, with initTestCase first. A
// slot named like a test with _data added is no test itself: it supplies the rows, and the test
// runs once for each row.
class TestUserDefaults : public QObject
{
    Q_OBJECT

private:
    // Built with the test object, so the paths it hands out are available before initTestCase
    // runs.
    TestEnvironment m_environment;
    // Shared by all tests and rows and never reset, so names built from it do not repeat within a
    // run.
    int m_fileCounter = 0;

    // Names a file but does not create it or its folder: the first call gives config/store-1.conf.
    // Each call moves the counter on, so a test that needs the path again must keep the result.
    QString freshPath()
    {
        return m_environment.path(QStringLiteral("config/store-%1.conf").arg(++m_fileCounter));
    }
    // Counts occurrences of the text in the whole log so far, not since the test began, which is
    // why callers subtract an earlier count. The flush comes first so that messages logged just
    // before are in the file when it is read.
    int logLinesWith(const QString &needle)
    {
        LoggingBootstrap::flush();
        const QString text = QString::fromUtf8(readFile(LoggingBootstrap::logFilePath()));
        return int(text.count(needle));
    }

private Q_SLOTS:
    void initTestCase();
    void registeredDefaults_data();
    void registeredDefaults();
    void valuesPersist();
    void sameValueWritesNothing_data();
    void sameValueWritesNothing();
    void wrongTypes_data();
    void wrongTypes();
    void damagedFileIsKept_data();
    void damagedFileIsKept();
    void damagedCopiesAreBounded();
    void byteOrderMarkIsNotDamage_data();
    void byteOrderMarkIsNotDamage();
    void oversizedFileIsNotRead();
    void specialFileIsNotRead_data();
    void specialFileIsNotRead();
    void replacedFileIsNotWrittenThrough_data();
    void replacedFileIsNotWrittenThrough();
    void heldLockBoundsTheWrite_data();
    void heldLockBoundsTheWrite();
    void writtenAsQSettingsWrites_data();
    void writtenAsQSettingsWrites();
    void fullDiskKeepsTheFile_data();
    void fullDiskKeepsTheFile();
    void readOnlyFileSystemNamesTheReason_data();
    void readOnlyFileSystemNamesTheReason();
    void writersKeepEachOthersChanges_data();
    void writersKeepEachOthersChanges();
    void onboardingDecision();
    void initialAuthState();
    void localeStorage_data();
    void localeStorage();
    void saveLocale();
    void chooseLanguage_data();
    void chooseLanguage();
    void supportEmailIsASetting();
};

void TestUserDefaults::initTestCase()
{
    // Messages go to files under the environment's logs folder and not to the console.
    // logLinesWith reads them from there, and a failure here keeps the other tests from running.
    LoggingSettings settings;
    settings.console = false;
    QVERIFY(LoggingBootstrap::configure(settings, m_environment.path(QStringLiteral("logs")),
                                        QStringLiteral("ui")));
}

void TestUserDefaults::registeredDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("expected");

    QTest::newRow("showWelcomePage") << "showWelcomePage" << true;
    QTest::newRow("showNotificationsOnConnectDisconnect") << "showNotificationsOnConnectDisconnect" << true;
    QTest::newRow("appLaunchedFirstTime") << "appLaunchedFirstTime" << false;
    QTest::newRow("sendCrashReportsData") << "sendCrashReportsData" << true;
    QTest::newRow("showConnectionEstablished") << "showConnectionEstablished" << true;
    QTest::newRow("showMeTroubleshootingInfo") << "showMeTroubleshootingInfo" << false;
    QTest::newRow("showSilentSuccessMessage") << "showSilentSuccessMessage" << false;
    // The one row whose key has no registered default. It shows that a missing Boolean without a
    // default reads as false.
    QTest::newRow("appWillReconnect (none)") << "appWillReconnect" << false;
}

void TestUserDefaults::registeredDefaults()
{
    QFETCH(QString, key);
    QFETCH(bool, expected);

    // Seven defaults match the first seven rows. When a default is added, this number and the rows
    // have to change together.
    QCOMPARE(SettingsUserDefaults::defaultValues().size(), 7);
    const QString path = freshPath();
    {
        UserDefaults store(path);
        // For a row that expects true this demands false before registration, so the true read
        // further down can only come from registerDefaults.
        QVERIFY(!store.boolValue(key) || !expected); // nothing registered yet: false
        SettingsUserDefaults::registerDefaults(store);
        // The second call shows that registering again changes nothing.
        SettingsUserDefaults::registerDefaults(store);
        QCOMPARE(store.boolValue(key), expected);
        // contains() answers for stored entries only: a key that reads as true through its default
        // still counts as absent.
        QVERIFY(!store.contains(key));
        // Synchronizing with nothing changed counts as success.
        QVERIFY(store.synchronize());
    }
    // Registered defaults are never written.
    QVERIFY(!readFile(path).contains(key.toUtf8()));
}

void TestUserDefaults::valuesPersist()
{
    const QString path = freshPath();
    // The 123 milliseconds matter: a format that stops at whole seconds would fail the comparison
    // after reopening.
    const QDateTime shownAt = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);
    {
        UserDefaults store(path);
        SettingsUserDefaults::registerDefaults(store);
        store.setBool(SettingsUserDefaults::showWelcomePage, false);
        store.setBool(SettingsUserDefaults::appWillReconnect, true);
        store.setValue(QStringLiteral("https://example.com/a.pkg"),
                       SettingsUserDefaults::latestDownloadedVersionLink);
        store.setDate(SettingsUserDefaults::appManagementRecoveryNotificationLastShownAt, shownAt);
        // Stored only so that the second half of the test has an entry to remove.
        store.setValue(QStringLiteral("1"), SettingsUserDefaults::vpnProtocols);
        QVERIFY(store.synchronize());
    }
    // The first store is gone by now, so these values come from what was saved and not from its
    // memory.
    UserDefaults reopened(path);
    SettingsUserDefaults::registerDefaults(reopened);
    QCOMPARE(reopened.boolValue(SettingsUserDefaults::showWelcomePage), false);
    QCOMPARE(reopened.boolValue(SettingsUserDefaults::appWillReconnect), true);
    QCOMPARE(reopened.string(SettingsUserDefaults::latestDownloadedVersionLink),
             std::optional<QString>(QStringLiteral("https://example.com/a.pkg")));
    QCOMPARE(reopened.date(SettingsUserDefaults::appManagementRecoveryNotificationLastShownAt),
             std::optional<QDateTime>(shownAt));

    // No value removes the entry; removing a key drops it.
    reopened.setValue(std::nullopt, SettingsUserDefaults::latestDownloadedVersionLink);
    reopened.remove(SettingsUserDefaults::vpnProtocols);
    QVERIFY(reopened.synchronize());
    QVERIFY(!reopened.contains(SettingsUserDefaults::latestDownloadedVersionLink));
    QCOMPARE(reopened.string(SettingsUserDefaults::latestDownloadedVersionLink), std::nullopt);
    // The raw bytes are searched as well, because contains() alone would not show a removed entry
    // that is still in the file.
    const QByteArray onDisk = readFile(path);
    QVERIFY(!onDisk.contains("latestDownloadedVersionLink"));
    QVERIFY(!onDisk.contains("vpnProtocols"));
    // The value that was not touched must survive the rewrite that dropped the two others.
    QVERIFY(onDisk.contains("showWelcomePage=false"));
}

void TestUserDefaults::sameValueWritesNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("rewritten");
    // Equal to the date in the file that the test prepares, so "same date" is a true repeat and
    // "other date" differs by a single millisecond, .124 against .123.
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);
    QTest::newRow("same Boolean") << QStringLiteral("flag") << QVariant(true) << false;
    QTest::newRow("same text") << QStringLiteral("name") << QVariant(QStringLiteral("abc")) << false;
    QTest::newRow("same date") << QStringLiteral("when") << QVariant(when) << false;
    QTest::newRow("other Boolean") << QStringLiteral("flag") << QVariant(false) << true;
    QTest::newRow("other text") << QStringLiteral("name") << QVariant(QStringLiteral("abd")) << true;
    QTest::newRow("other date") << QStringLiteral("when") << QVariant(when.addMSecs(1)) << true;
    // "1" reads as true, but is not how true is written.
    QTest::newRow("Boolean written otherwise") << QStringLiteral("numeric") << QVariant(true) << true;
    QTest::newRow("new key") << QStringLiteral("other") << QVariant(QStringLiteral("abc")) << true;
}

// Each start sets a few values it usually set before: the file is rewritten (and the disk waited
// for) only when a value really changes. A rewrite replaces the file, so its inode tells.
void TestUserDefaults::sameValueWritesNothing()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, rewritten);
    const QString path = freshPath();
    // writeFile needs the folder, and no store has been opened on this path yet that could have
    // made it.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    writeFile(path, "[General]\nflag=true\nname=abc\nwhen=2024-05-06T07:08:09.123Z\nnumeric=1\n");
    // The inode is taken before the store is opened, so a rewrite caused by merely opening the
    // file would be noticed too.
    struct stat before = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

    UserDefaults store(path);
    // Each type goes through its own setter, because the text it stores, such as "true" or an ISO
    // date, decides whether the entry counts as unchanged.
    if (value.metaType().id() == QMetaType::Bool)
        store.setBool(key, value.toBool());
    else if (value.metaType().id() == QMetaType::QDateTime)
        store.setDate(key, value.toDateTime());
    else
        store.setValue(value.toString(), key);
    QVERIFY(store.synchronize());

    struct stat after = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // A new inode means that a new file took the place of the old one. The row says whether that
    // had to happen: flag=true set to true keeps the inode, set to false changes it.
    QCOMPARE(after.st_ino != before.st_ino, rewritten);
    // Either way the value reads back.
    if (value.metaType().id() == QMetaType::Bool)
        QCOMPARE(store.boolValue(key), value.toBool());
    else if (value.metaType().id() == QMetaType::QDateTime)
        QCOMPARE(store.date(key), std::optional<QDateTime>(value.toDateTime()));
    else
        QCOMPARE(store.string(key), std::optional<QString>(value.toString()));
}

void TestUserDefaults::wrongTypes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("kind"); // bool, string or date
    QTest::addColumn<QString>("expected");

    // The registered default is true and "maybe" is no Boolean, so true here means that the read
    // fell back to the default.
    QTest::newRow("bool as word") << QByteArray("[General]\nshowWelcomePage=maybe\n") << "showWelcomePage"
                                  << "bool"
                                  << "true";
    QTest::newRow("bool as list") << QByteArray("[General]\nsendCrashReportsData=a, b\n")
                                  << "sendCrashReportsData"
                                  << "bool"
                                  << "true";
    // This key has no registered default, so the fallback is false.
    QTest::newRow("bool as bytes") << QByteArray("[General]\nappWillReconnect=@ByteArray(x)\n")
                                   << "appWillReconnect"
                                   << "bool"
                                   << "false";
    // The test compares string and date rows with nullopt; the expected column is used for
    // Booleans only.
    QTest::newRow("text as list") << QByteArray("[General]\nselectedLanguage=en, fr\n") << "selectedLanguage"
                                  << "string"
                                  << "";
    QTest::newRow("date as text")
        << QByteArray("[General]\nappManagementRecoveryNotificationLastShownAt=yesterday\n")
        << "appManagementRecoveryNotificationLastShownAt"
        << "date"
        << "";
}

void TestUserDefaults::wrongTypes()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, kind);
    QFETCH(QString, expected);

    const QString path = freshPath();
    writeFile(path, content);
    // For the first row the text looked for is: value under "showWelcomePage". With the key in it,
    // warnings about other keys are not counted.
    const QString warning = QStringLiteral("value under \"") + key + u'"';
    const int before = logLinesWith(warning);
    {
        UserDefaults store(path);
        SettingsUserDefaults::registerDefaults(store);
        // Three reads of the same bad value must all give the fallback, yet lead to only one
        // warning.
        for (int read = 0; read < 3; ++read) {
            if (kind == u"bool")
                QCOMPARE(store.boolValue(key) ? QStringLiteral("true") : QStringLiteral("false"), expected);
            else if (kind == u"string")
                QCOMPARE(store.string(key), std::nullopt);
            else
                QCOMPARE(store.date(key), std::nullopt);
        }
        // An unrelated write must not drop the stored value.
        store.setBool(SettingsUserDefaults::appLaunchedFirstTime, true);
        QVERIFY(store.synchronize());
    }
    // One warning covers the three reads and the write that followed them.
    QCOMPARE(logLinesWith(warning) - before, 1);
    UserDefaults reopened(path);
    // The unreadable value is still in the file after the rewrite.
    QVERIFY(reopened.contains(key));
}

void TestUserDefaults::damagedFileIsKept_data()
{
    QTest::addColumn<QByteArray>("damaged");

    QTest::newRow("unclosed section")
        << QByteArray("[General]\nshowWelcomePage=false\n[Broken\nsendCrashReportsData=false\n");
    QTest::newRow("line without value")
        << QByteArray("[General]\nshowWelcomePage=false\nsendCrashReportsData\n");
    // The length is given because the content holds a zero byte, where a plain C string would end.
    // It is 10 bytes for the section line, 22 for the setting and 4 for the rest, 36 in all.
    QTest::newRow("binary") << QByteArray("[General]\nshowWelcomePage=false\n\x01\x00\x02\n", 36);
    // The byte 0xff never occurs in valid UTF-8, so this one setting is unreadable while the lines
    // before it are fine.
    QTest::newRow("not UTF-8") << QByteArray(
        "[General]\nshowWelcomePage=false\nsendCrashReportsData=fa\xffse\n");
}

void TestUserDefaults::damagedFileIsKept()
{
    QFETCH(QByteArray, damaged);
    const QString path = freshPath();
    writeFile(path, damaged);
    const int before = logLinesWith(QStringLiteral("settings file is damaged"));
    {
        UserDefaults store(path);
        SettingsUserDefaults::registerDefaults(store);
        QVERIFY(!store.damagedCopyPath().isEmpty());
        // The copy must hold the original bytes, not a cleaned or parsed form of them.
        QCOMPARE(readFile(store.damagedCopyPath()), damaged);
        // What can be read is kept; the damaged part reads as the default.
        QCOMPARE(store.boolValue(SettingsUserDefaults::showWelcomePage), false);
        // The rows either leave this value out or write it as false in a damaged place, so true
        // can only be the registered default.
        QCOMPARE(store.boolValue(SettingsUserDefaults::sendCrashReportsData), true);
        store.setBool(SettingsUserDefaults::appLaunchedFirstTime, true);
        // A damaged file must not stop later changes from being saved.
        QVERIFY(store.synchronize());
    }
    QCOMPARE(logLinesWith(QStringLiteral("settings file is damaged")) - before, 1);
    // A second damaged start keeps the first copy and makes another.
    writeFile(path, damaged);
    UserDefaults again(path);
    // The name ending in .damaged is taken by the first copy, so the second gets .damaged-1.
    QCOMPARE(again.damagedCopyPath(), path + QStringLiteral(".damaged-1"));
    QCOMPARE(readFile(path + QStringLiteral(".damaged")), damaged);
}

void TestUserDefaults::damagedCopiesAreBounded()
{
    const QString path = freshPath();
    // Damage 1 goes to .damaged and damage 2 to .damaged-1. Damages 3 and 4 then replace
    // .damaged-1, so however often the file breaks there are two copies.
    for (int damage = 1; damage <= 4; ++damage) {
        const QByteArray damaged = "[General]\nbroken line " + QByteArray::number(damage) + '\n';
        writeFile(path, damaged);
        UserDefaults store(path);
        // Straight after opening, the store's path leads to the copy of this very damage, also
        // when an older copy had to give way.
        QCOMPARE(readFile(store.damagedCopyPath()), damaged);
    }
    // The first damage and the latest one.
    QCOMPARE(readFile(path + QStringLiteral(".damaged")), QByteArray("[General]\nbroken line 1\n"));
    QCOMPARE(readFile(path + QStringLiteral(".damaged-1")), QByteArray("[General]\nbroken line 4\n"));
    QDir folder(QFileInfo(path).absolutePath());
    // The pattern, such as store-9.conf.damaged*, would also find a third copy under a higher
    // number.
    QCOMPARE(folder.entryList({QFileInfo(path).fileName() + QStringLiteral(".damaged*")}, QDir::Files).size(),
             2);
}

void TestUserDefaults::byteOrderMarkIsNotDamage_data()
{
    QTest::addColumn<QByteArray>("content");
    // The three leading bytes are the UTF-8 byte-order mark. A parser that takes them as text
    // would not see "[" at the start of the line.
    QTest::newRow("byte-order mark before a section")
        << QByteArray("\xEF\xBB\xBF[General]\nselectedLanguage=de\nshowWelcomePage=false\n");
    // Here a comment follows the mark, so a check that only looks for a section behind it would
    // not be enough.
    QTest::newRow("byte-order mark before a comment")
        << QByteArray("\xEF\xBB\xBF; by hand\n[General]\nselectedLanguage=de\nshowWelcomePage=false\n");
}

// A file that QSettings reads whole is not called damaged because a byte-order mark leads it; a
// write keeps its values.
void TestUserDefaults::byteOrderMarkIsNotDamage()
{
    QFETCH(QByteArray, content);
    const QString path = freshPath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    writeFile(path, content);
    const int before = logLinesWith(QStringLiteral("settings file is damaged"));
    {
        UserDefaults store(path);
        // An empty path means that nothing was set aside.
        QCOMPARE(store.damagedCopyPath(), QString());
        QCOMPARE(store.string(SettingsUserDefaults::selectedLanguage),
                 std::optional<QString>(QStringLiteral("de")));
        QVERIFY(!store.boolValue(SettingsUserDefaults::showWelcomePage));
        // An unrelated change makes the store rewrite the file, so the reopened store below reads
        // its output and not the planted bytes.
        store.setBool(SettingsUserDefaults::appWillReconnect, true);
        QVERIFY(store.synchronize());
    }
    QCOMPARE(logLinesWith(QStringLiteral("settings file is damaged")) - before, 0);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".damaged")));
    UserDefaults reopened(path);
    QCOMPARE(reopened.string(SettingsUserDefaults::selectedLanguage),
             std::optional<QString>(QStringLiteral("de")));
    QVERIFY(!reopened.boolValue(SettingsUserDefaults::showWelcomePage));
    QVERIFY(reopened.boolValue(SettingsUserDefaults::appWillReconnect));
}

void TestUserDefaults::oversizedFileIsNotRead()
{
    const QString path = freshPath();
    QByteArray huge("[General]\nshowWelcomePage=false\n");
    // Each added line is a comment of 1025 bytes: 2 for "; ", 1022 of filling and the newline. The
    // text stays well formed, so size is the only reason to refuse it, and the loop stops at the
    // first size above the limit.
    while (huge.size() <= UserDefaults::maximumFileSize)
        huge += "; " + QByteArray(1022, 'x') + '\n';
    writeFile(path, huge);
    const int before = logLinesWith(QStringLiteral("far too large"));
    {
        UserDefaults store(path);
        // The file does hold this key near its start, so its absence shows that not even the
        // beginning was read.
        QVERIFY(!store.contains(SettingsUserDefaults::showWelcomePage));
        QCOMPARE(store.damagedCopyPath(), path + QStringLiteral(".damaged"));
        store.setBool(SettingsUserDefaults::appLaunchedFirstTime, true);
        QVERIFY(store.synchronize());
    }
    QCOMPARE(logLinesWith(QStringLiteral("far too large")) - before, 1);
    // The whole file is set aside, not a shortened copy.
    QCOMPARE(QFileInfo(path + QStringLiteral(".damaged")).size(), huge.size());
    // The new file holds just the change made after the start and none of the filling.
    QVERIFY(QFileInfo(path).size() < 1024);
    UserDefaults reopened(path);
    QVERIFY(reopened.boolValue(SettingsUserDefaults::appLaunchedFirstTime));
}

void TestUserDefaults::specialFileIsNotRead_data()
{
    // Apart from "fifo", the kind is itself the target that the link points to.
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("link to /dev/zero") << QStringLiteral("/dev/zero");
    QTest::newRow("link to /dev/urandom") << QStringLiteral("/dev/urandom");
}

// A FIFO would block the start for ever, a device would be read without end.
void TestUserDefaults::specialFileIsNotRead()
{
    QFETCH(QString, kind);
    const QString path = freshPath();
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(kind, path));
    const int before = logLinesWith(QStringLiteral("is not a regular file"));
    {
        UserDefaults store(path);
        QVERIFY(!store.contains(SettingsUserDefaults::showWelcomePage));
        QCOMPARE(store.damagedCopyPath(), path + QStringLiteral(".damaged"));
        store.setBool(SettingsUserDefaults::appLaunchedFirstTime, true);
        QVERIFY(store.synchronize());
    }
    QCOMPARE(logLinesWith(QStringLiteral("is not a regular file")) - before, 1);
    // The entry itself was moved, not what it points to.
    const QFileInfo aside(path + QStringLiteral(".damaged"));
    // A FIFO is no link, while both device rows planted one; the entry set aside must be of the
    // same sort.
    QCOMPARE(aside.isSymLink(), kind != QLatin1String("fifo"));
    // isFile() follows links, so the second check is needed to show that a regular file stands at
    // the path itself.
    QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    QVERIFY(QFileInfo(path).size() < 1024);
    UserDefaults reopened(path);
    QVERIFY(reopened.boolValue(SettingsUserDefaults::appLaunchedFirstTime));
}

void TestUserDefaults::replacedFileIsNotWrittenThrough_data()
{
    // kind says what takes the file's place and write says what triggers the save: a call to
    // synchronize, the destructor of the store ("end"), or the event loop.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("write");
    QTest::newRow("FIFO, synchronize") << QStringLiteral("fifo") << QStringLiteral("synchronize");
    QTest::newRow("FIFO, at the end") << QStringLiteral("fifo") << QStringLiteral("end");
    QTest::newRow("link to the user's file, synchronize")
        << QStringLiteral("link to file") << QStringLiteral("synchronize");
    QTest::newRow("link to the user's file, event loop")
        << QStringLiteral("link to file") << QStringLiteral("event loop");
    QTest::newRow("device, synchronize") << QStringLiteral("device") << QStringLiteral("synchronize");
    QTest::newRow("link to a device, at the end")
        << QStringLiteral("link to device") << QStringLiteral("end");
}

// The file is replaced while the store runs: a write neither blocks on what took its place nor
// writes through it; the replacement is set aside and the settings go to a file of their own.
void TestUserDefaults::replacedFileIsNotWrittenThrough()
{
    QFETCH(QString, kind);
    QFETCH(QString, write);
    const QString path = freshPath();
    const QByteArray encoded = QFile::encodeName(path);
    // Uses the counter as freshPath left it, so notes-N and device-N belong to store-N.
    const QString notes = m_environment.path(QStringLiteral("notes-%1.txt").arg(m_fileCounter));
    const QByteArray userText("the user's own notes\n");
    writeFile(notes, userText);
    // A null device of the test's own (root only), never one of the system's.
    const QString device = m_environment.path(QStringLiteral("device-%1").arg(m_fileCounter));
    // The node is made before the store is opened, so a run without the needed rights is skipped
    // before anything else happens.
    if (kind.contains(QLatin1String("device")) &&
        ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        QSKIP("a device node cannot be made here");

    // Held by pointer so that the rows named "at the end" can destroy the store at a chosen moment
    // and on another thread.
    auto store = std::make_unique<UserDefaults>(path);
    store->setBool(SettingsUserDefaults::appLaunchedFirstTime, true);
    // A normal save first, so the store has a regular file of its own that is then replaced behind
    // its back.
    QVERIFY(store->synchronize());

    QVERIFY(QFile::remove(path));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
    else if (kind == QLatin1String("link to file"))
        QVERIFY(QFile::link(notes, path));
    else if (kind == QLatin1String("device"))
        QCOMPARE(::rename(QFile::encodeName(device).constData(), encoded.constData()), 0);
    else
        QVERIFY(QFile::link(device, path));
    // lstat looks at the entry itself and not at a link's target. Its inode is compared at the end
    // to recognise the same entry under its new name.
    struct stat replaced = {};
    QCOMPARE(::lstat(encoded.constData(), &replaced), 0);

    // Left unsaved on purpose: this is the pending change that the save below has to bring to
    // disk.
    store->setBool(SettingsUserDefaults::showWelcomePage, false);
    std::atomic<bool> done = false;
    // Starts as true because only synchronize() reports a result; the other two ways of saving
    // leave it alone. The thread writes it and the test reads it after the join, so it needs no
    // atomic.
    bool synchronized = true;
    if (write == QLatin1String("event loop")) {
        // Running the event loop for 50 ms gives the store the chance to write the pending change
        // without being asked.
        QTest::qWait(50);
        done = true;
    } else {
        // The save runs on a thread of its own so that a save that blocks can be noticed and
        // ended, and does not hang the whole run.
        std::thread writer([&] {
            if (write == QLatin1String("synchronize"))
                synchronized = store->synchronize();
            else
                store.reset();
            done = true;
        });
        // Without the event loop: it would write the pending change on its own.
        QDeadlineTimer limit(5000);
        while (!done && !limit.hasExpired())
            QThread::msleep(10);
        // The verdict is taken before unblockFifo, which returns only once done is true and would
        // make a blocked save look finished.
        const bool ended = done;
        if (!ended)
            unblockFifo(encoded, done);
        // Joined before the check, because a failed check returns from the test, and destroying a
        // thread that was not joined ends the program.
        writer.join();
        QVERIFY2(ended, "the write blocked");
    }
    QVERIFY(synchronized);
    // Any change still pending is saved by the destructor at the latest, so the checks below see
    // the final state.
    store.reset();

    // A save through the link would have changed the user's file.
    QCOMPARE(readFile(notes), userText);
    if (kind.contains(QLatin1String("device"))) {
        struct stat node = {};
        // A device planted directly was itself moved to .damaged; in the link row the link was
        // moved and the node stays where it was made.
        const QString nodePath = kind == QLatin1String("device") ? path + QStringLiteral(".damaged") : device;
        QCOMPARE(::lstat(QFile::encodeName(nodePath).constData(), &node), 0);
        // Still a character device with the same numbers, so it was not replaced by a regular
        // file.
        QVERIFY(S_ISCHR(node.st_mode) && node.st_rdev == makedev(1, 3));
    }
    // The replacement itself was moved aside, untouched.
    struct stat aside = {};
    QCOMPARE(::lstat(QFile::encodeName(path + QStringLiteral(".damaged")).constData(), &aside), 0);
    // The same inode means that the entry was renamed; a copy would have a new one.
    QCOMPARE(aside.st_ino, replaced.st_ino);
    QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
    UserDefaults reopened(path);
    // No defaults are registered here and a missing key reads as false as well, so the entry must
    // be shown to exist before its value means anything.
    QVERIFY(reopened.contains(SettingsUserDefaults::showWelcomePage));
    QVERIFY(!reopened.boolValue(SettingsUserDefaults::showWelcomePage));
}

void TestUserDefaults::heldLockBoundsTheWrite_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("synchronize") << QStringLiteral("synchronize");
    QTest::newRow("at the end") << QStringLiteral("end");
}

// Another writer holds the settings' lock and never lets go: a write gives up in bounded time,
// leaves the file as it was and keeps the change; the next write once the lock is free stores it.
void TestUserDefaults::heldLockBoundsTheWrite()
{
    QFETCH(QString, write);
    const QString path = freshPath();
    // Held by pointer so that the "at the end" row can run the destructor on the writer thread.
    auto store = std::make_unique<UserDefaults>(path);
    store->setBool(SettingsUserDefaults::appLaunchedFirstTime, true);
    QVERIFY(store->synchronize());
    // Taken after the first save, so it holds appLaunchedFirstTime but not the change that is
    // refused below.
    const QByteArray before = readFile(path);

    // Held by this process, alive: never stale.
    auto other = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // A limit of 0 means no waiting: the lock must be free at this point, or the test would not be
    // the one holding it.
    QVERIFY(other->tryLock(0));
    store->setBool(SettingsUserDefaults::appWillReconnect, true);
    std::atomic<bool> done = false;
    bool synchronized = true;
    std::thread writer([&] {
        if (write == QLatin1String("synchronize"))
            synchronized = store->synchronize();
        else
            store.reset();
        done = true;
    });
    // The store's own limit for waiting plus 20 seconds of margin for a slow machine. Only a save
    // that goes on beyond both counts as endless.
    QDeadlineTimer limit(UserDefaults::lockWaitLimit.count() + 20000);
    while (!done && !limit.hasExpired())
        QThread::msleep(10);
    // Noted before the lock is released, because releasing it lets a stuck save finish and would
    // hide the failure.
    const bool ended = done;
    if (!ended)
        other.reset(); // lets the write go on, so that the thread can be joined
    writer.join();
    QVERIFY2(ended, "the write waited for the lock without end");
    // Only synchronize() can report the refusal; for the destructor the unchanged file and the log
    // are the evidence.
    QVERIFY(!synchronized || write != QLatin1String("synchronize"));
    QCOMPARE(readFile(path), before);
    QVERIFY(logLinesWith(QStringLiteral("lock could not be taken (held by another process)")) > 0);
    // In the "at the end" row the store no longer exists, so there is no pending change left to
    // try again.
    if (!store)
        return;
    // The refused change is still readable from the store although the file does not have it.
    QVERIFY(store->boolValue(SettingsUserDefaults::appWillReconnect));

    other.reset();
    // No value is set again: this save can only store the change that the refused one kept.
    QVERIFY(store->synchronize());
    QVERIFY(readFile(path).contains("appWillReconnect=true"));
    QVERIFY(readFile(path).contains("appLaunchedFirstTime=true"));
}

void TestUserDefaults::writtenAsQSettingsWrites_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // Joined from pieces because in one literal the digit after \0 would be read as part of the
    // octal escape. The value is a, NUL, 1, b, with a digit directly after the character that has
    // to be escaped.
    const QString nul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("1b");

    QTest::newRow("text to quote") << "greeting" << QVariant(QStringLiteral("hello, world; a=b"));
    QTest::newRow("blanks at either end") << "padded" << QVariant(QStringLiteral(" padded "));
    // The literal is split after \x01 so that the compiler does not take the following 1f into the
    // same escape. In the file as well, a hex digit after such an escape must not run into it.
    QTest::newRow("escapes") << "escaped"
                             << QVariant(QStringLiteral("tab\there\nquote \" back\\slash \x01"
                                                        "1f \x7f"));
    QTest::newRow("NUL") << "nul" << QVariant(nul);
    QTest::newRow("leading @") << "at" << QVariant(QStringLiteral("@home"));
    // Sequences of two, three and four bytes in UTF-8; the last one takes a surrogate pair in
    // QString.
    QTest::newRow("not ASCII") << "text"
                               << QVariant(QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
    // Half of a surrogate pair has no valid encoding, so this pins what is written for text that
    // cannot be converted cleanly.
    QTest::newRow("lone surrogate") << "broken" << QVariant(QString(QChar(0xd800)) + QStringLiteral("a"));
    QTest::newRow("key not ASCII, with blanks")
        << QString::fromUtf8("cl\xc3\xa9\xe2\x82\xac #%") << QVariant(QStringLiteral("v"));
    QTest::newRow("Boolean") << "flag" << QVariant(true);
    QTest::newRow("number") << "ratio" << QVariant(0.1);
    QTest::newRow("nested groups") << "window/size/width" << QVariant(640);
    // QSettings puts keys without a group under [General], so a group that really has this name
    // must be written differently to stay distinct.
    QTest::newRow("group named General") << "General/x" << QVariant(QStringLiteral("g"));
    QTest::newRow("group named general") << "general/y" << QVariant(QStringLiteral("g"));
    // Six bytes with the length given, as a zero byte is among them: a, NUL, b, 0xff, a space and
    // c.
    QTest::newRow("bytes") << "bytes" << QVariant(QByteArray("a\0b\xff c", 6));
    QTest::newRow("date and time") << "when"
                                   << QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC));
    QTest::newRow("date") << "day" << QVariant(QDate(2024, 1, 2));
    // Each element strains a different rule: a comma inside an element, a leading @, an empty
    // element and blanks at both ends.
    QTest::newRow("list") << "list"
                          << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b,c"),
                                                  QStringLiteral("@d"), QString(), QStringLiteral(" e ")});
    QTest::newRow("empty list") << "none" << QVariant(QStringList{});
    // A list of one must be written so that it can be told from plain text, or follow QSettings
    // where the two look alike.
    QTest::newRow("list of one") << "one" << QVariant(QStringList{QStringLiteral("one")});
    QTest::newRow("mixed list") << "mixed" << QVariant(QVariantList{1, QStringLiteral("x"), QByteArray("b")});
    QTest::newRow("mixed list of one") << "seven" << QVariant(QVariantList{7});
    QTest::newRow("rectangle") << "rect" << QVariant(QRect(1, -2, 3, 4));
    QTest::newRow("size") << "size" << QVariant(QSize(5, 6));
    QTest::newRow("point") << "point" << QVariant(QPoint(-7, 8));
    QTest::newRow("nothing") << "invalid" << QVariant();
    QTest::newRow("map") << "map" << QVariant(QVariantMap{{QStringLiteral("a"), 1}});
}

// The store writes its file itself: what it writes is what QSettings writes for the same values,
// byte for byte, and QSettings reads back each value it found in the file.
void TestUserDefaults::writtenAsQSettingsWrites()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    // written is the file the store starts from. expected is the same content plus changed=x,
    // saved by QSettings alone.
    const QString written = freshPath();
    const QString expected = freshPath();
    QVERIFY(QDir().mkpath(QFileInfo(written).absolutePath()));
    {
        // The block ends the object's life, and with it QSettings saves to disk, before the file
        // is copied.
        QSettings settings(written, QSettings::IniFormat);
        settings.setValue(QStringLiteral("kept"), QStringLiteral("k"));
        settings.setValue(key, value);
    }
    {
        QSettings settings(expected, QSettings::IniFormat);
        settings.setValue(QStringLiteral("kept"), QStringLiteral("k"));
        settings.setValue(key, value);
        settings.setValue(QStringLiteral("changed"), QStringLiteral("x"));
    }
    // Paths QSettings has not seen in this process (it would answer from what it holds).
    const auto freshCopy = [&](const QString &of) {
        const QString copy = freshPath();
        writeFile(copy, readFile(of));
        return copy;
    };
    const QString path = freshCopy(written);
    // Permissions other than the owner's alone, 0640, so the check after the save can show that a
    // replaced file keeps them.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    {
        UserDefaults store(path);
        // The value comes before the key: this stores changed=x, the one entry in which the two
        // prepared files differ.
        store.setValue(QStringLiteral("x"), QStringLiteral("changed"));
        QVERIFY(store.synchronize());
    }
    // The first comparison prints readable text when it fails; the second also notices bytes that
    // decoding would make look alike.
    QCOMPARE(QString::fromUtf8(readFile(path)), QString::fromUtf8(readFile(expected)));
    QCOMPARE(readFile(path), readFile(expected));
    QCOMPARE(fileMode(path), mode_t(0640));

    QSettings storeWrote(freshCopy(path), QSettings::IniFormat);
    QSettings qtWrote(freshCopy(written), QSettings::IniFormat);
    QCOMPARE(storeWrote.status(), QSettings::NoError);
    // The value is read from the store's file and from the file QSettings wrote at the start, so
    // any loss during the rewrite shows up as a difference.
    QCOMPARE(storeWrote.value(key), qtWrote.value(key));
    QCOMPARE(storeWrote.value(QStringLiteral("changed")), QVariant(QStringLiteral("x")));
}

void TestUserDefaults::fullDiskKeepsTheFile_data()
{
    // The number of pages left free when the save begins. The lock file takes the first and the
    // new settings need two more, so 0, 1 and 2 each fail at a different point.
    QTest::addColumn<int>("freePages");
    QTest::addColumn<QString>("logged");
    QTest::newRow("no room at all")
        << 0 << "the settings file's lock could not be taken (No space left on device)";
    QTest::newRow("room for the lock only")
        << 1 << "settings could not be written (writing the new file: No space left on device)";
    QTest::newRow("room for the lock and part of the file")
        << 2 << "settings could not be written (writing the new file: No space left on device)";
}

// The settings live on a file system that is full, or nearly so: a write leaves the file as it was,
// byte for byte, says why in the log, and keeps the change, which the next write stores once there
// is room again.
void TestUserDefaults::fullDiskKeepsTheFile()
{
    QFETCH(int, freePages);
    QFETCH(QString, logged);
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    const QString folder = m_environment.path(QStringLiteral("small-%1").arg(++m_fileCounter));
    // 64 pages leave plenty of room for the first settings file and still fill up quickly.
    SmallFileSystem fileSystem(folder, 64 * page);
    if (!fileSystem.mounted())
        QSKIP(qPrintable(QStringLiteral("a small file system cannot be mounted here (that takes root): ") +
                         fileSystem.error()));
    // Two pages of settings: a new file needs both.
    const QString path = folder + QStringLiteral("/settings.conf");
    // With pages of 4096 bytes, notes takes 6144 bytes and the other text 85, so 6229 in all: more
    // than one page and less than two.
    const QByteArray before = "[General]\nappLaunchedFirstTime=true\nnotes=" + QByteArray(page * 3 / 2, 'n') +
                              "\nselectedLanguage=de\nshowWelcomePage=false\n";
    writeFile(path, before);
    // Opened while there is still room, so only the save below meets the full disk.
    UserDefaults store(path);
    QCOMPARE(store.string(SettingsUserDefaults::selectedLanguage),
             std::optional<QString>(QStringLiteral("de")));

    // Filled a page at a time; then the last pages are given back.
    const QString fillerPath = folder + QStringLiteral("/filler");
    // Unbuffered, so that the size QFile reports agrees with the direct writes through its handle.
    QFile filler(fillerPath);
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(page, 'f');
    // Writes directly through the handle so that errno tells why the last one failed. A short
    // write would end the loop as well.
    while (::write(filler.handle(), block.constData(), size_t(block.size())) == block.size()) {
    }
    // Must directly follow the loop, since any other call may change errno. It shows that the disk
    // is really full and that writing did not stop for another reason.
    QCOMPARE(errno, ENOSPC);
    // Shortening the filler by whole pages frees exactly that many: with 2 free pages of 4096
    // bytes it loses 8192 bytes.
    QVERIFY(filler.resize(filler.size() - freePages * page));
    QCOMPARE(fileSystem.freeBytes(), freePages * page);

    const int loggedBefore = logLinesWith(logged);
    store.setBool(SettingsUserDefaults::appWillReconnect, true);
    // The save must report the failure, and the lines below then show that it left no trace on
    // disk.
    QVERIFY(!store.synchronize());
    QCOMPARE(readFile(path), before);
    QCOMPARE(logLinesWith(logged) - loggedBefore, 1);
    // Neither the lock nor a half-written new file may stay behind, hidden ones included. The list
    // is sorted by name, so filler comes first.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("filler"), QStringLiteral("settings.conf")}));
    QVERIFY(store.boolValue(SettingsUserDefaults::appWillReconnect));

    // Room again: the next write stores the change with what the file held.
    QVERIFY(filler.resize(0));
    // Nothing is set again, so what gets saved is the change kept from the failed attempt.
    QVERIFY(store.synchronize());
    UserDefaults reopened(path);
    QVERIFY(reopened.boolValue(SettingsUserDefaults::appWillReconnect));
    QVERIFY(reopened.boolValue(SettingsUserDefaults::appLaunchedFirstTime));
    QVERIFY(!reopened.boolValue(SettingsUserDefaults::showWelcomePage));
    QCOMPARE(reopened.string(SettingsUserDefaults::selectedLanguage),
             std::optional<QString>(QStringLiteral("de")));
    // The long value also survives in full: 6144 characters with pages of 4096 bytes.
    QCOMPARE(reopened.string(QStringLiteral("notes"))->size(), page * 3 / 2);
}

void TestUserDefaults::readOnlyFileSystemNamesTheReason_data()
{
    // With a file present the save fails at opening it for writing; without one it already fails
    // at the lock. Each row expects the message of its own stage.
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("logged");
    QTest::newRow("settings file there")
        << true
        << "settings could not be written (opening the file for writing: Read-only file system); the "
           "file stays as it was";
    QTest::newRow("no settings file yet")
        << false
        << "the settings file's lock could not be taken (folder not writable: Read-only file system)";
}

// The settings' file system remounted read-only under the store: a write is refused, the log says
// why, and the change is kept.
void TestUserDefaults::readOnlyFileSystemNamesTheReason()
{
    QFETCH(bool, fileExists);
    QFETCH(QString, logged);
    const QString folder = m_environment.path(QStringLiteral("small-%1").arg(++m_fileCounter));
    SmallFileSystem fileSystem(folder, 16 * ::sysconf(_SC_PAGESIZE));
    if (!fileSystem.mounted())
        QSKIP(qPrintable(QStringLiteral("a small file system cannot be mounted here (that takes root): ") +
                         fileSystem.error()));
    const QString path = folder + QStringLiteral("/settings.conf");
    const QByteArray before = "[General]\nselectedLanguage=de\n";
    // Has to happen before the remount, while the folder still accepts files.
    if (fileExists)
        writeFile(path, before);
    UserDefaults store(path);
    // Changes the existing mount in place, so source and type are not needed. It comes after the
    // store is opened, and the kernel refuses it while a file there is open for writing.
    QVERIFY2(::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                     nullptr) == 0,
             qPrintable(qt_error_string(errno)));

    const int loggedBefore = logLinesWith(logged);
    store.setValue(QStringLiteral("fr"), SettingsUserDefaults::selectedLanguage);
    QVERIFY(!store.synchronize());
    QCOMPARE(logLinesWith(logged) - loggedBefore, 1);
    // Without a settings file readFile gives an empty array, so in that row nothing may have been
    // created.
    QCOMPARE(readFile(path), fileExists ? before : QByteArray());
    // Exactly the refused key is still waiting to be saved.
    QCOMPARE(store.pendingKeys(), QStringList{SettingsUserDefaults::selectedLanguage});
    // Reads give the new "fr" although the file, where there is one, still says "de".
    QCOMPARE(store.string(SettingsUserDefaults::selectedLanguage),
             std::optional<QString>(QStringLiteral("fr")));
}

void TestUserDefaults::writersKeepEachOthersChanges_data()
{
    QTest::addColumn<bool>("otherProcess");
    // In one process QSettings shares what it read between the stores.
    QTest::newRow("other writer in this process") << false;
    QTest::newRow("other writer in another process") << true;
}

// Two stores on one file, each opened before the other wrote: each write starts from what the
// other wrote, and each store reads what the other wrote.
void TestUserDefaults::writersKeepEachOthersChanges()
{
    QFETCH(bool, otherProcess);
    const QString path = freshPath();
    // Both stores are opened before either writes, so each starts with an outdated view of the
    // file.
    UserDefaults first(path);
    std::unique_ptr<UserDefaults> second;
    std::unique_ptr<OtherProcessStore> other;
    // The other store's operations, wherever it lives.
    std::function<void(const QString &, const QString &)> set;
    // These functions refer to the local pointers above, which must stay alive and in place as
    // long as they are called.
    std::function<void(const QString &)> remove;
    std::function<bool()> synchronize;
    std::function<std::optional<QString>(const QString &)> text;
    if (otherProcess) {
        other = std::make_unique<OtherProcessStore>(path);
        QVERIFY2(other->started(), "the other process's store did not start");
        // Key and value are separated by a space, one command to a line. Nothing is answered, so
        // the change counts as done only after the next synchronize.
        set = [&](const QString &key, const QString &value) {
            other->tell(QStringLiteral("set %1 %2").arg(key, value));
        };
        remove = [&](const QString &key) { other->tell(QStringLiteral("remove ") + key); };
        synchronize = [&] { return other->ask(QStringLiteral("sync")) == u"synced"; };
        text = [&](const QString &key) {
            const QString answer = other->ask(QStringLiteral("get ") + key);
            return answer == u"<none>" ? std::nullopt : std::optional<QString>(answer);
        };
    } else {
        second = std::make_unique<UserDefaults>(path);
        // The helper takes the key first while the store takes the value first, hence the swap.
        set = [&](const QString &key, const QString &value) { second->setValue(value, key); };
        remove = [&](const QString &key) { second->remove(key); };
        synchronize = [&] { return second->synchronize(); };
        text = [&](const QString &key) { return second->string(key); };
    }

    first.setValue(QStringLiteral("one"), QStringLiteral("a"));
    QVERIFY(first.synchronize());
    set(QStringLiteral("b"), QStringLiteral("two"));
    // Removing a key that was never stored must do no harm to the other entries.
    remove(QStringLiteral("never"));
    QVERIFY(synchronize());
    // The first store last saved before b was written. If its save started from that old view,
    // b=two would be lost here.
    first.setDate(QStringLiteral("when"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC));
    QVERIFY(first.synchronize());
    // The second store has no change of its own now; this call is made so that it takes up the
    // date the first one just saved.
    QVERIFY(synchronize());
    QCOMPARE(first.string(QStringLiteral("a")), std::optional<QString>(QStringLiteral("one")));
    QCOMPARE(first.string(QStringLiteral("b")), std::optional<QString>(QStringLiteral("two")));
    QVERIFY(first.date(QStringLiteral("when")).has_value());
    QCOMPARE(text(QStringLiteral("a")), std::optional<QString>(QStringLiteral("one")));
    QCOMPARE(text(QStringLiteral("b")), std::optional<QString>(QStringLiteral("two")));
    // Read as text, the date shows its stored form, the same ISO format with milliseconds in both
    // variants.
    QCOMPARE(text(QStringLiteral("when")),
             std::optional<QString>(QStringLiteral("2024-05-06T07:08:09.123Z")));
    const QByteArray onDisk = readFile(path);
    QVERIFY(onDisk.contains("a=one") && onDisk.contains("b=two") && onDisk.contains("when="));
    // The pattern matches the settings file and any name that adds to it, so a lock or a damaged
    // copy left behind would be listed.
    const QStringList left =
        QFileInfo(path).dir().entryList({QFileInfo(path).fileName() + u'*'}, QDir::Files);
    QCOMPARE(left, QStringList{QFileInfo(path).fileName()});
}

void TestUserDefaults::onboardingDecision()
{
    UserDefaults store(freshPath());
    SettingsUserDefaults::registerDefaults(store);
    // The text must match the logged message letter for letter, its spelling included, or the
    // count stays at 0.
    const int checks = logLinesWith(QStringLiteral("Checking show on boadring controller flag..."));
    // Nothing is stored yet, so the registered default of true decides. The second argument is the
    // debug flag, off here.
    QVERIFY(SettingsUserDefaults::shouldShowOnBoardingWindow(store, false));
    QCOMPARE(logLinesWith(QStringLiteral("Checking show on boadring controller flag...")) - checks, 1);
    // Leaving the onboarding stores false for good.
    store.setBool(SettingsUserDefaults::showWelcomePage, false);
    QVERIFY(!SettingsUserDefaults::shouldShowOnBoardingWindow(store, false));
    QVERIFY(!SettingsUserDefaults::shouldShowOnBoardingWindow(store, false));
    // The debug flag overrides the stored choice.
    const int flags = logLinesWith(QStringLiteral("SHOW_WELCOME_PAGE_ALL_THE_TIME debug flag activated"));
    // false is still stored from above, so only the flag can make this true.
    QVERIFY(SettingsUserDefaults::shouldShowOnBoardingWindow(store, true));
    QCOMPARE(logLinesWith(QStringLiteral("SHOW_WELCOME_PAGE_ALL_THE_TIME debug flag activated")) - flags, 1);
    QVERIFY(logLinesWith(QStringLiteral("showWelcomePage = true")) > 0);
    QVERIFY(logLinesWith(QStringLiteral("showWelcomePage = false")) > 0);
    // With the constant set to true the onboarding would appear at each start, whatever the user
    // chose, so a change to it fails here.
    QCOMPARE(GlobalConstants::SHOW_WELCOME_PAGE_ALL_THE_TIME, false);
}

void TestUserDefaults::initialAuthState()
{
    UserDefaults store(freshPath());
    SettingsUserDefaults::registerDefaults(store);
    // No entry is stored and no default registered for appWillReconnect, so the flag reads as
    // false.
    QCOMPARE(SettingsUserDefaults::initialAuthentificationEntityState(store),
             InitialAuthentificationEntityState::unauthorised);
    store.setBool(SettingsUserDefaults::appWillReconnect, true);
    QCOMPARE(SettingsUserDefaults::initialAuthentificationEntityState(store),
             InitialAuthentificationEntityState::reconnectAfterTermination);
    // A stored false must lead to the same state as no entry at all.
    store.setBool(SettingsUserDefaults::appWillReconnect, false);
    QCOMPARE(SettingsUserDefaults::initialAuthentificationEntityState(store),
             InitialAuthentificationEntityState::unauthorised);
}

void TestUserDefaults::localeStorage_data()
{
    QTest::addColumn<QString>("stored"); // "<none>" for no entry
    QTest::addColumn<int>("expected");   // -1 for none

    QTest::newRow("absent") << "<none>" << -1;
    QTest::newRow("german") << "de" << int(AppLocale::de);
    QTest::newRow("italian") << "it" << int(AppLocale::it);
    QTest::newRow("unsupported") << "pt" << -1;
    // Stored codes are compared exactly: capitals do not match.
    QTest::newRow("capitals") << "EN" << -1;
    // A stored value with a region is refused, while chooseLanguage accepts one in a system
    // language such as it_IT.
    QTest::newRow("region") << "en_US" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestUserDefaults::localeStorage()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);

    UserDefaults store(freshPath());
    // Without this call the key is absent, which differs from the "empty" row, where an empty text
    // is stored.
    if (stored != u"<none>")
        store.setValue(stored, SettingsUserDefaults::selectedLanguage);
    LocaleStorage storage(store);
    const auto locale = storage.loadLocale();
    QCOMPARE(locale.has_value(), expected >= 0);
    if (locale)
        QCOMPARE(int(*locale), expected);
}

void TestUserDefaults::saveLocale()
{
    MemoryStore store;
    LocaleStorage storage(store);
    storage.saveLocale(AppLocale::de);
    QCOMPARE(store.values.value(QStringLiteral("selectedLanguage")), QStringLiteral("de"));
    QVERIFY(logLinesWith(QStringLiteral("AppLocale: saved new locale: de")) > 0);

    // 42 is a number for which there is no supported locale; the cast lets it pass the compiler.
    storage.saveLocale(static_cast<AppLocale>(42));
    // Still the one write of the valid locale above: the refused one must not reach the store, not
    // even to clear the entry.
    QCOMPARE(store.writes, 1);
    QCOMPARE(store.values.value(QStringLiteral("selectedLanguage")), QStringLiteral("de"));
    QVERIFY(logLinesWith(QStringLiteral("AppLocale: failed to save locale - unsupported locale: ")) > 0);
}

void TestUserDefaults::chooseLanguage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<int>("expected");

    QTest::newRow("stored wins") << "fr" << QStringList{QStringLiteral("de-DE")} << int(AppLocale::fr);
    // The region is cut off before the comparison, so es-MX selects es. An empty stored column
    // means that no entry is planted.
    QTest::newRow("system language") << "" << QStringList{QStringLiteral("es-MX"), QStringLiteral("en")}
                                     << int(AppLocale::es);
    QTest::newRow("system underscore") << "" << QStringList{QStringLiteral("it_IT")} << int(AppLocale::it);
    // Neither xx nor pt is supported, so the choice ends at English.
    QTest::newRow("unknown stored, unknown system")
        << "xx" << QStringList{QStringLiteral("pt-BR")} << int(AppLocale::en);
    // ja is not supported, and de further down the list is not tried: the result is English.
    QTest::newRow("only the first preference counts")
        << "" << QStringList{QStringLiteral("ja"), QStringLiteral("de")} << int(AppLocale::en);
    QTest::newRow("nothing") << "" << QStringList{} << int(AppLocale::en);
}

void TestUserDefaults::chooseLanguage()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, preferred);
    QFETCH(int, expected);

    MemoryStore store;
    // Put straight into the hash, so the write counter stays at 0 for the check at the end.
    if (!stored.isEmpty())
        store.values.insert(QStringLiteral("selectedLanguage"), stored);
    LocaleStorage storage(store);
    QCOMPARE(int(storage.chooseUILanguage(preferred)), expected);
    QCOMPARE(store.writes, 0); // choosing never stores
}

void TestUserDefaults::supportEmailIsASetting()
{
    // One store shared by the whole process, so changes made here remain visible to whatever runs
    // later.
    UserDefaults &standard = UserDefaults::standard();
    // The path must lie under the test's own home, or the lines below would change the settings of
    // the person running the tests.
    QVERIFY(standard.filePath().startsWith(m_environment.home()));
    QVERIFY(standard.filePath().endsWith(QStringLiteral("com.orvelQuadeVyse.app.conf")));
    QCOMPARE(GlobalConstants::supportEmail(), GlobalConstants::defaultSupportEmail());
    QVERIFY(GlobalConstants::supportEmail().contains(u'@'));
    // The next read already gives the new address: no synchronize or restart is needed.
    standard.setValue(QStringLiteral("help@example.org"), GlobalConstants::supportEmailKey());
    QCOMPARE(GlobalConstants::supportEmail(), QStringLiteral("help@example.org"));
    // Removing the entry brings the default back, and leaves no override behind in the shared
    // store.
    standard.setValue(std::nullopt, GlobalConstants::supportEmailKey());
    QCOMPARE(GlobalConstants::supportEmail(), GlobalConstants::defaultSupportEmail());
    // The shared locale storage works over the standard store.
    ::localeStorage().saveLocale(AppLocale::it);
    // Read back through the same standard store, which shows that the shared locale storage works
    // on it and not on a store of its own.
    QCOMPARE(standard.string(SettingsUserDefaults::selectedLanguage),
             std::optional<QString>(QStringLiteral("it")));
    // No test here stores showWelcomePage in the standard store, so the onboarding is still due.
    QVERIFY(SettingsUserDefaults::shouldShowOnBoardingWindow());
}

// Runs with a plain core application: an event loop for the deferred saves but no display. The moc
// output is included below because the class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestUserDefaults)
#include "test_user_defaults.moc"
