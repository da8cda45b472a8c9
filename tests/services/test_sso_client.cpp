/*
 * Exercises the sign-in token client without a real identity provider. A small HTTP server on
 * loopback plays the token endpoint, and a lambda stands in for opening the browser, so a test can
 * read both the form that was posted and the URL that was opened. Results arrive through the
 * callback given to acquire and are kept in an optional, which stays empty until the client has
 * answered. The refresh tests also check the token store afterwards, since a refresh may replace,
 * drop or keep the saved token.
 */
#include "support/TestEnvironment.h"

#include "platform/sso/EntraTokenClient.h"
#include "platform/sso/Pkce.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <QUrlQuery>

using sso::EntraTokenClient;
using sso::TokenResult;

namespace {

// A token endpoint on loopback: answers every POST with the given status and JSON, and keeps
// the last form it received.
class TokenEndpoint : public QObject
{
public:
    int status = 200;
    QByteArray body;
    QUrlQuery lastForm;

    TokenEndpoint()
    {
        // Port 0 lets the system pick a free port, so base() has a usable address only once this
        // listen has succeeded.
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }
    QUrl base() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/tenant-1").arg(m_server.serverPort()));
    }

private:
    // readyRead may deliver a request in pieces, so bytes collect in m_buffer and nothing is
    // answered until the headers and the whole body are there. The buffer is shared by all
    // connections, so requests have to come one at a time.
    void read(QTcpSocket *socket)
    {
        m_buffer += socket->readAll();
        const int end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        int length = 0;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes: "Content-Length: 42" is cut after its 15-character name and gives 42. Without
        // that header the length stays 0 and the form is read as empty.
        for (const QByteArray &line : m_buffer.left(end).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toInt();
        }
        // The 4 is the blank line (two CRLF pairs) between headers and body.
        if (m_buffer.size() < end + 4 + length)
            return;
        lastForm = QUrlQuery(QString::fromUtf8(m_buffer.mid(end + 4, length)));
        m_buffer.clear();
        socket->write("HTTP/1.1 " + QByteArray::number(status) +
                      " X\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the pending reply has been written, so the client still receives the
        // whole body.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_buffer;
};

} // namespace

class TestSSOClient : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;

private Q_SLOTS:
    void pkce()
    {
        // base64url(SHA-256(verifier)) without padding, computed independently.
        QCOMPARE(sso::pkceChallenge("dBjftJeZ4CVP-mJ92K9dGlG7Wtfs2YBYbtcJfPq9gY0"),
                 QByteArray("IUsvT9tkueKlf2hY0cr3qlq7nRjarM16WRIqKfhMsvw"));
        const auto a = sso::makePkce();
        const auto b = sso::makePkce();
        // 43 characters is what 32 bytes take in base64url without padding: 256 bits at 6 per
        // character, rounded up.
        QCOMPARE(a.verifier.size(), 43);
        QVERIFY(a.verifier != b.verifier);
        QCOMPARE(a.challenge, sso::pkceChallenge(a.verifier));
    }

    void authority_data()
    {
        QTest::addColumn<QString>("tenant");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"contoso.example"_qs << u"https://login.example.com/contoso.example"_qs;
        // The rejected tenants expect an empty URL, whose toString() is an empty string. A slash,
        // a question mark or dots would otherwise change the path or query of the authority
        // instead of naming a tenant.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("slash") << u"a/b"_qs << QString();
        QTest::newRow("query") << u"a?b"_qs << QString();
        QTest::newRow("dot-dot") << u".."_qs << QString();
    }
    void authority()
    {
        QFETCH(QString, tenant);
        QFETCH(QString, expected);
        QCOMPARE(EntraTokenClient::authorityFor(u"login.example.com"_qs, tenant).toString(), expected);
    }

    void noRefreshTokenWithoutInteraction()
    {
        EntraTokenClient client(QUrl(u"https://login.example.com/t"_qs), u"client"_qs, {},
                                [](const QUrl &) { return true; });
        std::optional<TokenResult> result;
        client.acquire(false, [&result](const TokenResult &r) { result = r; });
        // Checked without running the event loop, so acquire has to call back before it returns
        // when there is no token to refresh and interaction is not allowed.
        QVERIFY(result);
        QCOMPARE(result->kind, TokenResult::Kind::interactionRequired);
        QCOMPARE(result->cause, TokenResult::Cause::noRefreshToken);
    }

