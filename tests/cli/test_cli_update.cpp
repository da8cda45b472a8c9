/*
 * Tests the tool's version, update check, download and downgrade commands at three levels:
 * functions called directly, the Updater against an HTTP server inside the test process, and the
 * tool itself run as a process against a simulated daemon. The rows of the _data slots hold both
 * the input and the exact lines, statuses and files expected, with a few markers for values that
 * change from run to run. Updater::download() blocks, so it runs on a worker thread while the test
 * thread keeps the server's event loop turning. In the command tests the simulator has to be
 * running and fully configured before the tool starts, because the tool reads its offer and link
 * from there.
 */
#include "CliProcessRun.h"
#include "SimHarness.h"
#include "TestHttpServer.h"

#include "appcli/commands/CLIUpdateCommands.h"
#include "appcli/commands/CLIUpdater.h"
#include "platform/daemonlink/types/Outcomes.h"
#include "shared/GlobalConstants.h"
#include "support/TestEnvironment.h"

#include "LocalWebServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <mutex>

namespace {

using OptText = std::optional<QString>;

// A null pointer becomes an empty optional, so a row can say that a value is absent, which is
// different from an empty string.
OptText text(const char *value)
{
    if (!value)
        return std::nullopt;
    return QString::fromLatin1(value);
}

// Joins version and build number with a dot, the same shape composeVersion() gives: 4.2.1 and 107
// become 4.2.1.107. The command rows put this value in place of <v>.
QString installedVersion()
{
    return GlobalConstants::appVersion() + QLatin1Char('.') + GlobalConstants::appBuildNumber();
}

// WriteOnly truncates, so old content does not survive. A failed open or a short write gives
// false, and the file is closed when the function returns, before the code under test looks at it.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A file that cannot be opened reads as empty. Tests that expect no file therefore ask
// QFile::exists() instead of comparing content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs one Updater::download() on a worker thread while this thread serves the test server.
struct DownloadRun
{
    // The lines in the order the Updater printed them; the tests compare by position.
    QStringList printed;
    // Starts at a value that no test here expects, so a run that stored no result cannot pass by
    // accident.
    ReDownloadStatus status = ReDownloadStatus::notPresent;
    std::optional<QString> location;
    // Covers starting and joining the worker thread as well as the download, so tests should
    // compare it only with generous limits.
    qint64 elapsedMs = 0;
};

// Both limits default to 600 seconds, far above the 60 seconds runDownload() waits before it
// warns. A test that wants a limit to strike lowers just that one, and the message then shows
// which limit ended the run.
struct DownloadOptions
{
    double downloadTimeoutSec = 600;
    double requestTimeoutSec = 600;
    // Unset means that the offer names no size, which is not the same as a size of zero.
    std::optional<qint64> offerSize;
    // Lower-case hex as made by sha256(). Left empty, it stands for an offer without a digest,
    // which the downloader turns down before it sends a request.
    QString offerSha256;
};

// The worker's lambda captures this function's locals and parameters by reference. That holds
// because the thread is joined before the function returns, so no path may leave between start()
// and wait().
DownloadRun runDownload(const QString &link, const QString &folder, const DownloadOptions &options = {})
{
    DownloadRun run;
    // Guards the printed lines while the worker runs. The later reads need no lock, since wait()
    // has already ended the thread.
    std::mutex mutex;
    std::atomic<bool> done{false};
    QElapsedTimer clock;
    clock.start();
    QThread *worker = QThread::create([&] {
        // The Updater is created, used and destroyed on the worker thread, so nothing of it is
        // shared with the thread that serves the requests.
        Updater updater([&](const QString &line) {
            std::lock_guard lock(mutex);
            run.printed.append(line);
        });
        // Link, folder, limits and expected package are all set before download(), which takes no
        // arguments and works from this state.
        updater.setDownloadLink(link);
        updater.setFolder(folder);
        updater.setDownloadTimeoutSec(options.downloadTimeoutSec);
        updater.setRequestTimeoutSec(options.requestTimeoutSec);
        updater.setExpectedPackage(options.offerSize, options.offerSha256);
        run.status = updater.download();
        run.location = updater.location();
        // Set last, after status and location are stored, so a waiter that sees true finds both
        // results complete.
        done = true;
    });
    worker->start();
    // The worker blocks in download(); this thread keeps serving the test server meanwhile.
    if (!QTest::qWaitFor([&] { return done.load(); }, 60000))
        qWarning("download did not end within 60 s");
    // Joins without a time limit, even after the warning above, because the worker still uses the
    // locals of this function.
    worker->wait();
    delete worker;
    run.elapsedMs = clock.elapsed();
    return run;
}

// toHex() gives lower-case digits without separators, so 32 digest bytes become 64 characters.
QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

// QtTest runs each private slot not ending in _data as a test, calling the matching _data slot
// first and then the test once per row. QFETCH finds a column by name and checks its type, so a
// renamed or retyped column has to change in both slots.
class TestCliUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A version exists only when both halves are known. If one is missing, the error names the
    // half that was found and shows N/A for the other.
    void composeVersion_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<OptText>("shortVersion");
        QTest::addColumn<OptText>("build");
        QTest::addColumn<OptText>("version");
        QTest::addColumn<QString>("error");
        QTest::newRow("short and build")
            << true << text("4.2.1") << text("107") << text("4.2.1.107") << QString();
        QTest::newRow("no build") << true << text("4.2.1") << text(nullptr) << text(nullptr)
                                  << QStringLiteral("Can't read complete version: 4.2.1 (N/A)");
        QTest::newRow("no short version") << true << text(nullptr) << text("107") << text(nullptr)
                                          << QStringLiteral("Can't read complete version: N/A (107)");
        // Here the whole version info is missing, not just its two parts, and that case has an
        // error text of its own.
        QTest::newRow("unreadable") << false << text(nullptr) << text(nullptr) << text(nullptr)
                                    << QStringLiteral(
                                           "Can't get version: CLI must be located at application's bundle");
    }

    void composeVersion()
    {
        QFETCH(bool, readable);
        QFETCH(OptText, shortVersion);
        QFETCH(OptText, build);
        QFETCH(OptText, version);
        QFETCH(QString, error);
        // When readable is false the two part columns are ignored and composeVersion() gets an
        // empty optional.
        const std::optional<CLIVersionInfo> info =
            readable ? std::optional<CLIVersionInfo>(CLIVersionInfo{shortVersion, build}) : std::nullopt;
        const CLIVersionRead read = CLIUpdateCommands::composeVersion(info);
        QCOMPARE(read.version, version);
        QCOMPARE(read.error, error);
    }

    // Ties the tool's own reading of its version to installedVersion(). If this fails, the command
    // rows that contain <v> are compared against the wrong text.
    void installedVersionIsTheBuilds()
    {
        const CLIVersionRead read =
            CLIUpdateCommands::composeVersion(CLIUpdateCommands::installedVersionInfo());
        QCOMPARE(read.version, std::optional<QString>(installedVersion()));
    }

    // Each row gives the answer to whether an update is possible, the printed text and the exit
    // status. Being up to date counts as success with status 0; a missing version gives status 1.
    void updateCheck_data()
    {
        QTest::addColumn<OptText>("current");
        QTest::addColumn<OptText>("available");
        QTest::addColumn<bool>("mayUpdate");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("status");
        QTest::newRow("newer build") << text("4.2.1.107") << text("4.2.1.108") << true
                                     << QStringLiteral(
                                            "Current version 4.2.1.107 Can be updated to 4.2.1.108")
                                     << 0;
        QTest::newRow("padded with zeros") << text("4.2.1.0") << text("4.2.1") << false
                                           << QStringLiteral("Current version 4.2.1.0 is up to date") << 0;
        QTest::newRow("older offer") << text("4.2.1.107") << text("4.1.9") << false
                                     << QStringLiteral("Current version 4.2.1.107 is up to date") << 0;
        // Parts compare as numbers: 10 is greater than 9, although as text "4.10.0" would sort
        // before "4.9.0".
        QTest::newRow("numeric, not textual")
            << text("4.9.0") << text("4.10.0") << true
            << QStringLiteral("Current version 4.9.0 Can be updated to 4.10.0") << 0;
        // The known version is still printed next to N/A, so the user sees which side is missing.
        QTest::newRow("no offer") << text("4.2.1.107") << text(nullptr) << false
                                  << QStringLiteral(
                                         "Error:\nCurrent version: 4.2.1.107\nAvailable version: N/A")
                                  << 1;
        QTest::newRow("nothing known")
            << text(nullptr) << text(nullptr) << false
            << QStringLiteral("Error:\nCurrent version: N/A\nAvailable version: N/A") << 1;
    }

    void updateCheck()
    {
        QFETCH(OptText, current);
        QFETCH(OptText, available);
        QFETCH(bool, mayUpdate);
        QFETCH(QString, output);
        QFETCH(int, status);
        QCOMPARE(CLIUpdateCommands::mayUpdate(current, available), mayUpdate);
        // No row expects -1, so the check below also proves that updateCheckText() wrote the
        // status.
        int exitStatus = -1;
        // Gets the row's expected mayUpdate, not a freshly computed one, so the text is tested on
        // its own terms.
        QCOMPARE(CLIUpdateCommands::updateCheckText(current, available, mayUpdate, &exitStatus), output);
        QCOMPARE(exitStatus, status);
    }

    // The downloader against a local server: what it prints, answers and leaves in place.
    void downloader_data()
    {
        QTest::addColumn<QByteArray>("existing"); // "-": no file before the run
        QTest::addColumn<QByteArray>("contentType");
        // When false the response carries no Content-Length, and the end of the connection is the
        // only end mark of the body.
        QTest::addColumn<bool>("sendLength");
        // Number of body bytes after which the server breaks off; -1 sends the whole body.
        QTest::addColumn<qint64>("cutAfter");
        QTest::addColumn<qint64>("offerSize");     // -1: the offer gives none
        QTest::addColumn<QString>("offerSha256");  // "=": the package's; empty: none
        QTest::addColumn<QStringList>("expected"); // after the url line; <path> stands for the package file
        QTest::addColumn<ReDownloadStatus>("status");
        QTest::addColumn<QByteArray>("methods"); // requests the server saw
        QTest::addColumn<QByteArray>(
            "fileAfter"); // "-": no file after the run; "=": the package; else the content

        // downloader() repeats this literal and the two have to stay equal. The numbers in the
        // rows follow from its 16 bytes: Optional(16), "5 of 16 bytes" and the offer sizes 16 and
        // 20.
        const QByteArray package = "0123456789abcdef";
        const QByteArray zip = "application/zip";
        const QString same = QStringLiteral("=");
        // The download's own removal of the file already removed before it.
        const QString removal = QStringLiteral("Removing existing downloaded installer error: ");
        // The lines of a run that finds no earlier file and goes on to fetch. Failing rows append
        // their error line to this list.
        const QStringList fresh{QStringLiteral("file not exist <path>"), QStringLiteral("Downloading ...")};
        QTest::newRow("first run") << QByteArray("-") << zip << true << qint64(-1) << qint64(-1) << same
                                   << fresh << ReDownloadStatus::downloaded << QByteArray("GET")
                                   << QByteArray("=");
        QTest::newRow("first run, offer's size and SHA-256")
            << QByteArray("-") << zip << true << qint64(-1) << qint64(16) << same << fresh
            << ReDownloadStatus::downloaded << QByteArray("GET") << QByteArray("=");
        // The HEAD request announces 16 bytes, the file has 16, and then its digest matches the
        // offer. That is enough to keep it, so no GET follows and nothing more is printed.
        QTest::newRow("complete file confirmed by the offer's SHA-256")
            << package << zip << true << qint64(-1) << qint64(-1) << same << QStringList()
            << ReDownloadStatus::sizeMatching << QByteArray("HEAD") << QByteArray("=");
        // Size and link prove nothing by themselves: nothing is fetched, nothing replaced.
        QTest::newRow("no SHA-256 in the offer")
            << QByteArray("-") << zip << true << qint64(-1) << qint64(16) << QString()
            << QStringList{QStringLiteral("Error downloading: the update offer carries no SHA-256")}
            << ReDownloadStatus::failed << QByteArray() << QByteArray("-");
        // The file has the right 16 bytes in length, but without a digest it can't be confirmed.
        // The run fails before any request and leaves the file as it was.
        QTest::newRow("no SHA-256 in the offer, a file of the announced size")
            << QByteArray("fedcba9876543210") << zip << true << qint64(-1) << qint64(-1) << QString()
            << QStringList{QStringLiteral("Error downloading: the update offer carries no SHA-256")}
            << ReDownloadStatus::failed << QByteArray() << QByteArray("fedcba9876543210");
        // The length matches, so only the digest shows the difference. HEAD is followed by GET,
        // and the new package takes the place of the old file.
        QTest::newRow("file of the announced size, other SHA-256")
            << QByteArray("fedcba9876543210") << zip << true << qint64(-1) << qint64(-1) << same
            << QStringList{QStringLiteral(
                               "CLI: Updater: existing file not used (SHA-256 does not match the offer), "
                               "downloading again"),
                           QStringLiteral("Downloading ..."), removal}
            << ReDownloadStatus::downloaded << QByteArray("HEAD GET") << QByteArray("=");
        // The 3 bytes of "old" differ from the announced 16, so the size alone decides for a new
        // download and the digest message does not appear.
        QTest::newRow("other size fetched again")
            << QByteArray("old") << zip << true << qint64(-1) << qint64(-1) << same
            << QStringList{QStringLiteral("CLI: Updater: size NOT EQUAL: Optional(16) != Optional(3)"),
                           QStringLiteral("Downloading ..."), removal}
            << ReDownloadStatus::downloaded << QByteArray("HEAD GET") << QByteArray("=");
        // Neither the server nor the offer gives a size, so the download can't be judged complete.
        // The existing file must survive this failure unchanged.
        QTest::newRow("no size anywhere: the old file stays")
            << QByteArray("old") << zip << false << qint64(-1) << qint64(-1) << same
            << QStringList{QStringLiteral("Downloading ..."),
                           QStringLiteral("Error downloading: the package's size is not known")}
            << ReDownloadStatus::failed << QByteArray("HEAD GET") << QByteArray("old");
        // The offer's size takes the place of the missing Content-Length.
        QTest::newRow("no announced size, the offer's size")
            << QByteArray("-") << zip << false << qint64(-1) << qint64(16) << same << fresh
            << ReDownloadStatus::downloaded << QByteArray("GET") << QByteArray("=");
        // Without a Content-Length, a connection closed after 5 bytes looks like a normal end.
        // Comparing with the offer's 16 bytes is what reveals the loss.
        QTest::newRow("close-delimited body cut short")
            << QByteArray("-") << zip << false << qint64(5) << qint64(16) << same
            << (fresh + QStringList{QStringLiteral("Error downloading: received 5 of 16 bytes")})
            << ReDownloadStatus::failed << QByteArray("GET") << QByteArray("-");
        QTest::newRow("close-delimited body, no size anywhere")
            << QByteArray("-") << zip << false << qint64(5) << qint64(-1) << same
            << (fresh + QStringList{QStringLiteral("Error downloading: the package's size is not known")})
            << ReDownloadStatus::failed << QByteArray("GET") << QByteArray("-");
        // The server's 16 bytes contradict the offer's 20, which is an error even though the
        // digest would match.
        QTest::newRow("shorter than the offer")
            << QByteArray("-") << zip << true << qint64(-1) << qint64(20) << same
            << (fresh +
                QStringList{QStringLiteral("Error downloading: the server announces 16 bytes, expected 20")})
            << ReDownloadStatus::failed << QByteArray("GET") << QByteArray("-");
        // Type and size are right here, so only the digest of other content can stop the file from
        // being put in place.
        QTest::newRow("other SHA-256 than the offer's")
            << QByteArray("-") << zip << true << qint64(-1) << qint64(16) << sha256("other")
            << (fresh + QStringList{QStringLiteral("Error downloading: SHA-256 does not match the offer")})
            << ReDownloadStatus::failed << QByteArray("GET") << QByteArray("-");
        // The body is the right package with the right digest, so this row shows that a text
        // content type is refused on its own.
        QTest::newRow("text page") << QByteArray("-") << QByteArray("text/html") << true << qint64(-1)
                                   << qint64(-1) << same
                                   << (fresh + QStringList{QStringLiteral("Error downloading: nil")})
                                   << ReDownloadStatus::failed << QByteArray("GET") << QByteArray("-");
        // Without a Content-Type the digest decides.
        QTest::newRow("no content type, the offer's SHA-256")
            << QByteArray("-") << QByteArray() << true << qint64(-1) << qint64(-1) << same << fresh
            << ReDownloadStatus::downloaded << QByteArray("GET") << QByteArray("=");
        QTest::newRow("no content type, other SHA-256")
            << QByteArray("-") << QByteArray() << true << qint64(-1) << qint64(-1) << sha256("other")
            << (fresh + QStringList{QStringLiteral("Error downloading: SHA-256 does not match the offer")})
            << ReDownloadStatus::failed << QByteArray("GET") << QByteArray("-");
        // A length of 16 is announced but 5 bytes arrive. The rest of the message comes from the
        // network layer, so the star leaves it open.
        QTest::newRow("cut short") << QByteArray("-") << zip << true << qint64(5) << qint64(-1) << same
                                   << (fresh + QStringList{QStringLiteral("Error downloading: *")})
                                   << ReDownloadStatus::failed << QByteArray("GET") << QByteArray("-");
    }

    // Prepares the server and an optional earlier file, runs one download, and then checks the
    // result from every side: status, location, printed lines, requests sent, and files on disk.
    void downloader()
    {
        QFETCH(QByteArray, existing);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, sendLength);
        QFETCH(qint64, cutAfter);
        QFETCH(qint64, offerSize);
        QFETCH(QString, offerSha256);
        QFETCH(QStringList, expected);
        QFETCH(ReDownloadStatus, status);
        QFETCH(QByteArray, methods);
        QFETCH(QByteArray, fileAfter);
        TestEnvironment env;
        const QByteArray package = "0123456789abcdef";
        TestHttpServer server;
        TestHttpServer::File file;
        file.content = package;
        file.sendLength = sendLength;
        server.setFile("/pkg/update.zip", file);
        server.setContentType("/pkg/update.zip", contentType);
        if (cutAfter >= 0)
            server.cutAfter = {cutAfter};
        const QString folder = env.path(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(folder));
        // The file name is the Updater's own choice. The test places the earlier file under the
        // same name so that the Updater finds it.
        const QString path = QDir(folder).filePath(QStringLiteral("auto-update.zip"));
        if (existing != "-")
            QVERIFY(writeFile(path, existing));

        DownloadOptions options;
        // A negative size leaves the optional unset, which means an offer without a size.
        if (offerSize >= 0)
            options.offerSize = offerSize;
        options.offerSha256 = offerSha256 == QLatin1String("=") ? sha256(package) : offerSha256;
        const DownloadRun run = runDownload(server.url("/pkg/update.zip").toString(), folder, options);
        QCOMPARE(run.status, status);
        // The location is expected in every row, also after a failure, so having one does not mean
        // that the file exists.
        QCOMPARE(run.location, std::optional<QString>(path));
        // The line shows only the path of the link, so the row texts do not depend on the server's
        // address or port.
        QCOMPARE(run.printed.value(0), QStringLiteral("CLI: Updater: url : /pkg/update.zip"));
        const QStringList printed = run.printed.mid(1);
        // A different number of lines ends the test here, which keeps the index in the loop below
        // within range, and the message shows all that was printed.
        QVERIFY2(printed.size() == expected.size(), qPrintable(printed.join(QLatin1Char('\n'))));
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QString line = expected.at(i);
            line.replace(QStringLiteral("<path>"), path);
            // Two endings turn a line into a prefix match. A closing star is cut off first, so
            // "Error downloading: *" matches whatever follows "Error downloading: ". A line ending
            // in "error: " is used whole, because system text of unknown wording comes after it.
            if (line.endsWith(QLatin1Char('*')) || line.endsWith(QStringLiteral("error: ")))
                QVERIFY2(printed.at(i).startsWith(line.chopped(line.endsWith(QLatin1Char('*')) ? 1 : 0)),
                         qPrintable(printed.at(i)));
            else
                QCOMPARE(printed.at(i), line);
        }
        QByteArrayList seen;
        for (const auto &request : server.requests)
            seen.append(request.method);
        // The order counts: "HEAD GET" means the server was asked about the file before it was
        // fetched. An empty value means that no request was made.
        QCOMPARE(seen.join(' '), methods);
        if (fileAfter == "-")
            QVERIFY(!QFile::exists(path));
        else
            QCOMPARE(readFile(path), fileAfter == "=" ? package : fileAfter);
        // No temporary download is left behind.
        QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("cli-update-*")}, QDir::Files),
                 QStringList());
    }

    // The test leaves all three folder levels uncreated, so the download can succeed only if the
    // Updater makes the whole path.
    void missingFolderIsCreated()
    {
        TestEnvironment env;
        TestHttpServer server;
        TestHttpServer::File file;
        file.content = "0123456789abcdef";
        server.setFile("/pkg/update.zip", file);
        server.setContentType("/pkg/update.zip", "application/zip");
        const QString folder = env.path(QStringLiteral("data/not/yet"));
        DownloadOptions options;
        options.offerSha256 = sha256(file.content);
        const DownloadRun run = runDownload(server.url("/pkg/update.zip").toString(), folder, options);
        QCOMPARE(run.status, ReDownloadStatus::downloaded);
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("auto-update.zip"))), file.content);
    }

    void stalledServerEndsWithClearError()
    {
        TestEnvironment env;
        TestHttpServer server;
        TestHttpServer::File file;
        file.content = QByteArray(4096, 'x');
        server.setFile("/slow.zip", file);
        server.setContentType("/slow.zip", "application/zip");
        // The server goes quiet after 10 of the 4096 bytes, so the transfer has begun but cannot
        // finish.
        server.stallAfter = 10;
        DownloadOptions options;
        options.offerSha256 = sha256(file.content);
        // Only the limit on silence is lowered. The limit for the whole download stays at 600
        // seconds and cannot be what ends this run.
        options.requestTimeoutSec = 1;
        const DownloadRun run = runDownload(server.url("/slow.zip").toString(), env.home(), options);
        QCOMPARE(run.status, ReDownloadStatus::failed);
        QCOMPARE(run.printed.last(),
                 QStringLiteral("Error downloading: the server sent nothing for 1 seconds"));
        // Within the request limit, long before the download limit.
        QVERIFY2(run.elapsedMs < 30000, qPrintable(QString::number(run.elapsedMs)));
        // The 10 bytes received must not show up under the package's name.
        QVERIFY(!QFile::exists(env.path(QStringLiteral("auto-update.zip"))));
    }

    // The ftp row names the loopback address, so there it is the scheme that is refused and not
    // the host.
    void downloaderRefusesLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("plain http to another host") << QStringLiteral("http://updates.example/pkg.zip");
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/pkg.zip");
        QTest::newRow("empty") << QString();
        QTest::newRow("not a link") << QStringLiteral("::not a link::");
    }

    void downloaderRefusesLinks()
    {
        QFETCH(QString, link);
        TestEnvironment env;
        // The default options carry no SHA-256 either. As the expected error speaks of the link,
        // the link has to be checked before the digest.
        const DownloadRun run = runDownload(link, env.home());
        QCOMPARE(run.status, ReDownloadStatus::failed);
        // Just the url line and the refusal; a line such as "Downloading ..." would mean that the
        // refused link was followed.
        QCOMPARE(run.printed.size(), 2);
        QVERIFY2(run.printed.at(1).startsWith(QStringLiteral("Error downloading: refused download link")),
                 qPrintable(run.printed.at(1)));
        QVERIFY(!QFile::exists(env.path(QStringLiteral("auto-update.zip"))));
    }

    // The counterpart of the stalled server test: the same silence after 10 bytes, but here the
    // limit on the whole download strikes first.
    void downloadTakesTooLong()
    {
        TestEnvironment env;
        TestHttpServer server;
        TestHttpServer::File file;
        file.content = QByteArray(4096, 'x');
        server.setFile("/slow.zip", file);
        server.setContentType("/slow.zip", "application/zip");
        server.stallAfter = 10;
        DownloadOptions options;
        options.offerSha256 = sha256(file.content);
        // 0.3 seconds against the 600 seconds allowed for silence, so the message must be the one
        // about the total time, which has no "Error downloading:" in front.
        options.downloadTimeoutSec = 0.3;
        const DownloadRun run = runDownload(server.url("/slow.zip").toString(), env.home(), options);
        QCOMPARE(run.status, ReDownloadStatus::failed);
        QCOMPARE(run.printed.last(), QStringLiteral("Download takes too long"));
        QVERIFY(!QFile::exists(env.path(QStringLiteral("auto-update.zip"))));
    }

    // The real tool against the stand-in daemon.
    void commands_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("offer"); // the daemon's offered version; empty: none
        QTest::addColumn<QString>(
            "link"); // replaces the download link when set ("<sim>" = the daemon's server)
        QTest::addColumn<QByteArray>("existing"); // "-": no package file before the run; "=": a complete one;
                                                  // "~": one of the package's size, other content
        QTest::addColumn<QJsonObject>("replyRule"); // control request for the daemon's answers
        // Passed with installLimitMs to CliRunOptions::limits(). Both are 0 in the rows that do
        // not concern time limits.
        QTest::addColumn<int>("watchdogMs");
        QTest::addColumn<int>("installLimitMs");
        QTest::addColumn<QStringList>("expected"); // <v>: installed version, <path>: package file
        QTest::addColumn<int>("exitCode");

        // Splits at every single space, so an argument that itself contains spaces needs a
        // written-out list, as the row with "4.1;rm -rf ~" has.
        const auto w = [](const char *words) { return QString::fromLatin1(words).split(QLatin1Char(' ')); };
        const QString urlLine = QStringLiteral("CLI: Updater: url : /download/update.zip");
        const QJsonObject none;
        // Builds one object from two things: the control request to send, under "control", and its
        // parameters. commands() takes the "control" entry out and sends the rest.
        const auto rule = [](const char *control, const char *method, QJsonObject extra = {}) {
            extra.insert(QStringLiteral("control"), QString::fromLatin1(control));
            extra.insert(QStringLiteral("method"), QString::fromLatin1(method));
            return extra;
        };
        // A rule that makes the simulator answer the given method with a fixed result.
        const auto override = [&](const char *method, const QJsonObject &result) {
            return rule("control.overrideReply", method, {{QStringLiteral("result"), result}});
        };

        QTest::newRow("version") << w("version") << false << QString() << QString() << QByteArray("-") << none
                                 << 0 << 0 << QStringList{QStringLiteral("Current version: <v>")} << 0;
        QTest::newRow("checkUpdate signed out")
            << w("checkUpdate") << false << QStringLiteral("99.0") << QString() << QByteArray("-") << none
            << 0 << 0 << QStringList{QStringLiteral("Error: not logged in")} << 1;
        QTest::newRow("checkUpdate, newer offer")
            << w("checkUpdate") << true << QStringLiteral("99.0") << QString() << QByteArray("-") << none << 0
            << 0 << QStringList{QStringLiteral("Current version <v> Can be updated to 99.0")} << 0;
        // The marker stands in the offer too, and commands() fills in the installed version before
        // the simulator starts.
        QTest::newRow("checkUpdate, same version")
            << w("checkUpdate") << true << QStringLiteral("<v>") << QString() << QByteArray("-") << none << 0
            << 0 << QStringList{QStringLiteral("Current version <v> is up to date")} << 0;
        // One error text with line breaks, as in updateCheck_data(), arrives here as three
        // separate output lines.
        QTest::newRow("checkUpdate, no offer")
            << w("checkUpdate") << true << QString() << QString() << QByteArray("-") << none << 0 << 0
            << QStringList{QStringLiteral("Error:"), QStringLiteral("Current version: <v>"),
                           QStringLiteral("Available version: N/A")}
            << 1;
        QTest::newRow("update to an older version")
            << w("update") << true << QStringLiteral("0.1") << QString() << QByteArray("-") << none << 0 << 0
            << QStringList{QStringLiteral("Internal Error: Can't Update version <v> to 0.1")} << 1;
        QTest::newRow("update") << w("update") << true << QStringLiteral("99.0") << QString()
                                << QByteArray("-") << none << 0 << 0
                                << QStringList{urlLine, QStringLiteral("file not exist <path>"),
                                               QStringLiteral("Downloading ..."),
                                               QStringLiteral("Installer started"),
                                               QStringLiteral("UPDATED!")}
                                << 0;
        // The complete package is already in place, so neither "Downloading ..." nor "file not
        // exist" may appear, and the installer step follows at once.
        QTest::newRow("update with the package already there")
            << w("update") << true << QStringLiteral("99.0") << QString() << QByteArray("=") << none << 0 << 0
            << QStringList{urlLine, QStringLiteral("new version found at <path>"),
                           QStringLiteral("Installer started"), QStringLiteral("UPDATED!")}
            << 0;
        QTest::newRow("update with a file of the package's size, other content")
            << w("update") << true << QStringLiteral("99.0") << QString() << QByteArray("~") << none << 0 << 0
            << QStringList{urlLine,
                           QStringLiteral(
                               "CLI: Updater: existing file not used (SHA-256 does not match the offer), "
                               "downloading again"),
                           QStringLiteral("Downloading ..."),
                           QStringLiteral("Removing existing downloaded installer error: *"),
                           QStringLiteral("Installer started"),
                           QStringLiteral("UPDATED!")}
            << 0;
        // Starting the installer is not yet success: the daemon's answer with accepted set to
        // false turns the result into NOT UPDATED! and exit code 1.
        QTest::newRow("update refused by the daemon")
            << w("update") << true << QStringLiteral("99.0") << QString() << QByteArray("=")
            << override("prepareToInstallAppAutoUpdate", {{QStringLiteral("accepted"), false}}) << 0 << 0
            << QStringList{urlLine, QStringLiteral("new version found at <path>"),
                           QStringLiteral("Installer started"), QStringLiteral("NOT UPDATED!")}
            << 1;
        // Keeps the simulator's server but asks for a path with no package, so the link itself is
        // accepted and the failure comes from the answer.
        QTest::newRow("update from an error page")
            << w("update") << true << QStringLiteral("99.0") << QStringLiteral("<sim>/nothing-here")
            << QByteArray("-") << none << 0 << 0
            << QStringList{QStringLiteral("CLI: Updater: url : /nothing-here"),
                           QStringLiteral("file not exist <path>"), QStringLiteral("Downloading ..."),
                           QStringLiteral("Error downloading: *"), QStringLiteral("Download failed failed")}
            << 1;
        // The url line equals that of a normal update because it prints only the path. The refusal
        // comes next, before any look at an existing file.
        QTest::newRow("update from a plain http link")
            << w("update") << true << QStringLiteral("99.0")
            << QStringLiteral("http://updates.example/download/update.zip") << QByteArray("-") << none << 0
            << 0
            << QStringList{urlLine, QStringLiteral("Error downloading: refused download link *"),
                           QStringLiteral("Download failed failed")}
            << 1;
        // The answer comes after 2500 ms, well past the 800 ms watchdog limit, and the update must
        // still succeed. Waiting for the install answer is therefore not cut off by the watchdog.
        QTest::newRow("install answer after the watchdog's limit")
            << w("update") << true << QStringLiteral("99.0") << QString() << QByteArray("=")
            << rule("control.delayReply", "prepareToInstallAppAutoUpdate",
                    {{QStringLiteral("delayMs"), 2500}})
            << 800 << 0
            << QStringList{urlLine, QStringLiteral("new version found at <path>"),
                           QStringLiteral("Installer started"), QStringLiteral("UPDATED!")}
            << 0;
        // Here the answer never comes, so the install limit of 1500 ms has to end the wait with
        // exit code 1.
        QTest::newRow("no install answer")
            << w("update") << true << QStringLiteral("99.0") << QString() << QByteArray("=")
            << rule("control.dropReply", "prepareToInstallAppAutoUpdate") << 500 << 1500
            << QStringList{urlLine, QStringLiteral("new version found at <path>"),
                           QStringLiteral("Installer started"), QStringLiteral("CLI: Timed out")}
            << 1;
        QTest::newRow("prepareForDowngrade without target")
            << w("prepareForDowngrade") << false << QString() << QString() << QByteArray("-") << none << 0
            << 0 << QStringList{QStringLiteral("Downgrade prepare FAILED: missing target version")} << 1;
        // The whole text is a single argument. It must be refused as a version by the tool itself,
        // and commands() checks that the daemon received no request.
        QTest::newRow("prepareForDowngrade to no version")
            << QStringList{QStringLiteral("prepareForDowngrade"), QStringLiteral("4.1;rm -rf ~")} << false
            << QString() << QString() << QByteArray("-") << none << 0 << 0
            << QStringList{QStringLiteral("Downgrade prepare FAILED: the target is not a version")} << 1;
        QTest::newRow("prepareForDowngrade")
            << w("prepareForDowngrade 4.1.0 4.0.0") << false << QString() << QString() << QByteArray("-")
            << none << 0 << 0
            << QStringList{QStringLiteral("Downgrade prepare started"), QStringLiteral("PREPARE_OK")} << 0;
        // Status 6 in the daemon's reply counts as skipped, not failed, so the exit code stays 0.
        QTest::newRow("prepareForDowngrade skipped")
            << w("prepareForDowngrade 4.1.0") << false << QString() << QString() << QByteArray("-")
            << override("prepareForDowngrade", {{QStringLiteral("status"), 6}}) << 0 << 0
            << QStringList{QStringLiteral("Downgrade prepare started"),
                           QStringLiteral("PREPARE_SKIPPED: no daemon, nothing to back up")}
            << 0;
        // The expected text is taken from the shared description function, so this row checks that
        // status 3 is read as backupFailed without fixing the wording.
        QTest::newRow("prepareForDowngrade failed")
            << w("prepareForDowngrade 4.1.0") << false << QString() << QString() << QByteArray("-")
            << override("prepareForDowngrade", {{QStringLiteral("status"), 3}}) << 0 << 0
            << QStringList{QStringLiteral("Downgrade prepare started"),
                           QStringLiteral("Downgrade prepare FAILED: ") +
                               downgradePrepareStatusDescription(DowngradePrepareStatus::backupFailed)}
            << 1;
    }

    // Starts the simulator, adjusts its state over a control connection, places the package file
    // and then runs the tool. The order matters, since each step sets up something the tool reads
    // once it starts.
    void commands()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, signedIn);
        QFETCH(QString, offer);
        QFETCH(QString, link);
        QFETCH(QByteArray, existing);
        QFETCH(QJsonObject, replyRule);
        QFETCH(int, watchdogMs);
        QFETCH(int, installLimitMs);
        QFETCH(QStringList, expected);
        QFETCH(int, exitCode);
        TestEnvironment env;
        // Used for the simulator's package, the ready-made file and the final comparison. If these
        // differed, a "=" file would no longer count as complete, and a "~" file would fail on its
        // size instead of its digest.
        const qint64 packageSize = 65536;
        offer.replace(QStringLiteral("<v>"), installedVersion());
        SimProcess sim(true, [&](QJsonObject &scenario) {
            if (signedIn)
                signInScenario(scenario);
            scenario.insert(QStringLiteral("update"),
                            QJsonObject{{QStringLiteral("version"), offer},
                                        {QStringLiteral("packageName"), QStringLiteral("update.zip")},
                                        {QStringLiteral("packageSize"), packageSize},
                                        {QStringLiteral("installAccepted"), true},
                                        {QStringLiteral("downgradeStatus"), 0}});
        });
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        const QJsonObject snapshot = control.hello(0);
        if (!link.isEmpty()) {
            // The whole appConfig is copied, one entry is changed and the object is sent back, so
            // the other values stay as the simulator made them.
            QJsonObject config = snapshot.value(QLatin1String("state"))
                                     .toObject()
                                     .value(QLatin1String("appConfig"))
                                     .toObject();
            const QUrl simLink(config.value(QLatin1String("downloadLink")).toString());
            // Without a host, "<sim>" would be replaced by an unusable address and the row would
            // fail for the wrong reason.
            QVERIFY2(simLink.isValid() && !simLink.host().isEmpty(), qPrintable(simLink.toString()));
            // Removing the path keeps scheme, host and port, so "<sim>/nothing-here" points at
            // another path on the same server.
            link.replace(QStringLiteral("<sim>"), simLink.adjusted(QUrl::RemovePath).toString());
            config.insert(QStringLiteral("downloadLink"), link);
            QVERIFY(
                control
                    .call(QStringLiteral("control.state"),
                          {{QStringLiteral("changes"), QJsonObject{{QStringLiteral("appConfig"), config}}}})
                    .value(QLatin1String("ok"))
                    .toBool());
        }
        if (!replyRule.isEmpty()) {
            // A copy, because take() removes the "control" entry: it names the request, and what
            // remains are the parameters.
            QJsonObject params = replyRule;
            const QString method = params.take(QLatin1String("control")).toString();
            QVERIFY(control.call(method, params).value(QLatin1String("ok")).toBool());
        }
        const QString dataHome = QString::fromUtf8(qgetenv("XDG_DATA_HOME"));
        const QString path = QDir(dataHome).filePath(QStringLiteral("auto-update.zip"));
        if (existing == "=")
            QVERIFY(writeFile(path, kestrovadsim::LocalWebServer::packageBytes(0, packageSize)));
        else if (existing == "~")
            QVERIFY(writeFile(path, QByteArray(packageSize, 'p')));

        CliRun run(words, sim.socketPath(), CliRunOptions::limits(watchdogMs, installLimitMs));
        // If the tool does not finish, the simulator's log is shown, since the cause may lie on
        // that side.
        QVERIFY2(run.finish(), sim.log().constData());
        const QStringList output = run.commandLines();
        QVERIFY2(output.size() == expected.size(), qPrintable(output.join(QLatin1Char('\n'))));
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QString line = expected.at(i);
            line.replace(QStringLiteral("<v>"), installedVersion()).replace(QStringLiteral("<path>"), path);
            if (line.endsWith(QLatin1Char('*')))
                QVERIFY2(output.at(i).startsWith(line.chopped(1)), qPrintable(output.at(i)));
            else
                QCOMPARE(output.at(i), line);
        }
        QCOMPARE(run.exitCode(), exitCode);
        // Failing rows print their errors as normal output as well; the error stream has to stay
        // empty in every row.
        QCOMPARE(run.errors(), QByteArray());

        // Checked only when a download took place and the run succeeded, so that "UPDATED!" can't
        // be reported over a wrong file.
        if (expected.contains(QStringLiteral("Downloading ...")) && exitCode == 0)
            QCOMPARE(readFile(path), kestrovadsim::LocalWebServer::packageBytes(0, packageSize));
        // The row without a target has just one word and is left out, since there is no version to
        // compare with.
        if (words.first() == QLatin1String("prepareForDowngrade") && words.size() > 1) {
            const QJsonArray requests = control.requests(QStringLiteral("prepareForDowngrade"));
            // A target that is no version never reaches the daemon.
            const bool refused =
                expected.constFirst().endsWith(QStringLiteral("the target is not a version"));
            // Exactly one request for a valid target; a second one would mean that the preparation
            // was asked for twice.
            QCOMPARE(requests.size(), refused ? 0 : 1);
            if (!refused)
                QCOMPARE(requests.at(0)
                             .toObject()
                             .value(QLatin1String("params"))
                             .toObject()
                             .value(QLatin1String("targetVersion"))
                             .toString(),
                         words.at(1));
        }
    }
};

// Runs with a QCoreApplication, so no display is needed, while the event loop that the local
// server depends on is still there.
QTEST_GUILESS_MAIN(TestCliUpdate)
#include "test_cli_update.moc"
