/*
 * Runs GUIServicesProvider on real local sockets and checks which requests reach the browser, what
 * is answered and what is logged. Peer plays the client: it sends framed requests and gathers the
 * replies. RecordingOpener stands in for the browser and keeps each URL it is given, while
 * RecordingLog collects the log lines. The log is set up once for the whole process and is
 * therefore emptied before each test, whereas providers, peers and openers are local to a test.
 * Client and provider share one event loop, so results have to be awaited with the QTRY macros.
 */
#include "platform/codesign/ZQCodeSignValidator.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"
#include "platform/daemonlink/wire/Protocol.h"
#include "services/guiservices/GUIServiceLogging.h"
#include "services/guiservices/GUIServicesProvider.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <thread>

#include <unistd.h>

namespace wire = daemonlink::wire;

namespace {

// A message is a callable that builds its text when invoked. The level is put in front, so a test
// can match both at once, as in "debug start listening...".
class RecordingLog : public panekit::Logger
{
public:
    void debug(const Message &m, std::source_location) override { lines << QStringLiteral("debug ") + m(); }
    void error(const Message &m, std::source_location) override { lines << QStringLiteral("error ") + m(); }
    void info(const Message &m, std::source_location) override { lines << QStringLiteral("info ") + m(); }
    QStringList lines;
};

// The function-local static gives one log per process: the instance handed to the logging setup is
// the one the tests read.
std::shared_ptr<RecordingLog> recordingLog()
{
    static auto log = std::make_shared<RecordingLog>();
    return log;
}

// How the stand-in browser answers.
enum class Browser { Opens, Fails, AnswersTwice, Deferred };

struct RecordingOpener
{
    Browser mode = Browser::Opens;
    QList<QUrl> opened;
    // Holds the unanswered callback in Deferred mode, until the test decides when and on which
    // thread to call it.
    GUIServicesProvider::OpenResult pending;

    // The returned function captures this, so the RecordingOpener must outlive the provider that
    // uses it. The tests declare it first for that reason.
    GUIServicesProvider::UrlOpener opener()
    {
        return [this](const QUrl &url, GUIServicesProvider::OpenResult done) {
            // Recorded before the mode is looked at, so an open that fails still counts as an
            // attempt.
            opened << url;
            switch (mode) {
            case Browser::Opens:
                done(std::nullopt);
                break;
            case Browser::Fails:
                done(QStringLiteral("no browser"));
                break;
            case Browser::AnswersTwice:
                done(std::nullopt);
                // This second answer contradicts the first. The "answered twice" row expects it to
                // change nothing.
                done(QStringLiteral("late failure"));
                break;
            case Browser::Deferred:
                pending = std::move(done);
                break;
            }
        };
    }
};

// A peer speaking the frame protocol over a real socket.
class Peer
{
public:
    // Only starts connecting; a test must call waitConnected() before it relies on the connection.
    explicit Peer(const QString &path) { m_socket.connectToServer(path); }
    bool waitConnected() { return m_socket.waitForConnected(5000); }
    void send(const QJsonObject &message)
    {
        m_socket.write(wire::encodeFrame(message));
        m_socket.flush();
    }
    void request(qint64 id, const QString &url)
    {
        send(wire::makeRequest(id, QStringLiteral("openURL"), {{QStringLiteral("url"), url}}));
    }
    // Collects what has arrived so far.
    QList<wire::Message> replies()
    {
        // Replies add up in m_replies over successive calls, so the result holds everything
        // received since the connection began. That lets QTRY_COMPARE call this repeatedly until
        // the expected count is reached.
        m_decoder.append(m_socket.readAll());
        QJsonObject object;
        while (m_decoder.next(&object) == wire::FrameDecoder::Status::Frame) {
            wire::Message message;
            QString why;
            // A frame that is not a valid message is left out, so it shows up in a test as a
            // missing reply.
            if (wire::parseMessage(object, &message, &why))
                m_replies << message;
        }
        return m_replies;
    }
    QLocalSocket::LocalSocketState state() const { return m_socket.state(); }

private:
    QLocalSocket m_socket;
    wire::FrameDecoder m_decoder;
    QList<wire::Message> m_replies;
};

// Builds a validator around a single user id. The test process's own id lets Peer in, and any
// other id makes the same Peer a stranger.
std::shared_ptr<const ZQCodeSignValidatorProtocol> validatorFor(uint uid)
{
    return std::make_shared<ZQCodeSignValidator>(codesign::PeerValidator({uid}));
}

} // namespace

class TestGuiServicesProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come first, since the first configuration is the one that stays. If the plain
        // Logger below replaced it, the checks for expected log lines would find nothing.
        panekit::configureGUIServiceLogging(recordingLog());
        // A second configuration is ignored.
        panekit::configureGUIServiceLogging(std::make_shared<panekit::Logger>());
    }

    // Qt Test calls this before each test function and each data row, which keeps lines of one
    // case out of the next.
    void init() { recordingLog()->lines.clear(); }

    void listensInPrivateFolder()
    {
        RecordingOpener browser;
        GUIServicesProvider provider(validatorFor(::getuid()), browser.opener(),
                                     m_env.path(QStringLiteral("run")));
        QVERIFY(provider.isListening());
        const QFileInfo socket(provider.endpoint());
        QVERIFY(socket.isAbsolute());
        const QFileInfo folder(socket.absolutePath());
        // Masks out the owner's bits and requires the rest to be empty: group and others may not
        // read, write or enter the folder.
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        // Compares the whole list, so starting up may log exactly this one line. It must run
        // before the second provider is created, which would add its own.
        QCOMPARE(recordingLog()->lines, QStringList{QStringLiteral("debug start listening...")});

        // Two providers in one process do not share a socket.
        GUIServicesProvider second(validatorFor(::getuid()), browser.opener(),
                                   m_env.path(QStringLiteral("run")));
        QVERIFY(second.endpoint() != provider.endpoint());
    }

    void answersOpenUrl_data()
    {
        // The mode travels as an int and is cast back in answersOpenUrl, so Browser needs no
        // metatype registration.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");

        // The query carries state=x, the text that answersOpenUrl looks for in the log at the end.
        QTest::newRow("https opened")
            << int(Browser::Opens) << QStringLiteral("https://127.0.0.1:8443/signin?state=x") << true << true
            << QStringLiteral("Open complete with default browser");
        QTest::newRow("http opened") << int(Browser::Opens) << QStringLiteral("http://localhost/a") << true
                                     << true << QStringLiteral("Open complete with default browser");
        // The browser was asked but failed, hence opened is true while ok is false. In the refused
        // rows below both are false.
        QTest::newRow("browser fails") << int(Browser::Fails) << QStringLiteral("https://example.org") << true
                                       << false << QStringLiteral("Error from default browser: no browser");
        QTest::newRow("answered twice")
            << int(Browser::AnswersTwice) << QStringLiteral("https://example.org") << true << true
            << QStringLiteral("Open complete with default browser");
        QTest::newRow("file refused") << int(Browser::Opens) << QStringLiteral("file:///etc/passwd") << false
                                      << false << QStringLiteral("Only http and https addresses are opened");
        QTest::newRow("scheme handler refused")
            << int(Browser::Opens) << QStringLiteral("x-other:run") << false << false
            << QStringLiteral("Only http and https addresses are opened");
        QTest::newRow("javascript refused")
            << int(Browser::Opens) << QStringLiteral("javascript:alert(1)") << false << false
            << QStringLiteral("Only http and https addresses are opened");
        // The scheme is allowed, but without a host the address is refused with the same text.
        QTest::newRow("no host refused")
            << int(Browser::Opens) << QStringLiteral("https://") << false << false
            << QStringLiteral("Only http and https addresses are opened");
    }

    void answersOpenUrl()
    {
        QFETCH(int, mode);
        QFETCH(QString, url);
        QFETCH(bool, opened);
        QFETCH(bool, ok);
        QFETCH(QString, text);

        RecordingOpener browser;
        browser.mode = Browser(mode);
        GUIServicesProvider provider(validatorFor(::getuid()), browser.opener(),
                                     m_env.path(QStringLiteral("run")));
        Peer peer(provider.endpoint());
        QVERIFY(peer.waitConnected());
        peer.request(7, url);

        QTRY_COMPARE(peer.replies().size(), 1);
        // Tells a refusal from a browser failure: both are answered with InternalError, but a
        // refused address must never get to the opener.
        QCOMPARE(browser.opened.size(), opened ? 1 : 0);
        const wire::Message reply = peer.replies().constFirst();
        QCOMPARE(reply.kind, wire::MessageKind::Reply);
        QCOMPARE(reply.id, qint64(7));
        QCOMPARE(reply.ok, ok);
        // The text sits in the result's message field on success and in errorMessage on failure,
        // so one column serves both.
        QCOMPARE(ok ? reply.result.value(QStringLiteral("message")).toString() : reply.errorMessage, text);
        if (!ok)
            QCOMPARE(reply.errorCode, int(wire::InternalError));

        // Nothing more arrives for the same request.
        QTest::qWait(50);
        // The wait keeps the event loop running, so a second reply, for instance from the browser
        // that answers twice, would have arrived by now.
        QCOMPARE(peer.replies().size(), 1);
        // Query values never reach the log.
        QVERIFY(!recordingLog()->lines.join(u'\n').contains(QStringLiteral("state=x")));
    }

    void deferredAnswerAndBadRequests()
    {
        RecordingOpener browser;
        browser.mode = Browser::Deferred;
        GUIServicesProvider provider(validatorFor(::getuid()), browser.opener(),
                                     m_env.path(QStringLiteral("run")));
        Peer first(provider.endpoint());
        Peer second(provider.endpoint());
        QVERIFY(first.waitConnected());
        QVERIFY(second.waitConnected());

        first.request(1, QStringLiteral("https://example.org/one"));
        // Waits until the first request is held by the browser, so the bad requests below arrive
        // while it is still open.
        QTRY_VERIFY(bool(browser.pending));
        second.send(wire::makeRequest(2, QStringLiteral("runCommand"), {}));
        // The method is known, but url is a number instead of a string, which gives
        // MalformedRequest rather than UnknownMethod.
        second.send(wire::makeRequest(3, QStringLiteral("openURL"), {{QStringLiteral("url"), 5}}));
        QTRY_COMPARE(second.replies().size(), 2);
        QCOMPARE(second.replies().at(0).errorCode, int(wire::UnknownMethod));
        QCOMPARE(second.replies().at(1).errorCode, int(wire::MalformedRequest));
        // Still only the page of the first connection; neither bad request opened anything.
        QCOMPARE(browser.opened.size(), 1);

        // The browser answers later, from another thread: one reply, on the right connection.
        auto done = std::move(browser.pending);
        // join() ensures the callback has returned, but the reply still has to travel through the
        // event loop and is awaited below.
        std::thread([done] { done(std::nullopt); }).join();
        QTRY_COMPARE(first.replies().size(), 1);
        QVERIFY(first.replies().constFirst().ok);
        QCOMPARE(first.replies().constFirst().id, qint64(1));
        QCOMPARE(second.replies().size(), 2);
    }

    // A burst opens a few pages, not one browser per request; every request still gets its answer.
    void burstIsRateLimited()
    {
        RecordingOpener browser;
        GUIServicesProvider provider(validatorFor(::getuid()), browser.opener(),
                                     m_env.path(QStringLiteral("run")));
        std::chrono::milliseconds now{100000};
        // The provider reads the test's variable, so time stands still during the burst and no
        // allowance comes back, however slowly the test runs.
        provider.setClock([&now] { return now; });
        Peer flood(provider.endpoint());
        Peer other(provider.endpoint());
        QVERIFY(flood.waitConnected());
        QVERIFY(other.waitConnected());
        recordingLog()->lines.clear();

        for (int id = 1; id <= 300; ++id)
            flood.request(id, QStringLiteral("https://example.org/%1").arg(id));
        QTRY_COMPARE(flood.replies().size(), 300);
        // Compared only after all 300 replies are in, so no request is still waiting that could
        // open another page.
        QCOMPARE(browser.opened.size(), GUIServicesProvider::maxOpensPerConnection);
        const QList<wire::Message> replies = flood.replies();
        for (int i = 0; i < replies.size(); ++i) {
            QCOMPARE(replies.at(i).id, qint64(i + 1));
            // Replies come in request order, with ids from 1 and i from 0. With a limit of N, ids
            // 1 to N succeed and the rest are refused with InvalidState.
            QCOMPARE(replies.at(i).ok, i < GUIServicesProvider::maxOpensPerConnection);
            if (!replies.at(i).ok)
                QCOMPARE(replies.at(i).errorCode, int(wire::InvalidState));
        }
        // The refusals are logged once, not once per request.
        QCOMPARE(recordingLog()->lines.filter(QStringLiteral("too many pages")).size(), 1);

        // Another connection has its own share, up to the limit for all.
        for (int id = 1; id <= 10; ++id)
            other.request(id, QStringLiteral("https://example.org/other"));
        QTRY_COMPARE(other.replies().size(), 10);
        // The first connection has used its full share, and the second adds its own until the
        // common limit is hit. If the limits were 5 per connection and 8 in all, the total would
        // be min(8, 10) = 8, with 3 pages from the second. The ten requests must be enough to use
        // up that share.
        QCOMPARE(browser.opened.size(),
                 std::min(GUIServicesProvider::maxOpens, 2 * GUIServicesProvider::maxOpensPerConnection));

        // A second later the flooding connection may open a page again.
        now += std::chrono::seconds(1);
        flood.request(301, QStringLiteral("https://example.org/later"));
        QTRY_COMPARE(flood.replies().size(), 301);
        QVERIFY(flood.replies().constLast().ok);
        QCOMPARE(browser.opened.constLast(), QUrl(QStringLiteral("https://example.org/later")));
    }

    // A flood of connections logs its first few each second and a count of the rest.
    void connectionFloodIsLoggedInBrief()
    {
        RecordingOpener browser;
        GUIServicesProvider provider(validatorFor(::getuid()), browser.opener(),
                                     m_env.path(QStringLiteral("run")));
        std::chrono::milliseconds now{100000};
        provider.setClock([&now] { return now; });
        QSignalSpy accepted(&provider, &GUIServicesProvider::connectionAccepted);
        recordingLog()->lines.clear();
        for (int i = 0; i < 50; ++i) {
            // Lives for one round only, so each connection closes before the next one opens. The
            // limit therefore concerns connections over time, not those open at once.
            Peer peer(provider.endpoint());
            QVERIFY(peer.waitConnected());
            // Waiting in each round makes sure the provider has dealt with this connection before
            // the peer goes away.
            QTRY_COMPARE(accepted.size(), i + 1);
        }
        QCOMPARE(recordingLog()->lines.filter(QStringLiteral("new connection accepted")).size(),
                 GUIServicesProvider::maxLoggedConnections);

        // The count of unlogged connections is looked for after the next connection in a new
        // second. If the limit were 5, the message would say 45, and the later connection would
        // bring the logged ones to 6.
        now += std::chrono::seconds(1);
        Peer later(provider.endpoint());
        QVERIFY(later.waitConnected());
        QTRY_COMPARE(accepted.size(), 51);
        const QStringList lines = recordingLog()->lines;
        QVERIFY(lines.contains(QStringLiteral("info %1 more connections were not logged")
                                   .arg(50 - GUIServicesProvider::maxLoggedConnections)));
        QCOMPARE(lines.filter(QStringLiteral("new connection accepted")).size(),
                 GUIServicesProvider::maxLoggedConnections + 1);
    }

    void refusesForeignPeer()
    {
        RecordingOpener browser;
        // The peer runs under the test's own user id, so allowing only a different id makes it
        // foreign.
        GUIServicesProvider provider(validatorFor(::getuid() + 4242), browser.opener(),
                                     m_env.path(QStringLiteral("run")));
        QSignalSpy refused(&provider, &GUIServicesProvider::connectionRefused);
        recordingLog()->lines.clear();
        Peer peer(provider.endpoint());
        QVERIFY(peer.waitConnected());
        // Sent without waiting for the verdict: a request that is already on its way must be
        // neither carried out nor answered.
        peer.request(1, QStringLiteral("https://example.org"));
        QTRY_COMPARE(refused.size(), 1);
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        QVERIFY(browser.opened.isEmpty());
        QCOMPARE(peer.replies().size(), 0);

        const QStringList lines = recordingLog()->lines;
        // Exactly two lines, the check and its failure, so neither the request nor an acceptance
        // may leave a trace.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith(QStringLiteral("debug Validating new connection from pid: ")));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("error Connection validation failed for pid: ")));
        QVERIFY(lines.at(1).contains(QStringLiteral(", error: ")));
    }

    void acceptsOwnUserAndKeepsOthersWhenOneCloses()
    {
        RecordingOpener browser;
        GUIServicesProvider provider(validatorFor(::getuid()), browser.opener(),
                                     m_env.path(QStringLiteral("run")));
        QSignalSpy accepted(&provider, &GUIServicesProvider::connectionAccepted);
        // Held by pointer so that the test can close this connection midway with reset().
        auto first = std::make_unique<Peer>(provider.endpoint());
        Peer second(provider.endpoint());
        QVERIFY(first->waitConnected());
        QVERIFY(second.waitConnected());
        // Both must be accepted before one is closed; otherwise the test might drop a connection
        // the provider has not seen yet.
        QTRY_COMPARE(accepted.size(), 2);
        first.reset();
        second.request(9, QStringLiteral("https://example.org"));
        QTRY_COMPARE(second.replies().size(), 1);
        QVERIFY(second.replies().constFirst().ok);
    }

private:
    // Belongs to the test object and thus outlives the providers, which are local to the tests and
    // put their sockets in its folder.
    TestEnvironment m_env;
};

QTEST_GUILESS_MAIN(TestGuiServicesProvider)
#include "test_gui_services_provider.moc"
