/*
 * Checks the logging library mostly against one real log file inside the test environment.
 * initTestCase logs an early line and then configures that file, which later functions append to
 * and search by marker text. The level gate and the loggers are shared by the whole process, so
 * init opens them up again before each function and row. Rotation is tested on a file of its own,
 * and the last function swaps the sink's clock to count repeated lines without waiting.
 */
#include "platform/logging/LineBudget.h"
#include "platform/logging/Logger.h"
#include "platform/logging/LoggerRegistry.h"
#include "platform/logging/LoggingBootstrap.h"
#include "platform/logging/LogLevelGate.h"
#include "platform/logging/LogSink.h"
#include "platform/logging/PrivateRotatingFile.h"
#include "support/TestEnvironment.h"

#include <QtTest>

#include <sys/stat.h>

using namespace logweave;
using namespace Qt::StringLiterals;

namespace {
int modeOf(const QString &path)
{
    struct stat st
    {
    };
    // A failed stat gives -1, which equals no permission value, so a missing file fails the
    // comparison.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Drops the file type bits: a private regular file has 0100600, and 0600 is left.
    return int(st.st_mode & 0777);
}

QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The file's line that holds the marker, or empty.
QString lineWith(const QString &marker)
{
    const QStringList lines = readAll(LoggingBootstrap::logFilePath()).split(u'\n');
    for (const QString &line : lines) {
        // The first match wins and the file keeps lines of earlier functions, so a marker has to
        // be unique over the run. The text comes back without its line break.
        if (line.contains(marker))
            return line;
    }
    return {};
}
} // namespace

class TestLogging : public QObject
{
    Q_OBJECT
private:
    TestEnvironment m_env;
    QString m_logsDir;

private Q_SLOTS:
    void initTestCase()
    {
        LoggingBootstrap::setConsoleEnabled(false);
        // Has to hold before the next line, which is meant to be logged with no file yet; a later
        // function looks for that early line in the file.
        QVERIFY(!LoggingBootstrap::isConfigured());
        uiLogger().info(u"early line before configuration"_s);
        m_logsDir = m_env.path(u"state/com.orvelQuadeVyse.app/logs/TesselVyse"_s);
        QVERIFY(LoggingBootstrap::configure(LoggingSettings{}, m_logsDir, u"cli"_s));
    }

    // Called before each function and each data row. Without it the error minimum that one row of
    // gateByLevelName sets on the ui logger would hide info lines in the functions after it.
    void init()
    {
        logLevelGate().setMinimumSeverity(std::nullopt);
        for (Logger *logger : {&uiLogger(), &cliLogger(), &updaterLogger()})
            logger->setMinimumSeverity(Severity::Trace);
    }

    void fileIsPrivateAndKeepsEarlyLines()
    {
        const QString path = LoggingBootstrap::logFilePath();
        QCOMPARE(path, m_logsDir + u"/cli.log"_s);
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(modeOf(m_logsDir), 0700);
        QCOMPARE(modeOf(m_env.path(u"state/com.orvelQuadeVyse.app"_s)), 0700);
        QVERIFY(!lineWith(u"early line before configuration"_s).isEmpty());
    }

    void configureTwiceIsHarmless()
    {
        QVERIFY(LoggingBootstrap::configure(LoggingSettings{}, m_logsDir, u"cli"_s));
        cliLogger().info(u"after second configure"_s);
        QCOMPARE(LoggingBootstrap::logFilePath(), m_logsDir + u"/cli.log"_s);
        QVERIFY(!lineWith(u"after second configure"_s).isEmpty());
        QVERIFY(!lineWith(u"early line before configuration"_s).isEmpty());
    }