    // The browser sign-in carries PKCE and a loopback redirect; cancelling ends it.
    void interactiveRequestAndCancel()
    {
        // Declared ahead of the client because the browser callback writes to it by reference.
        QUrl opened;
        EntraTokenClient client(QUrl(u"https://login.example.com/t"_qs), u"client"_qs, {},
                                [&opened](const QUrl &url) {
                                    opened = url;
                                    return true;
                                });
        std::optional<TokenResult> result;
        client.acquire(true, [&result](const TokenResult &r) { result = r; });
        QTRY_VERIFY(opened.isValid());
        const QUrlQuery query(opened);
        QCOMPARE(opened.path(), u"/t/oauth2/v2.0/authorize"_qs);
        QCOMPARE(query.queryItemValue(u"code_challenge_method"_qs), u"S256"_qs);
        QCOMPARE(query.queryItemValue(u"code_challenge"_qs).size(), 43);
        // The verifier must stay out of the browser URL: only its hash travels there, and the
        // verifier itself proves later that the same client is redeeming the code.
        QVERIFY(!query.hasQueryItem(u"code_verifier"_qs));
        // Decoded fully so that an escaped colon or slash in the parameter cannot defeat the
        // prefix comparison. The port after the prefix varies from run to run.
        QVERIFY(
            query.queryItemValue(u"redirect_uri"_qs, QUrl::FullyDecoded).startsWith(u"http://127.0.0.1:"_qs));
        QVERIFY(!query.queryItemValue(u"state"_qs).isEmpty());
        // Opening the browser is not an outcome by itself; the request stays pending until it is
        // cancelled, and the cancellation then reports before cancelInteractive returns.
        QVERIFY(!result);
        client.cancelInteractive();
        QVERIFY(result);
        QCOMPARE(result->kind, TokenResult::Kind::failed);
        QCOMPARE(result->errorCode, int(EntraTokenClient::cancelled));
    }

    void refreshGrant()
    {
        TokenEndpoint endpoint;
        endpoint.body =
            R"({"access_token":"at","token_type":"Bearer","expires_in":3600,"id_token":"idt","refresh_token":"rt2"})";
        auto store = std::make_shared<sso::MemoryRefreshTokenStore>();
        EntraTokenClient client(endpoint.base(), u"client"_qs, store, [](const QUrl &) { return false; });
        // The key is the client id, an at sign and the authority URL, and must match the one the
        // client builds, or the refresh token is not found. It is saved after the client was
        // constructed, so the client must read the store no earlier than acquire.
        store->save(u"client@"_qs + endpoint.base().toString(), u"rt1"_qs);
        std::optional<TokenResult> result;
        client.acquire(false, [&result](const TokenResult &r) { result = r; });
        QTRY_VERIFY(result);
        QCOMPARE(result->kind, TokenResult::Kind::token);
        QCOMPARE(result->idToken, u"idt"_qs);
        QCOMPARE(endpoint.lastForm.queryItemValue(u"grant_type"_qs), u"refresh_token"_qs);
        QCOMPARE(endpoint.lastForm.queryItemValue(u"refresh_token"_qs), u"rt1"_qs);
        // The reply carried a new refresh token, so rt2 must have replaced rt1 under the same key.
        QCOMPARE(store->load(u"client@"_qs + endpoint.base().toString()), std::optional<QString>(u"rt2"_qs));
    }

    // A refusal drops the refresh token and asks for a sign-in; a failed transfer keeps it.
    void refreshFailure_data()
    {
        QTest::addColumn<int>("status"); // 0: nobody listens
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("refused");
        QTest::newRow("invalid grant")
            << 400 << QByteArray(R"({"error":"invalid_grant","error_description":"expired"})") << true;
        QTest::newRow("unauthorised client") << 401 << QByteArray(R"({"error":"invalid_client"})") << true;
        // A 503 says nothing about the token itself, so it is grouped with the unreachable
        // provider and the saved token must survive.
        QTest::newRow("server unavailable") << 503 << QByteArray("{}") << false;
        QTest::newRow("provider unreachable") << 0 << QByteArray() << false;
    }

    void refreshFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, refused);
        auto endpoint = std::make_unique<TokenEndpoint>();
        endpoint->status = status;
        endpoint->body = body;
        // Taken while the server is still listening, because the port is part of both the URL and
        // the store key. Destroying the endpoint afterwards leaves an address where nobody
        // answers.
        const QUrl base = endpoint->base();
        if (status == 0)
            endpoint.reset();
        auto store = std::make_shared<sso::MemoryRefreshTokenStore>();
        const QString account = u"client@"_qs + base.toString();
        store->save(account, u"old"_qs);
        EntraTokenClient client(base, u"client"_qs, store, [](const QUrl &) { return false; });
        std::optional<TokenResult> result;
        client.acquire(false, [&result](const TokenResult &r) { result = r; });
        // Waits up to 20 seconds instead of the default 5; a result that comes sooner ends the
        // wait.
        QTRY_VERIFY_WITH_TIMEOUT(result, 20000);
        if (refused) {
            QCOMPARE(result->kind, TokenResult::Kind::interactionRequired);
            QCOMPARE(result->cause, TokenResult::Cause::refreshRejected);
            QVERIFY(!store->load(account));
        } else {
            QCOMPARE(result->kind, TokenResult::Kind::failed);
            QCOMPARE(store->load(account), std::optional<QString>(u"old"_qs));
        }
    }
};

QTEST_GUILESS_MAIN(TestSSOClient)
#include "test_sso_client.moc"
