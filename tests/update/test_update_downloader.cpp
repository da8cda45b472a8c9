/*
 * Runs a downloader of update packages, and the update service built on it, against a local HTTP
 * server that can cut, stall or trickle its answers. init() gives each test fresh settings, server
 * and downloader; the test sets how the server misbehaves, starts a download and spins the event
 * loop until the recording delegate has seen an end state. It then compares the recorded states,
 * the requests the server logged and the file at the destination. The service tests near the end
 * put a fake daemon in front of the same server and follow an update from offer to install
 * request. Server behaviour and expected digest must be set before the download starts.
 */
#include "TestHttpServer.h"
#include "UpdateDoubles.h"

#include "services/updateservice/AUDownloader.h"
#include "services/updateservice/IdleManager.h"
#include "services/updateservice/UpdateService.h"
#include "shared/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

namespace {

// Fills the package from a linear congruential generator modulo 2^32, so the same size and seed
// give the same bytes on every run. The top byte of each state is used because the low bits of
// such a generator repeat quickly. Seed 7 gives the state 7 * 1664525 + 1013904223 = 1025555898,
// whose top byte is 61, so the first byte is 0x3D.
QByteArray packageBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = seed;
    for (int i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// A file that cannot be opened reads as empty. The tests compare the result with packages that
// have content, so a missing file fails the comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps every report in order, so a test can check the whole path and not just the last state.
class RecordingDelegate : public AUDownloaderDelegate
{
public:
    void didChangeState(AUDownloaderState state) override { states << state; }
    void didChangeProgress(double value) override { progress << value; }

    // Searches the whole history, so it stays true once an end state has been seen. A test that
    // waits for a second end must first assign a new RecordingDelegate, or the wait returns at
    // once.
    bool ended() const
    {
        return states.contains(AUDownloaderState::ready) ||
               states.contains(AUDownloaderState::failedToDownload);
    }

    QList<AUDownloaderState> states;
    QList<double> progress;
};

// The quotes belong to the entity tag as HTTP writes it; without a W/ prefix the tag is strong and
// can be used in If-Range.
const QByteArray etagA = "\"pkg-a-1\"";

// Gives 64 lower-case hex digits.
QString digestOf(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

} // namespace

// Runs the event loop until the downloader reports ready or failed.
#define WAIT_FOR_END() QTRY_VERIFY_WITH_TIMEOUT(m_delegate.ended(), 15000)

// QtTest runs init() and cleanup() around every test function and again for each data row. The
// _data slots run before init(), so they must not use the members it fills. m_delegate is declared
// after m_downloader and would be destroyed before it, which is why cleanup() has to release the
// downloader explicitly.
class TestUpdateDownloader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void downloadsAndRecordsTheLink();
    void interruptedTransfers_data();
    void interruptedTransfers();
    void resumeDataLeftByEarlierProcess_data();
    void resumeDataLeftByEarlierProcess();
    void cancelOnPurposeIsNotAFailure();
    void refusedLinks_data();
    void refusedLinks();
    void redirects_data();
    void redirects();
    void localFileLinkIsCopied();
    void packageChecks_data();
    void packageChecks();
    void verifiesThePackage();
    void tricklingServerMeetsTheDeadline();
    void storedSizesOutOfRange_data();
    void storedSizesOutOfRange();
    void serviceChecksTheOffer();
    void serviceDownloadsAndAsksToInstall();
    void serviceStopDuringDownloadIsNotAFailure();

private:
    // Expects the SHA-256 of m_content.
    std::unique_ptr<AUDownloader>
    makeDownloader(qint64 maximumPackageSize = qint64(1) << 30,
                   std::chrono::milliseconds requestDeadline = std::chrono::hours(2));

    // The order of use runs downwards: the environment supplies the paths, the store lives in one
    // of them, and the downloader holds a plain pointer to the store.
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<UserDefaults> m_store;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<AUDownloader> m_downloader;
    RecordingDelegate m_delegate;
    QByteArray m_content;
    QString m_destination;
};

// The order matters: makeDownloader() reads the environment, the store, the destination and
// m_content, so it comes last. If the listening check fails, QtTest skips the test function for
// that row.
void TestUpdateDownloader::init()
{
    m_environment = std::make_unique<TestEnvironment>();
    m_store = std::make_unique<UserDefaults>(m_environment->path(QStringLiteral("settings.ini")));
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->isListening());
    m_content = packageBytes(256 * 1024, 7);
    // The first five values are content, entity tag, modification date, whether ranges are served
    // and whether the length is sent.
    m_server->setFile("/a.zip", {m_content, etagA, {}, true, true, {}});
    // Differs from /a.zip in size and seed, so bytes of one package can never pass for the other.
    m_server->setFile("/b.zip", {packageBytes(200 * 1024, 9), "\"pkg-b-1\"", {}, true, true, {}});
    m_destination = m_environment->path(QStringLiteral("destination/package.zip"));
    // Assigning keeps the object's address, so a downloader already pointing at the recorder would
    // stay valid.
    m_delegate = RecordingDelegate();
    m_downloader = makeDownloader();
}