    void rejectsUnsafeToken_data()
    {
        // The token becomes the file name, cli giving cli.log, so a slash could lead out of the
        // directory. A refused token must also leave the path in use as it was.
        QTest::addColumn<QString>("token");
        QTest::newRow("slash") << u"../escape"_s;
        QTest::newRow("hidden") << u".cli"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("space") << u"a b"_s;
        QTest::newRow("non-ASCII letter") << u"caf\u00e9"_s;
    }
    void rejectsUnsafeToken()
    {
        QFETCH(QString, token);
        QVERIFY(!LoggingBootstrap::configure(LoggingSettings{}, m_logsDir, token));
        QCOMPARE(LoggingBootstrap::logFilePath(), m_logsDir + u"/cli.log"_s);
    }

    void lineCarriesSourceTagsAndLogger()
    {
        // The log call has to stay on the line directly after this one, as its source position is
        // compared with __LINE__ + 1. Put nothing between the two.
        const int line = __LINE__ + 1;
        updaterLogger().warning(u"marker-source"_s, {Tag::VPN, Tag::User, Tag::China, Tag::VPN});
        const QString text = lineWith(u"marker-source"_s);
        QVERIFY2(text.contains(u"[updater] [warning] test_logging.cpp:%1 "_s.arg(line)), qPrintable(text));
        QVERIFY2(text.contains(u"lineCarriesSourceTagsAndLogger"_s), qPrintable(text));
        // The call gives VPN, User, China, VPN; the line shows each tag once, in an order that
        // does not follow the call.
        QVERIFY2(text.endsWith(u"[User] [VPN] [China] marker-source"_s), qPrintable(text));
        QCOMPARE(tagsText({}), QString());
        QCOMPARE(tagName(Tag::daemonInstaller), u"daemonInstaller"_s);
    }

