/*
 * Drives a token client through browser sign-in, silent refresh and cancellation, and checks the
 * result, the stored refresh token and the provider's log. The provider is installed and started
 * once, and the port it prints becomes part of the authority that each client is given. Each test
 * builds its own client, so the refresh token passes between them through the shared store:
 * silentRefresh needs the one browserSignIn left, which makes the order of the slots matter.
 * Browser processes and log text are gathered during a test and cleared after it.
 */
#include "support/TestEnvironment.h"

#include "platform/sso/EntraTokenClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <QUrlQuery>

using sso::EntraTokenClient;
using sso::TokenResult;

namespace {

const QString kTenant = QStringLiteral("tenant-1");
const QString kClientId = QStringLiteral("client-1");

// Decodes the payload, the middle of the three dot-separated parts of a token. Anything without
// exactly three parts gives an empty object, so a later claim comparison fails on an empty string
// instead of reading out of range.
QJsonObject claimsOf(const QString &jwt)
{
    const QStringList parts = jwt.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return {};
    return QJsonDocument::fromJson(
               QByteArray::fromBase64(parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding))
        .object();
}

} // namespace

// The whole sign-on code flow against a real OpenID Connect provider on 127.0.0.1 (Node,
// tests/sso/oidc), with a scripted browser that signs in at the provider's login page.
class TestOidcFlow : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    QString m_dir = QStringLiteral(SSO_OIDC_DIR);
    QString m_node;
    QProcess m_provider;
    // Standard error of the provider since the last cleanup. Tests search it for what the provider
    // reported, so text from an earlier test must not remain.
    QByteArray m_providerLog;
    QUrl m_authority;
    std::shared_ptr<sso::MemoryRefreshTokenStore> m_store = std::make_shared<sso::MemoryRefreshTokenStore>();
    // Owns the browser processes of the current test. Destroying a running QProcess kills it, so
    // they are kept here until they have ended.
    std::vector<std::unique_ptr<QProcess>> m_browsers;

    QString account() const { return kClientId + QLatin1Char('@') + m_authority.toString(); }

    // A browser opener that runs the scripted browser; `who` is the login name or "--cancel".
    EntraTokenClient::BrowserOpener browser(const QString &who, QUrl *opened = nullptr)
    {
        // The lambda holds `opened` as a raw pointer, so the caller's QUrl must still exist when
        // the client opens the browser.
        return [this, who, opened](const QUrl &url) {
            if (opened)
                *opened = url;
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(m_node,
                           {m_dir + QStringLiteral("/browser.mjs"), url.toString(QUrl::FullyEncoded), who});
            const bool started = process->waitForStarted();
            // Kept even when the start failed; the client learns of the failure from the returned
            // bool.
            m_browsers.push_back(std::move(process));
            return started;
        };
    }

    // Every browser run so far ended well.
    bool browsersSucceeded() const
    {
        // True for an empty list as well, so this does not prove that a browser ran.
        return std::all_of(m_browsers.begin(), m_browsers.end(), [](const auto &p) {
            return p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        });
    }

    // Runs one request to its end by spinning the event loop until the callback has fired, whether
    // that happens inside the call or later. On a timeout the test is marked as failed and a
    // default TokenResult is returned.
    TokenResult acquire(EntraTokenClient &client, bool allowInteractive)
    {
        std::optional<TokenResult> result;
        client.acquire(allowInteractive, [&result](const TokenResult &r) { result = r; });
        // The QTRY macro contains a plain return, which would not compile in a function that
        // returns a value; the lambda gives it a void function to leave.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 60000); }();
        // The browser ends once the loopback page has answered it, while the client still runs.
        for (const auto &process : m_browsers)
            [&] { QTRY_VERIFY_WITH_TIMEOUT(process->state() == QProcess::NotRunning, 60000); }();
        return result.value_or(TokenResult{});
    }

    // npm ci into the build tree, once per lock file. False (with the reason) when npm cannot.
    bool installProvider(QString *why)
    {
        const QString lockFile = m_dir + QStringLiteral("/package-lock.json");
        QFile lock(lockFile);
        if (!lock.open(QIODevice::ReadOnly)) {
            *why = QStringLiteral("no lock file at ") + lockFile;
            return false;
        }
        const QByteArray digest =
            QCryptographicHash::hash(lock.readAll(), QCryptographicHash::Sha256).toHex();
        // Holds the digest of the lock file last installed. A changed lock file gives another
        // digest and so a new install.
        QFile stamp(m_dir + QStringLiteral("/node_modules/.installed-lock"));
        if (stamp.open(QIODevice::ReadOnly) && stamp.readAll() == digest)
            return true;
        // The file may still be open for reading here, and it has to be closed before it can be
        // opened again for writing below.
        stamp.close();

        const QString npm = QStandardPaths::findExecutable(QStringLiteral("npm"));
        if (npm.isEmpty()) {
            *why = QStringLiteral("npm is not installed");
            return false;
        }
        QProcess install;
        install.setWorkingDirectory(m_dir);
        install.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The cache lies beside node_modules, which npm ci deletes, so downloads survive a
        // reinstall.
        env.insert(QStringLiteral("npm_config_cache"), m_dir + QStringLiteral("/npm-cache"));
        env.insert(QStringLiteral("npm_config_update_notifier"), QStringLiteral("false"));
        install.setProcessEnvironment(env);
        install.start(npm, {QStringLiteral("ci"), QStringLiteral("--no-audit"), QStringLiteral("--no-fund"),
                            QStringLiteral("--ignore-scripts"), QStringLiteral("--fetch-retries=1"),
                            QStringLiteral("--fetch-timeout=60000")});
        if (!install.waitForFinished(240000) || install.exitStatus() != QProcess::NormalExit ||
            install.exitCode() != 0) {
            // After the four-minute timeout npm is still running and must be stopped; if it has
            // already exited, this does nothing.
            install.kill();
            install.waitForFinished();
            *why = QStringLiteral("npm ci failed (is the npm registry reachable?): ") +
                   QString::fromUtf8(install.readAll().right(600));
            return false;
        }
        // Written last, so an install that failed or was interrupted leaves no matching stamp and
        // is repeated on the next run.
        if (!stamp.open(QIODevice::WriteOnly) || stamp.write(digest) != digest.size()) {
            *why = QStringLiteral("cannot write ") + stamp.fileName();
            return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (m_node.isEmpty())
            QSKIP("node is not installed: the OpenID Connect provider cannot run");
        QString why;
        if (!installProvider(&why))
            QSKIP(qPrintable(QStringLiteral("OpenID Connect provider not installed: ") + why));

        // Connected before the start so that the log also holds what the provider writes while
        // starting, which the check below prints if it fails.
        connect(&m_provider, &QProcess::readyReadStandardError, this,
                [this] { m_providerLog += m_provider.readAllStandardError(); });
        m_provider.start(m_node, {m_dir + QStringLiteral("/provider.mjs"), kTenant, kClientId});
        QVERIFY2(m_provider.waitForStarted(), qPrintable(m_provider.errorString()));
        QByteArray out;
        // Output may arrive in pieces, so it is collected until a whole line is there. A provider
        // that exits early also ends the wait, and the prefix check then fails with its log
        // instead of after a full minute.
        QTRY_VERIFY_WITH_TIMEOUT((out += m_provider.readAllStandardOutput()).contains('\n') ||
                                     m_provider.state() == QProcess::NotRunning,
                                 60000);
        const QByteArray line = out.trimmed();
        QVERIFY2(line.startsWith("LISTENING "), QByteArray(line + '\n' + m_providerLog).constData());
        m_authority =
            QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(QString::fromLatin1(line.mid(10)), kTenant));
    }

    void cleanup()
    {
        for (const auto &process : m_browsers) {
            if (process->state() != QProcess::NotRunning)
                QVERIFY(process->waitForFinished(60000));
        }
        // Printed before the log is cleared, and just for a failed test.
        if (QTest::currentTestFailed())
            qInfo().noquote() << "provider log:\n" << QString::fromUtf8(m_providerLog);
        m_providerLog.clear();
        m_browsers.clear();
    }

    void cleanupTestCase()
    {
        m_browsers.clear();
        if (m_provider.state() != QProcess::NotRunning) {
            // Asks the provider to end, and kills it after ten seconds without an exit. The last
            // wait lets a killed process finish before its QProcess is destroyed.
            m_provider.terminate();
            if (!m_provider.waitForFinished(10000))
                m_provider.kill();
            m_provider.waitForFinished();
        }
    }

    // Authorization code with PKCE through the browser, then the code exchange.
    void browserSignIn()
    {
        QUrl opened;
        EntraTokenClient client(m_authority, kClientId, m_store, browser(u"alice"_qs, &opened));
        const TokenResult result = acquire(client, true);
        QVERIFY2(result.kind == TokenResult::Kind::token, qPrintable(result.errorDescription));
        QCOMPARE(QUrlQuery(opened).queryItemValue(u"code_challenge_method"_qs), u"S256"_qs);

        const QJsonObject claims = claimsOf(result.idToken);
        QCOMPARE(claims.value(u"iss"_qs).toString(), m_authority.toString());
        QCOMPARE(claims.value(u"aud"_qs).toString(), kClientId);
        QCOMPARE(claims.value(u"sub"_qs).toString(), u"alice"_qs);
        // The sign-in must also leave a refresh token behind; silentRefresh starts from it.
        QVERIFY(m_store->load(account()).value_or(QString()).size() > 10);
        QVERIFY(m_providerLog.contains("signed in alice"));
        QVERIFY(browsersSucceeded());
    }

    // The kept refresh token gives a new id token without a browser, and is replaced by the new one.
    void silentRefresh()
    {
        const std::optional<QString> before = m_store->load(account());
        QVERIFY(before);
        bool browserOpened = false;
        // This opener launches nothing and records the call, so an unexpected attempt to open a
        // browser shows up in the checks below.
        EntraTokenClient client(m_authority, kClientId, m_store, [&browserOpened](const QUrl &) {
            browserOpened = true;
            return false;
        });
        const TokenResult result = acquire(client, false);
        QVERIFY2(result.kind == TokenResult::Kind::token, qPrintable(result.errorDescription));
        QCOMPARE(claimsOf(result.idToken).value(u"sub"_qs).toString(), u"alice"_qs);
        QVERIFY(!browserOpened);
        const std::optional<QString> after = m_store->load(account());
        QVERIFY(after && !after->isEmpty());
        // A different value shows that the provider rotated the token and that the client stored
        // the new one.
        QVERIFY(*after != *before);

        // The rotated-out token is now refused: interaction is needed and the token is dropped.
        m_store->save(account(), *before);
        const TokenResult stale = acquire(client, false);
        QCOMPARE(stale.kind, TokenResult::Kind::interactionRequired);
        QCOMPARE(stale.cause, TokenResult::Cause::refreshRejected);
        QCOMPARE(m_store->load(account()), std::nullopt);
        QVERIFY(!browserOpened);
    }

    // The user cancels at the provider: the sign-in fails and no token is kept.
    void cancelledSignIn()
    {
        // Drops the token left by earlier tests, so that the client cannot refresh silently and
        // the empty store at the end is a result of this run.
        m_store->remove(account());
        EntraTokenClient client(m_authority, kClientId, m_store, browser(u"--cancel"_qs));
        const TokenResult result = acquire(client, true);
        QCOMPARE(result.kind, TokenResult::Kind::failed);
        QCOMPARE(result.errorCode, int(EntraTokenClient::grantFailed));
        QCOMPARE(result.errorDescription, u"access_denied"_qs);
        QVERIFY(result.idToken.isEmpty());
        QCOMPARE(m_store->load(account()), std::nullopt);
        QVERIFY(m_providerLog.contains("sign-in cancelled"));
        // The scripted browser must exit with code 0 here too: cancelling is its task, not an
        // error.
        QVERIFY(browsersSucceeded());
    }
};

// Needs no GUI, as the browser is a separate process; the core application still supplies the
// event loop that acquire spins.
QTEST_GUILESS_MAIN(TestOidcFlow)
#include "test_oidc_flow.moc"