// Releases users before what they use: the downloader goes first because it points to the store
// and the delegate, and the environment last because the others work with its paths.
void TestUpdateDownloader::cleanup()
{
    m_downloader.reset();
    m_server.reset();
    m_store.reset();
    m_environment.reset();
}

// Every downloader made here shares one destination, private directory and store, so a second one
// finds what the first left behind. The expected size is left open and only the digest is set. A
// test that serves other content must call setExpectedPackage() again before it starts the
// download.
std::unique_ptr<AUDownloader> TestUpdateDownloader::makeDownloader(qint64 maximumPackageSize,
                                                                   std::chrono::milliseconds requestDeadline)
{
    AUDownloaderOptions options;
    options.maximumPackageSize = maximumPackageSize;
    options.requestDeadline = requestDeadline;
    // The test server speaks plain http on the loopback, which the default policy refuses.
    options.linkPolicy.allowHttpOnLoopback = true;
    options.privateDirectory = m_environment->path(QStringLiteral("private/update"));
    options.store = m_store.get();
    auto downloader = std::make_unique<AUDownloader>(m_destination, options);
    downloader->setDelegate(&m_delegate);
    downloader->setExpectedPackage({std::nullopt, digestOf(m_content)});
    return downloader;
}

// Follows one undisturbed download, then checks what is left on disk: the link in the store, no
// resume files, and a private directory without rights for others. The mask 0x0077 covers the
// group and other bits of QFileDevice::Permissions and leaves out those of the owner and user.
void TestUpdateDownloader::downloadsAndRecordsTheLink()
{
    const QString link = m_server->url("/a.zip").toString();
    m_downloader->downloadUpdate(link);
    // The state has to change inside the call itself, as no event has been processed yet.
    QCOMPARE(m_downloader->state(), AUDownloaderState::downloading);
    WAIT_FOR_END();
    QCOMPARE(m_delegate.states,
             (QList<AUDownloaderState>{AUDownloaderState::idle, AUDownloaderState::downloading,
                                       AUDownloaderState::ready}));
    QCOMPARE(readFile(m_destination), m_content);
    QCOMPARE(m_downloader->latestDownloadedVersionLink(), std::optional(link));
    QCOMPARE(m_store->string(QStringLiteral("latestDownloadedVersionLink")), std::optional(link));
    QVERIFY(!m_downloader->currentDownloadLink());
    QCOMPARE(m_delegate.progress.last(), 1.0);
    QVERIFY(!QFile::exists(m_downloader->resumeStore().resumeDataPath()));
    QVERIFY(!QFile::exists(m_downloader->resumeStore().partialPath()));
    // The private folder is the user's alone.
    QCOMPARE(QFileInfo(m_downloader->resumeStore().directory()).permissions() & 0x0077,
             QFileDevice::Permissions());

    // Header names are looked up in lower case. A first request has nothing to continue, so it
    // must carry no Range. With identity encoding the body arrives as stored; Qt would otherwise
    // negotiate compression, and byte offsets and lengths would no longer refer to the package.
    const QHash<QByteArray, QByteArray> headers = m_server->requests.value(0).headers;
    QVERIFY(!headers.contains("range"));
    QCOMPARE(headers.value("cache-control"), QByteArray("no-cache"));
    QCOMPARE(headers.value("accept-encoding"), QByteArray("identity"));

    QVERIFY(m_downloader->versionFileEqualAndDownloaded(link));
    // A file does exist at the destination here, so the answer depends on the recorded link too.
    QVERIFY(!m_downloader->versionFileEqualAndDownloaded(m_server->url("/b.zip").toString()));
    m_downloader->deleteDownloadedUpdate();
    QVERIFY(!m_downloader->isUpdateDownloaded());
    // The link alone is not enough either: once the file is deleted, the same link no longer
    // counts as downloaded.
    QVERIFY(!m_downloader->versionFileEqualAndDownloaded(link));
}