    void severityNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("severity");
        QTest::newRow("trace") << "trace" << true << int(Severity::Trace);
        QTest::newRow("upper") << "DEBUG" << true << int(Severity::Debug);
        // warn is read as a second name for Warning, while severityName writes warning. Case and
        // outer blanks are ignored, as the rows around it show.
        QTest::newRow("warn") << "warn" << true << int(Severity::Warning);
        QTest::newRow("error") << " error " << true << int(Severity::Error);
        QTest::newRow("unknown") << "loud" << false << -1;
        QTest::newRow("empty") << "" << false << -1;
    }
    void severityNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QFETCH(int, severity);
        Severity s = Severity::Info;
        QCOMPARE(severityFromName(name, &s), known);
        if (known)
            QCOMPARE(int(s), severity);
    }
    void severityNamesRoundTrip()
    {
        for (const Severity s :
             {Severity::Trace, Severity::Debug, Severity::Info, Severity::Warning, Severity::Error}) {
            Severity read = Severity::Trace;
            QVERIFY(severityFromName(severityName(s), &read));
            QCOMPARE(read, s);
        }
        QCOMPARE(severityName(Severity::Warning), u"warning"_s);
    }

    void gateByLevelName_data()
    {
        QTest::addColumn<bool>("global");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("written");
        const QStringList all{u"trace"_s, u"debug"_s, u"info"_s, u"warning"_s, u"error"_s};
        QTest::newRow("global warning")
            << true << u"warning"_s << true << QStringList{u"warning"_s, u"error"_s};
        QTest::newRow("global Info") << true << u"Info"_s << true << all.mid(2);
        // An unknown name is refused and the old minimum stays; init has just opened it, so all
        // five levels are written.
        QTest::newRow("global unknown") << true << u"verbose"_s << false << all;
        QTest::newRow("logger error") << false << u"error"_s << true << QStringList{u"error"_s};
        QTest::newRow("logger unknown") << false << u"noisy"_s << false << all;
    }
    void gateByLevelName()
    {
        QFETCH(bool, global);
        QFETCH(QString, level);
        QFETCH(bool, accepted);
        QFETCH(QStringList, written);
        const bool result =
            global ? logLevelGate().setMinimumSeverity(level) : uiLogger().setMinimumSeverity(level);
        QCOMPARE(result, accepted);

        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QStringList found;
        for (Severity s :
             {Severity::Trace, Severity::Debug, Severity::Info, Severity::Warning, Severity::Error}) {
            const QString marker = u"gate %1 %2 end"_s.arg(tag, severityName(s));
            uiLogger().log(s, marker);
            if (!lineWith(marker).isEmpty())
                found << severityName(s);
        }
        QCOMPARE(found, written);
        // The global gate does not reach other loggers' own minimum and vice versa.
        if (!global) {
            cliLogger().debug(u"gate other logger %1"_s.arg(tag));
            QVERIFY(!lineWith(u"gate other logger %1"_s.arg(tag)).isEmpty());
        }
    }

    void gateWithoutLevelAllowsAll()
    {
        QVERIFY(logLevelGate().setMinimumSeverity(u"error"_s));
        QVERIFY(logLevelGate().setMinimumSeverity(std::nullopt));
        uiLogger().trace(u"allow-all trace"_s);
        QVERIFY(!lineWith(u"allow-all trace"_s).isEmpty());
    }

    void registryKeepsOneLoggerPerName()
    {
        // uiLogger and a lookup of ui have to give the same object, or a minimum set through one
        // would not act on the other.
        QCOMPARE(&LoggerRegistry::shared().logger(u"ui"_s), &uiLogger());
        Logger &library = LoggerRegistry::shared().logger(u"daemonlink"_s);
        QCOMPARE(&LoggerRegistry::shared().logger(u"daemonlink"_s), &library);
        library.info(u"library logger line"_s);
        QVERIFY(lineWith(u"library logger line"_s).contains(u"[daemonlink]"_s));
    }

    void rotatesWithPrivateFiles()
    {
        const QString path = m_env.path(u"rotate/app.log"_s);
        QVERIFY(QDir().mkpath(m_env.path(u"rotate"_s)));
        PrivateRotatingFile file;
        // 100 bytes at most and two backups. A second write of 60 bytes would make 120, so each
        // write after the first rotates: five writes end with the fifth in app.log, the fourth in
        // app.1.log, the third in app.2.log, and the first two dropped.
        QVERIFY(file.open(path, 100, 2));
        const QByteArray line(60, 'x');
        for (int i = 0; i < 5; ++i)
            file.write(line.constData(), std::size_t(line.size()));
        file.close();
        QCOMPARE(PrivateRotatingFile::backupPath(path, 1), m_env.path(u"rotate/app.1.log"_s));
        for (const QString &p :
             {path, PrivateRotatingFile::backupPath(path, 1), PrivateRotatingFile::backupPath(path, 2)}) {
            QCOMPARE(QFileInfo(p).size(), 60);
            QCOMPARE(modeOf(p), 0600);
        }
        QVERIFY(!QFile::exists(PrivateRotatingFile::backupPath(path, 3)));
    }

    void loggingFromThreads()
    {
        QList<QThread *> threads;
        for (int t = 0; t < 4; ++t) {
            // t is captured by value, as the loop changes it while the thread runs. Each text has
            // its own pair of numbers, so no two lines count as repeats.
            threads << QThread::create([t] {
                for (int i = 0; i < 200; ++i)
                    uiLogger().debug(u"thread %1 line %2 end"_s.arg(t).arg(i));
            });
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            // A QThread must not be destroyed while it runs, and the file is read after the last
            // one has finished.
            QVERIFY(thread->wait());
            delete thread;
        }
        const QString text = readAll(LoggingBootstrap::logFilePath());
        for (int t = 0; t < 4; ++t)
            QCOMPARE(text.count(u"thread %1 line"_s.arg(t)), 200);
    }

    // One long daemon text adds a bounded piece to its line, cut with a marker.
    void longTextIsCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        const QString x(kLoggedMessageLimit, u'x');
        QTest::newRow("at the limit") << x << x;
        QTest::newRow("1 MB") << QString(1024 * 1024, u'y')
                              << QString(kLoggedMessageLimit, u'y') +
                                     u"… [%1 more characters not logged]"_s.arg(1024 * 1024 -
                                                                                kLoggedMessageLimit);
        // Half a surrogate pair is never left at the cut.
        const QString pairAtCut = QString(kLoggedMessageLimit - 1, u'z') + u"\U0001F600tail"_s;
        // The emoji takes two UTF-16 units, one just inside the limit and one past it, so a cut at
        // the limit would split it. The cut moves back by one, and the 2 units of the emoji and
        // the 4 of tail make the 6 left out.
        QTest::newRow("pair at the cut")
            << pairAtCut << QString(kLoggedMessageLimit - 1, u'z') + u"… [6 more characters not logged]"_s;
    }
    void longTextIsCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        const qint64 before = QFileInfo(LoggingBootstrap::logFilePath()).size();
        const QString marker = u"long-text-marker %1 "_s.arg(QString::fromLatin1(QTest::currentDataTag()));
        uiLogger().error(marker + text);
        LoggingBootstrap::flush();
        const QString line = lineWith(marker);
        // The limit applies to the marker and the text together, so even the row at the limit is
        // cut in the file. The next line checks the text alone.
        QVERIFY(line.endsWith(cutForLog(marker + text, kLoggedMessageLimit)));
        QCOMPARE(cutForLog(text, kLoggedMessageLimit), kept);
        QVERIFY(QFileInfo(LoggingBootstrap::logFilePath()).size() - before < kLoggedMessageLimit * 4 + 400);
    }

    // Copies of one line past the budget are counted, and the count is written once the second
    // is over; other lines, and copies from another place, are not held back.
    void repeatsAreCounted()
    {
        std::int64_t now = 1000000;
        // The clock counts milliseconds and reads now by reference, so it has to be replaced
        // before now goes out of scope.
        LogSink::instance()->setClock([&now] { return now; });
        const qint64 before = QFileInfo(LoggingBootstrap::logFilePath()).size();
        // One millisecond passes per round, so the last copy comes 999 ms after the first and the
        // second is not over yet.
        for (int i = 0; i < 1000; ++i) {
            now += 1;
            uiLogger().info(u"State changed from connecting to connected"_s);
            uiLogger().info(u"State changed from connected to connecting"_s);
            if (i == 500)
                uiLogger().info(u"State changed from connecting to connected"_s); // another place
        }
        LoggingBootstrap::flush();
        const qint64 flood = QFileInfo(LoggingBootstrap::logFilePath()).size() - before;
        qInfo("2,001 copies of two lines in one second: %lld bytes", flood);
        QString text = readAll(LoggingBootstrap::logFilePath()).mid(int(before));
        // Three copies are written for each place in the code, and the extra call at i == 500 is a
        // place of its own: 3 + 1. The line break in the pattern leaves out lines that carry a
        // count.
        QCOMPARE(text.count(u"State changed from connecting to connected\n"_s), 4);
        QCOMPARE(text.count(u"State changed from connected to connecting\n"_s), 3);
        QVERIFY(!text.contains(u"repeated"_s));

        now += 1000; // the second is over: any line writes the counts first
        uiLogger().info(u"after the flood"_s);
        LoggingBootstrap::flush();
        text = readAll(LoggingBootstrap::logFilePath()).mid(int(before));
        // 1000 copies less the 3 written give 997. The single copy from the third place was
        // written, so it is not part of the number.
        QVERIFY(text.contains(
            u"State changed from connecting to connected [repeated 997 more times within a second, not logged]\n"_s));
        QVERIFY(text.contains(
            u"State changed from connected to connecting [repeated 997 more times within a second, not logged]\n"_s));
        QVERIFY2(text.endsWith(u"after the flood\n"_s), qPrintable(text.right(600)));
        QVERIFY(QFileInfo(LoggingBootstrap::logFilePath()).size() - before < 3000);
        LogSink::instance()->setClock({});
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "test_logging.moc"