// Each entry of cuts applies to one response and counts the body bytes sent before the connection
// drops, not a position in the package. The statuses list the expected answer to every request, so
// its length also fixes how many tries are made.
void TestUpdateDownloader::interruptedTransfers_data()
{
    QTest::addColumn<QByteArray>("etag");
    QTest::addColumn<QByteArray>("lastModified");
    QTest::addColumn<bool>("supportsRanges");
    QTest::addColumn<QList<qint64>>("cuts");
    QTest::addColumn<bool>("changeAfterFirst");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<bool>("ready");

    const QByteArray date = "Wed, 01 May 2024 10:00:00 GMT";
    QTest::newRow("one cut resumes with the entity tag")
        << etagA << QByteArray() << true << QList<qint64>{100000} << false << QList<int>{200, 206} << true;
    // The kept parts add up to 1000 + 50000 + 100 = 51100 bytes, so the fourth request asks for
    // the rest from there. Three resumes are the most that may be needed for success.
    QTest::newRow("three cuts resume with the date")
        << QByteArray() << date << true << QList<qint64>{1000, 50000, 100} << false
        << QList<int>{200, 206, 206, 206} << true;
    // If-Range takes only a strong validator, so with a weak tag the modification date has to do
    // the job.
    QTest::newRow("weak tag falls back to the date")
        << QByteArray("W/\"weak\"") << date << true << QList<qint64>{4096} << false << QList<int>{200, 206}
        << true;
    QTest::newRow("server without ranges restarts cleanly")
        << etagA << QByteArray() << false << QList<qint64>{100000} << false << QList<int>{200, 200} << true;
    // If-Range names the old tag, so the server answers 200 with the whole new package. The 100000
    // bytes already kept must be dropped, not put in front of it.
    QTest::newRow("changed package on the server restarts cleanly")
        << etagA << QByteArray() << true << QList<qint64>{100000} << true << QList<int>{200, 200} << true;
    // The first try and three resumes are used up with 4000 of 262144 bytes received, and no fifth
    // request may follow.
    QTest::newRow("fourth cut fails")
        << etagA << QByteArray() << true << QList<qint64>{1000, 1000, 1000, 1000} << false
        << QList<int>{200, 206, 206, 206} << false;
    QTest::newRow("no validator: failed, not waiting forever")
        << QByteArray() << QByteArray() << true << QList<qint64>{100000} << false << QList<int>{200} << false;
    QTest::newRow("weak tag alone cannot resume")
        << QByteArray("W/\"weak\"") << QByteArray() << true << QList<qint64>{100000} << false
        << QList<int>{200} << false;
    // With nothing kept there is nothing to resume, so the first cut already ends in failure
    // although the tag is strong.
    QTest::newRow("cut before any byte without resume data")
        << etagA << QByteArray() << true << QList<qint64>{0} << false << QList<int>{200} << false;
}

void TestUpdateDownloader::interruptedTransfers()
{
    QFETCH(QByteArray, etag);
    QFETCH(QByteArray, lastModified);
    QFETCH(bool, supportsRanges);
    QFETCH(QList<qint64>, cuts);
    QFETCH(bool, changeAfterFirst);
    QFETCH(QList<int>, statuses);
    QFETCH(bool, ready);

    m_server->setFile("/a.zip", {m_content, etag, lastModified, supportsRanges, true, {}});
    m_server->cutAfter = cuts;
    QByteArray expected = m_content;
    if (changeAfterFirst) {
        // The offer names the package the server ends up with.
        expected = packageBytes(300 * 1024, 11);
        m_downloader->setExpectedPackage({std::nullopt, digestOf(expected)});
        // Requests are counted from 0, so index 1 is the first resume: the package changes between
        // the cut and the second answer. The lambda holds its own copy of the new content.
        m_server->onRequest = [this, expected](int index) {
            if (index == 1) {
                m_server->file("/a.zip").content = expected;
                m_server->file("/a.zip").etag = "\"pkg-a-2\"";
            }
        };
    }

    m_downloader->downloadUpdate(m_server->url("/a.zip").toString());
    WAIT_FOR_END();
    QList<int> seen;
    for (const TestHttpServer::Request &request : std::as_const(m_server->requests))
        seen << request.status;
    QCOMPARE(seen, statuses);
    QCOMPARE(m_delegate.states.last(),
             ready ? AUDownloaderState::ready : AUDownloaderState::failedToDownload);
    // Cuts that are resumed must not surface as failures; the delegate hears of one only when the
    // downloader gives up, and then once.
    QCOMPARE(m_delegate.states.count(AUDownloaderState::failedToDownload), ready ? 0 : 1);

    if (ready) {
        QCOMPARE(readFile(m_destination), expected);
        // The count must be back at zero even in the row that used three resumes.
        QCOMPARE(m_downloader->resumeAttemptCount(), 0);
        QVERIFY(!QFile::exists(m_downloader->resumeStore().resumeDataPath()));
        // Every resumed request asked for the bytes after those kept, tied to the validator.
        for (qsizetype i = 1; i < m_server->requests.size(); ++i) {
            const auto &headers = m_server->requests[i].headers;
            QVERIFY(headers.value("range").startsWith("bytes="));
            QVERIFY(!headers.value("if-range").isEmpty());
            QVERIFY(!headers.value("if-range").startsWith("W/"));
        }
        for (double value : std::as_const(m_delegate.progress))
            QVERIFY(value >= 0.0 && value <= 1.0);
    } else {
        QVERIFY(!m_downloader->isUpdateDownloaded());
        QVERIFY(!m_downloader->latestDownloadedVersionLink());
    }
}

void TestUpdateDownloader::resumeDataLeftByEarlierProcess_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("resumes");
    QTest::newRow("same link resumes") << QByteArray("/a.zip") << true;
    QTest::newRow("changed link starts afresh") << QByteArray("/b.zip") << false;
}

// The first downloader fails with 60000 bytes kept; a second one, over the same private directory,
// must decide from the files alone whether they fit its link. The cuts of 0 use up the retries
// without adding bytes, and the server has no cuts left for the second run.
void TestUpdateDownloader::resumeDataLeftByEarlierProcess()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, resumes);

    // An earlier process lost its connection on every try and left its resume point.
    m_server->cutAfter = {60000, 0, 0, 0};
    m_downloader->downloadUpdate(m_server->url("/a.zip").toString());
    WAIT_FOR_END();
    QCOMPARE(m_delegate.states.last(), AUDownloaderState::failedToDownload);
    // Giving up keeps the resume point on disk, while a successful download removes it.
    QVERIFY(QFile::exists(m_downloader->resumeStore().resumeDataPath()));
    QCOMPARE(m_downloader->resumeStore().partialSize(), 60000);
    m_downloader.reset();

    m_server->requests.clear();
    m_delegate = RecordingDelegate();
    m_downloader = makeDownloader();
    // Needed for /b.zip, since makeDownloader() always expects the digest of m_content.
    m_downloader->setExpectedPackage({std::nullopt, digestOf(m_server->file(path).content)});
    m_downloader->downloadUpdate(m_server->url(path).toString());
    WAIT_FOR_END();
    QCOMPARE(m_delegate.states.last(), AUDownloaderState::ready);
    QCOMPARE(m_server->requests.size(), 1);
    const TestHttpServer::Request &request = m_server->requests.first();
    // For /a.zip the request continues at byte 60000 and gets 206. For /b.zip it carries no Range,
    // and the whole 204800 bytes come with 200.
    QCOMPARE(request.headers.value("range"), resumes ? QByteArray("bytes=60000-") : QByteArray());
    QCOMPARE(request.status, resumes ? 206 : 200);
    // Never the old link's bytes stored as the new package.
    QCOMPARE(readFile(m_destination), m_server->file(path).content);
}

// Cancels a stalled transfer and checks that this returns to idle without a failure, then starts
// the same link again and expects it to continue from the kept bytes.
void TestUpdateDownloader::cancelOnPurposeIsNotAFailure()
{
    const QString link = m_server->url("/a.zip").toString();
    m_server->stallAfter = 10000;
    m_downloader->downloadUpdate(link);
    // Waits until exactly 10000 bytes are counted, a progress of about 0.038, because the later
    // Range header is compared with that number. Rounding absorbs the error of the floating-point
    // fraction, and the empty check must come first since last() needs an element.
    QTRY_VERIFY(!m_delegate.progress.isEmpty() &&
                qRound(m_delegate.progress.last() * m_content.size()) == 10000);

    // The same link again while it runs changes nothing.
    m_downloader->downloadUpdate(link);
    QCoreApplication::processEvents();
    QCOMPARE(m_server->requests.size(), 1);

    m_downloader->cancelUpdateDownload();
    // An aborted reply may still deliver signals through the event loop. These rounds let them
    // arrive, so that a false failure would be recorded before the checks.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(m_delegate.states.last(), AUDownloaderState::idle);
    QVERIFY(!m_delegate.states.contains(AUDownloaderState::failedToDownload));
    QVERIFY(!m_downloader->currentDownloadLink());

    // The kept bytes carry on later.
    m_server->stallAfter = -1;
    m_downloader->downloadUpdate(link);
    // The recorder can be used again without a reset, because the cancelled run left neither ready
    // nor failed in it.
    WAIT_FOR_END();
    QCOMPARE(m_delegate.states.last(), AUDownloaderState::ready);
    QCOMPARE(m_server->requests.last().headers.value("range"), QByteArray("bytes=10000-"));
    QCOMPARE(readFile(m_destination), m_content);
}

// Each link lacks something different: any text, a scheme, an accepted scheme, a permitted host
// for http, or a host at all. The .invalid domain is reserved and never resolves.
void TestUpdateDownloader::refusedLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("empty") << QString();
    QTest::newRow("not a link") << QStringLiteral("update package");
    QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/a.zip");
    QTest::newRow("http off the loopback") << QStringLiteral("http://updates.invalid/a.zip");
    QTest::newRow("https without host") << QStringLiteral("https:///a.zip");
}

void TestUpdateDownloader::refusedLinks()
{
    QFETCH(QString, link);
    m_downloader->downloadUpdate(link);
    WAIT_FOR_END();
    QCOMPARE(m_delegate.states.last(), AUDownloaderState::failedToDownload);
    // An empty log shows that the link was turned down before any request reached the server.
    QVERIFY(m_server->requests.isEmpty());

    // The default policy takes https only: plain http on the loopback is refused too.
    m_delegate = RecordingDelegate();
    // The recorder has just been replaced, since ended() would otherwise still see the first
    // failure and the next wait would not wait.
    AUDownloaderOptions options;
    options.privateDirectory = m_environment->path(QStringLiteral("private/update"));
    options.store = m_store.get();
    AUDownloader strict(m_destination, options);
    strict.setDelegate(&m_delegate);
    strict.downloadUpdate(m_server->url("/a.zip").toString());
    WAIT_FOR_END();
    QCOMPARE(m_delegate.states.last(), AUDownloaderState::failedToDownload);
    QVERIFY(m_server->requests.isEmpty());
}

// The link policy applies to the target of a redirect as well as to the link first given. The
// relative location is resolved against the server's own address.
void TestUpdateDownloader::redirects_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("ready");
    QTest::newRow("to an allowed link") << QByteArray("/a.zip") << true;
    QTest::newRow("off the loopback over http") << QByteArray("http://updates.invalid/a.zip") << false;
    QTest::newRow("to a local file") << QByteArray("file:///etc/hostname") << false;
}

void TestUpdateDownloader::redirects()
{
    QFETCH(QByteArray, location);
    QFETCH(bool, ready);
    TestHttpServer::File redirect;
    redirect.redirectTo = location;
    m_server->setFile("/latest", redirect);
    m_downloader->downloadUpdate(m_server->url("/latest").toString());
    WAIT_FOR_END();
    QCOMPARE(m_delegate.states.last(),
             ready ? AUDownloaderState::ready : AUDownloaderState::failedToDownload);
    // A followed redirect takes two requests, /latest and /a.zip; a refused one stops after
    // /latest.
    QCOMPARE(m_server->requests.size(), ready ? 2 : 1);
    if (ready)
        QCOMPARE(readFile(m_destination), m_content);
}

// A file link takes the same path to ready, with link and package recorded, but is copied and
// needs no request.
void TestUpdateDownloader::localFileLinkIsCopied()
{
    const QString source = m_environment->path(QStringLiteral("package-from-config.zip"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(m_content);
    // Closing flushes the content, so the downloader reads the complete file.
    file.close();
    const QString link = QUrl::fromLocalFile(source).toString();

    m_downloader->downloadUpdate(link);
    WAIT_FOR_END();
    QCOMPARE(m_delegate.states.last(), AUDownloaderState::ready);
    QVERIFY(m_server->requests.isEmpty());
    // The user's own file stays where it was.
    QCOMPARE(readFile(source), m_content);
    QCOMPARE(readFile(m_destination), m_content);
    QCOMPARE(m_downloader->latestDownloadedVersionLink(), std::optional(link));
    QVERIFY(m_downloader->verifyDownloadedUpdate(std::nullopt));
}

void TestUpdateDownloader::packageChecks_data()
{
    QTest::addColumn<bool>("sendLength");
    QTest::addColumn<bool>("resumable");
    QTest::addColumn<qint64>("cutAfter");    // -1: the whole body
    QTest::addColumn<qint64>("offerSize");   // -1: the offer gives none
    QTest::addColumn<QString>("offerSha");   // "=": the package's; empty: none
    QTest::addColumn<qint64>("maximumSize"); // the downloader's cap
    QTest::addColumn<bool>("ready");

    // Spelled out because m_content is not filled yet when the rows are built. It must stay equal
    // to the size init() uses; the "=" in offerSha puts off the digest for the same reason.
    const qint64 size = 256 * 1024;
    const qint64 cap = qint64(1) << 30;
    const QString same = QStringLiteral("=");
    // Has the 64 digits of a SHA-256 in hex, so the row tests the comparison and not the format.
    const QString other = QString(64, QLatin1Char('0'));
    QTest::newRow("offer's size and SHA-256") << true << true << qint64(-1) << size << same << cap << true;
    QTest::newRow("no length, offer's size") << false << true << qint64(-1) << size << same << cap << true;
    // A body that ends with the connection may have been cut: without a size it is not trusted.
    QTest::newRow("no length, no offered size")
        << false << true << qint64(-1) << qint64(-1) << same << cap << false;
    // The server offers neither ranges nor a tag, so no resume can fill the gap, and 1000 bytes
    // fall short of the offered 262144.
    QTest::newRow("no length, ends early") << false << false << qint64(1000) << size << same << cap << false;
    QTest::newRow("announced length other than the offer's")
        << true << true << qint64(-1) << size + 1 << same << cap << false;
    // The cap is 262143, one byte less than the package. Here the announced length already exceeds
    // it; in the next row no length is sent, so the limit has to be found while the bytes are
    // counted.
    QTest::newRow("announced length over the cap")
        << true << true << qint64(-1) << qint64(-1) << same << size - 1 << false;
    QTest::newRow("no length, grows over the cap")
        << false << true << qint64(-1) << qint64(-1) << same << size - 1 << false;
    QTest::newRow("other SHA-256 than the offer's")
        << true << true << qint64(-1) << qint64(-1) << other << cap << false;
    // Size and link prove nothing of the bytes.
    QTest::newRow("no SHA-256 in the offer")
        << true << true << qint64(-1) << size << QString() << cap << false;
}

// Combines one way of serving the package with one offer. A refused package must leave no file at
// the destination and no recorded link, so that nothing can later take it for a finished download.
void TestUpdateDownloader::packageChecks()
{
    QFETCH(bool, sendLength);
    QFETCH(bool, resumable);
    QFETCH(qint64, cutAfter);
    QFETCH(qint64, offerSize);
    QFETCH(QString, offerSha);
    QFETCH(qint64, maximumSize);
    QFETCH(bool, ready);
    // The new downloader is built before the old one is destroyed, which is harmless only because
    // the old one has not been started.
    m_downloader = makeDownloader(maximumSize);
    m_server->setFile("/a.zip", {m_content, resumable ? etagA : QByteArray(), {}, resumable, sendLength, {}});
    if (cutAfter >= 0)
        m_server->cutAfter = {cutAfter};
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(m_content, QCryptographicHash::Sha256).toHex());
    UpdatePackageExpectation expected;
    // Below zero the size stays unset, which differs from an offered size of 0.
    if (offerSize >= 0)
        expected.size = offerSize;
    expected.sha256 = offerSha == QLatin1String("=") ? digest : offerSha;
    m_downloader->setExpectedPackage(expected);

    m_downloader->downloadUpdate(m_server->url("/a.zip").toString());
    WAIT_FOR_END();
    QCOMPARE(m_delegate.states.last(),
             ready ? AUDownloaderState::ready : AUDownloaderState::failedToDownload);
    // Without a digest the download is refused up front, before any request.
    if (offerSha.isEmpty())
        QVERIFY(m_server->requests.isEmpty());
    if (!ready) {
        QVERIFY(!QFile::exists(m_destination));
        QVERIFY(!m_downloader->latestDownloadedVersionLink());
        return;
    }
    QCOMPARE(readFile(m_destination), m_content);
    // The record holds what was expected, not what was written.
    const std::optional<UpdatePackageRecord> record = m_downloader->resumeStore().loadPackageRecord();
    QVERIFY(record);
    QCOMPARE(record->size, qint64(m_content.size()));
    QCOMPARE(record->sha256, expected.sha256);
    QVERIFY(m_downloader->verifyDownloadedUpdate(std::nullopt));
}

// A size that is not a whole number within 64 bits reads as -1, for unknown. 1e19 is just past the
// largest qint64, about 9.22e18, and the quoted 12 is a JSON string, not a number.
void TestUpdateDownloader::storedSizesOutOfRange_data()
{
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<qint64>("read");
    QTest::newRow("huge") << QByteArray("1e300") << qint64(-1);
    QTest::newRow("huge negative") << QByteArray("-1e300") << qint64(-1);
    QTest::newRow("just over 64 bits") << QByteArray("1e19") << qint64(-1);
    QTest::newRow("fraction") << QByteArray("12.5") << qint64(-1);
    QTest::newRow("text") << QByteArray("\"12\"") << qint64(-1);
    QTest::newRow("plain") << QByteArray("1234") << qint64(1234);
}

// Writes the same JSON under both file names and loads it through each reader. The size text is
// pasted in unquoted, so each row decides its own JSON type. Only the size falls back to -1; the
// record as a whole is still loaded.
void TestUpdateDownloader::storedSizesOutOfRange()
{
    QFETCH(QByteArray, size);
    QFETCH(qint64, read);
    const UpdateResumeStore store(m_environment->path(QStringLiteral("private/sizes")));
    QVERIFY(store.ensureDirectory());
    // Converting such a number to an integer unchecked is undefined behaviour.
    for (const QString &name :
         {UpdateResumeStore::resumeDataFileName(), UpdateResumeStore::packageRecordFileName()}) {
        // The file object ends with each pass, so its content is flushed before the store reads
        // it.
        QFile file(QDir(store.directory()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"link":"https://x.example/p.zip","validator":"\"v\"","size":)" + size + '}');
    }
    QCOMPARE(store.loadResumeData()->totalSize, read);
    QCOMPARE(store.loadPackageRecord()->size, read);
}

// One byte now and then never trips the transfer time-out: the request's deadline ends it.
void TestUpdateDownloader::tricklingServerMeetsTheDeadline()
{
    // At one byte every 20 ms the 262144 bytes would take well over an hour, so only the deadline
    // of 800 ms can end this within the wait.
    m_server->trickleEveryMs = 20;
    m_downloader = makeDownloader(qint64(1) << 30, std::chrono::milliseconds(800));
    QElapsedTimer clock;
    clock.start();
    m_downloader->downloadUpdate(m_server->url("/a.zip").toString());
    WAIT_FOR_END();
    QCOMPARE(m_delegate.states.last(), AUDownloaderState::failedToDownload);
    // The clock starts before the download, so an earlier end would mean something other than the
    // deadline stopped it.
    QVERIFY(clock.elapsed() >= 800);
    QVERIFY(m_delegate.progress.isEmpty() || m_delegate.progress.last() < 1.0);
    QVERIFY(!QFile::exists(m_destination));
}

// With no digest given, the file is checked against the stored package record; a given digest is
// compared without regard to case. The reason tells which check failed.
void TestUpdateDownloader::verifiesThePackage()
{
    m_downloader->downloadUpdate(m_server->url("/a.zip").toString());
    WAIT_FOR_END();
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(m_content, QCryptographicHash::Sha256).toHex());

    QString reason;
    QVERIFY(m_downloader->verifyDownloadedUpdate(std::nullopt, &reason));
    QVERIFY(m_downloader->verifyDownloadedUpdate(digest.toUpper(), &reason));
    QVERIFY(!m_downloader->verifyDownloadedUpdate(QString(64, QLatin1Char('0')), &reason));
    QVERIFY(reason.contains(QStringLiteral("SHA-256")));

    QFile file(m_destination);
    QVERIFY(file.open(QIODevice::Append));
    // One byte more makes 262145 instead of 262144, so the reason must speak of the size and not
    // of the digest.
    file.write("x");
    file.close();
    QVERIFY(!m_downloader->verifyDownloadedUpdate(std::nullopt, &reason));
    QVERIFY(reason.contains(QStringLiteral("bytes")));

    m_downloader->deleteDownloadedUpdate();
    QVERIFY(!m_downloader->verifyDownloadedUpdate(std::nullopt, &reason));
}

namespace {

class StateRecorder : public UpdateServiceDelegate
{
public:
    void didChangeUpdateState(AutoUpdateState state) override { states << state; }
    void didChangeDownloadProgress(double) override { ++progressReports; }

    QList<AutoUpdateState> states;
    int progressReports = 0;
};

// The update service over a real downloader, the real main-thread scheduler and a fake daemon.
struct ServiceRig
{
    ServiceRig(const QString &link, const QString &destination, const QString &privateDirectory,
               UserDefaults *store)
    {
        daemon->config.latestAppVersion = QStringLiteral("9.0.0.1");
        daemon->config.downloadLink = link;
        daemon->config.updateDestination = destination;
        daemon->vpn = true;
        UpdateServiceEnvironment environment;
        environment.link = daemon;
        environment.downloaderOptions.linkPolicy.allowHttpOnLoopback = true;
        environment.downloaderOptions.privateDirectory = privateDirectory;
        environment.downloaderOptions.store = store;
        // Called by the service with its own callback; only the source of input events is fake,
        // while the idle manager and its clock are real.
        environment.makeIdleManager = [](IdleManagerProtocol::OnIdleStateChanged callback) {
            auto monitor = std::make_shared<FakeEventMonitor>(EventTypes{EventType::mouseKeyboard});
            return std::make_shared<IdleManager>(monitor, 300, IdleManager::defaultTimeProvider(), callback);
        };
        environment.store = store;
        environment.currentVersion = QStringLiteral("8.0.0.1");
        service = std::make_unique<UpdateService>(environment);
        service->setUpdaterDelegate(recorder);
    }

    std::shared_ptr<FakeDaemonLink> daemon = std::make_shared<FakeDaemonLink>();
    std::shared_ptr<StateRecorder> recorder = std::make_shared<StateRecorder>();
    std::unique_ptr<UpdateService> service;
};

} // namespace

// The offered size is right and the digest is not, so the package must fail after the service has
// passed the offer on, with no file kept and no install request made.
void TestUpdateDownloader::serviceChecksTheOffer()
{
    ServiceRig rig(m_server->url("/a.zip").toString(), m_destination,
                   m_environment->path(QStringLiteral("private/update")), m_store.get());
    rig.daemon->config.packageSize = m_content.size();
    rig.daemon->config.packageSha256 = QString(64, QLatin1Char('0'));
    rig.service->startImmediatelyUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(rig.recorder->states.contains(AutoUpdateState::failedToDownloadUpdate), 15000);
    QVERIFY(rig.daemon->installRequests.isEmpty());
    QVERIFY(!QFile::exists(m_destination));
}

// The cut after 70000 bytes must stay invisible to the service: the recorded states show one
// download and no failure.
void TestUpdateDownloader::serviceDownloadsAndAsksToInstall()
{
    m_server->cutAfter = {70000};
    ServiceRig rig(m_server->url("/a.zip").toString(), m_destination,
                   m_environment->path(QStringLiteral("private/update")), m_store.get());
    // Tests using the rig set the digest on the daemon's configuration, as the service makes its
    // own downloader and m_downloader stays idle.
    rig.daemon->config.packageSha256 = digestOf(m_content);
    rig.service->startImmediatelyUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.daemon->installRequests.isEmpty(), 15000);
    QCOMPARE(rig.service->currentState(), AutoUpdateState::updateStarted);
    QCOMPARE(readFile(m_destination), m_content);
    QCOMPARE(m_server->requests.size(), 2); // resumed once
    QVERIFY(rig.recorder->progressReports > 0);

    // The fake daemon queues the answer callback of each install request. Calling it with true
    // plays a successful install; until then the service stays in updateStarted.
    rig.daemon->installRequests.takeFirst()(true);
    QTRY_COMPARE(rig.service->currentState(), AutoUpdateState::updateInstalled);
    QCOMPARE(rig.recorder->states,
             (QList<AutoUpdateState>{AutoUpdateState::immediatelyUpdate, AutoUpdateState::downloadUpdate,
                                     AutoUpdateState::readyToInstallUpdate, AutoUpdateState::updateStarted,
                                     AutoUpdateState::updateInstalled}));
}

// Stops the service while the server holds the transfer open after 5000 bytes. The service must
// fall back to asking for confirmation, with no failure state, no pending restart and no analytics
// sent to the daemon.
void TestUpdateDownloader::serviceStopDuringDownloadIsNotAFailure()
{
    m_server->stallAfter = 5000;
    ServiceRig rig(m_server->url("/a.zip").toString(), m_destination,
                   m_environment->path(QStringLiteral("private/update")), m_store.get());
    rig.daemon->config.packageSha256 = digestOf(m_content);
    rig.service->startImmediatelyUpdate();
    // Waiting for progress makes sure the stop hits a running transfer and not one still being set
    // up.
    QTRY_VERIFY(rig.recorder->progressReports > 0);
    rig.service->stopUpdate(true);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(rig.service->currentState(), AutoUpdateState::confirmUpdate);
    QVERIFY(!rig.recorder->states.contains(AutoUpdateState::failedToDownloadUpdate));
    QVERIFY(!rig.service->hasPendingRestart());
    QVERIFY(rig.daemon->analytics.isEmpty());
}

// Sets up a QCoreApplication, enough for the event loop and networking without a display. The moc
// file is included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUpdateDownloader)
#include "test_update_downloader.moc"
