/*
 * Obtains an id_token over OAuth 2.0, silently with a stored refresh token or through the browser.
 * acquire picks the route, and refresh can hand over to interactive when the provider refuses the
 * token. Both routes take a new flow from makeFlow, let a shared done flag admit only the first of
 * several competing outcomes, and succeed through finish, which saves the refresh token before it
 * reports. Starting a browser sign-in first cancels the one under way, through the closure in
 * m_cancelInteractive.
 */
#include "platform/sso/EntraTokenClient.h"

#include "platform/logging/Logger.h"
#include "platform/sso/Pkce.h"
#include "platform/utilities/DesktopOpener.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QOAuthOobReplyHandler>
#include <QTcpSocket>
#include <QTimer>

namespace sso {

namespace {

// openid is what yields the id_token that finish requires, and offline_access the refresh token
// that the silent route depends on.
const QString kScopes = QStringLiteral("openid profile offline_access User.Read");

TokenResult failure(int code, const QString &description, TokenResult::Kind kind = TokenResult::Kind::failed,
                    TokenResult::Cause cause = TokenResult::Cause::none)
{
    TokenResult r;
    r.kind = kind;
    r.cause = cause;
    r.errorDomain = EntraTokenClient::errorDomain;
    r.errorCode = code;
    r.errorDescription = description;
    return r;
}

// Deletes a flow that ended on the loopback callback once the handler has answered the browser:
// the answer is written after the callback returns, and deleting the handler earlier drops it.
void retireAfterCallback(QOAuth2AuthorizationCodeFlow *flow)
{
    // Queued on the flow, so the call runs from the event loop after the current callback and is
    // dropped if the flow is destroyed first.
    QMetaObject::invokeMethod(
        flow,
        [flow] {
            // The handler is a child of the flow, so the recursive search reaches its sockets.
            // Flushing hands buffered answer bytes to the system before the sockets are deleted.
            for (QTcpSocket *socket : flow->findChildren<QTcpSocket *>())
                socket->flush();
            flow->deleteLater();
        },
        Qt::QueuedConnection);
}

} // namespace

// A null store becomes a memory store and an empty opener becomes openInSystemBrowser, so the
// other methods use both without checking.
EntraTokenClient::EntraTokenClient(const QUrl &authorityBase, const QString &clientId,
                                   std::shared_ptr<RefreshTokenStore> store, BrowserOpener openBrowser,
                                   QObject *parent)
    : QObject(parent), m_authority(authorityBase), m_clientId(clientId),
      m_store(store ? std::move(store) : std::make_shared<MemoryRefreshTokenStore>()),
      m_openBrowser(openBrowser ? std::move(openBrowser)
                                : BrowserOpener(&EntraTokenClient::openInSystemBrowser)),
      m_network(new QNetworkAccessManager(this))
{
}

EntraTokenClient::~EntraTokenClient()
{
    // Runs while the members still exist, because the pending sign-in's completion is called from
    // here with the cancelled error.
    cancelInteractive();
}

// The tenant must stay a single path segment: "a/b" or ".." would change the path, and "?" or "#"
// would start a query or fragment. Such input gives an invalid QUrl.
QUrl EntraTokenClient::authorityFor(const QString &host, const QString &tenant)
{
    if (host.isEmpty() || tenant.isEmpty() || tenant.contains(QLatin1Char('/')) ||
        tenant.contains(QLatin1Char('?')) || tenant.contains(QLatin1Char('#')) ||
        tenant == QLatin1String(".") || tenant == QLatin1String(".."))
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // Strict mode rejects malformed input instead of repairing it, and the check at the end turns
    // the result into an empty QUrl.
    url.setHost(host, QUrl::StrictMode);
    url.setPath(QLatin1Char('/') + tenant, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

bool EntraTokenClient::openInSystemBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // Other schemes are refused because the desktop opener would start whichever program is
    // registered for them.
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    return oqutilities::openWithDesktopOpener(url);
}

// Each attempt gets its own flow, parented to this client and sharing its network manager. The
// caller has to retire the flow when the attempt ends.
QOAuth2AuthorizationCodeFlow *EntraTokenClient::makeFlow()
{
    auto *flow = new QOAuth2AuthorizationCodeFlow(m_network, this);
    flow->setClientIdentifier(m_clientId);
    flow->setAuthorizationUrl(QUrl(m_authority.toString() + QStringLiteral("/oauth2/v2.0/authorize")));
    flow->setAccessTokenUrl(QUrl(m_authority.toString() + QStringLiteral("/oauth2/v2.0/token")));
    flow->setScope(kScopes);
    return flow;
}

// The completion can run before this returns, for example in the last branch, where there is
// neither a stored token nor permission to use the browser.
void EntraTokenClient::acquire(bool allowInteractive, Completion completion)
{
    if (const auto refreshToken = m_store->load(account()); refreshToken && !refreshToken->isEmpty()) {
        refresh(*refreshToken, allowInteractive, std::move(completion));
        return;
    }
    if (allowInteractive) {
        interactive(std::move(completion));
        return;
    }
    completion(failure(0, QStringLiteral("No refresh token"), TokenResult::Kind::interactionRequired,
                       TokenResult::Cause::noRefreshToken));
}

void EntraTokenClient::finish(QOAuth2AuthorizationCodeFlow *flow, Completion completion, bool storeRefresh)
{
    const QString idToken = flow->extraTokens().value(QStringLiteral("id_token")).toString();
    // Saved before the completion runs, so an acquire made from inside it finds the new token.
    // This happens even when the answer lacks an id_token.
    if (storeRefresh && !flow->refreshToken().isEmpty())
        m_store->save(account(), flow->refreshToken());
    // Deletion is deferred because this runs inside the flow's own granted signal.
    flow->deleteLater();
    if (idToken.isEmpty()) {
        completion(failure(noIdToken, QStringLiteral("No id_token in the token answer")));
        return;
    }
    TokenResult result;
    result.kind = TokenResult::Kind::token;
    result.idToken = idToken;
    completion(result);
}

void EntraTokenClient::refresh(const QString &refreshToken, bool allowInteractive, Completion completion)
{
    auto *flow = makeFlow();
    // The refresh grant needs a reply handler but no redirect.
    flow->setReplyHandler(new QOAuthOobReplyHandler(flow));
    flow->setRefreshToken(refreshToken);
    // Several signals can report the end of one attempt; whichever comes first sets this flag and
    // the rest return. It is shared because the closures outlive this call.
    auto done = std::make_shared<bool>(false);
    QPointer<EntraTokenClient> self(this);
    // Only a grant the provider refused drops the refresh token; a network or server failure keeps
    // it for the next try.
    const auto fail = [self, flow, done, allowInteractive, completion](const QString &why, bool refused) {
        if (*done || !self)
            return;
        *done = true;
        flow->deleteLater();
        if (!refused) {
            logweave::uiLogger().warning(QStringLiteral("[SSO/MSAL] Refresh-token grant failed: ") + why);
            completion(failure(grantFailed, why));
            return;
        }
        logweave::uiLogger().warning(QStringLiteral("[SSO/MSAL] Refresh-token grant refused: ") + why);
        // Removed before the browser route starts, so a later acquire does not repeat the refused
        // token if the sign-in is abandoned. A successful sign-in saves a new one.
        self->m_store->remove(self->account());
        if (allowInteractive)
            self->interactive(completion);
        else
            completion(failure(grantFailed, why, TokenResult::Kind::interactionRequired,
                               TokenResult::Cause::refreshRejected));
    };
    connect(flow, &QAbstractOAuth::granted, this, [this, flow, done, completion] {
        if (*done)
            return;
        *done = true;
        finish(flow, completion, true);
    });
    // An error answer of the provider names the refusal.
    connect(flow, &QAbstractOAuth2::error, this,
            [fail](const QString &error, const QString &, const QUrl &) { fail(error, true); });
    // Decided after the reply's own outcome below, which tells a refusal from a failed transfer.
    connect(flow, &QAbstractOAuth::statusChanged, this, [flow, fail](QAbstractOAuth::Status status) {
        if (status == QAbstractOAuth::Status::NotAuthenticated)
            QTimer::singleShot(0, flow, [fail] { fail(QStringLiteral("not authenticated"), true); });
    });
    // A refused grant (HTTP error) gets no signal of the flow: watch the reply itself.
    const QUrl tokenUrl = flow->accessTokenUrl();
    // The manager reports every request it carries, so the URL check picks out token requests.
    // With the flow as context, the connection ends when the flow is deleted.
    connect(m_network, &QNetworkAccessManager::finished, flow, [fail, tokenUrl](QNetworkReply *reply) {
        if (reply->url() != tokenUrl || reply->error() == QNetworkReply::NoError)
            return;
        // HTTP 400 or 401 counts as a refusal and drops the stored token. HTTP 503 keeps it, and
        // so does a connection failure, where the missing status reads as 0 and the reply's error
        // text is used.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        fail(status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString(),
             status == 400 || status == 401);
    });
    flow->refreshAccessToken();
}

void EntraTokenClient::interactive(Completion completion)
{
    // The earlier sign-in's completion receives the cancelled error before the new flow is built.
    cancelInteractive();
    auto *flow = makeFlow();
    // Port 0 lets the system choose a free port. The handler starts listening in its constructor,
    // so the check below already shows whether that worked.
    auto *handler = new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, flow);
    if (!handler->isListening()) {
        flow->deleteLater();
        completion(failure(browserUnavailable, QStringLiteral("Cannot listen on the loopback address")));
        return;
    }
    flow->setReplyHandler(handler);
    const PkcePair pkce = makePkce();
    // The challenge travels with the authorization request and the verifier only with the later
    // token request, which lets the provider tie the two together. The pair is captured by value
    // because both stages run after this method has returned.
    flow->setModifyParametersFunction(
        [pkce](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
            if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
                // replace, not insert: the multi-map would otherwise send a second value beside
                // one that the flow had already set.
                parameters->replace(QStringLiteral("code_challenge"), QString::fromLatin1(pkce.challenge));
                parameters->replace(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
            } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
                parameters->replace(QStringLiteral("code_verifier"), QString::fromLatin1(pkce.verifier));
            }
        });

    auto done = std::make_shared<bool>(false);
    auto *timer = new QTimer(flow);
    timer->setSingleShot(true);
    QPointer<QOAuth2AuthorizationCodeFlow> guard(flow);
    const auto fail = [this, guard, done, completion](int code, const QString &why) {
        if (*done)
            return;
        *done = true;
        // Cleared before the completion runs, since the completion may start another sign-in whose
        // cancel closure must not be wiped.
        m_cancelInteractive = nullptr;
        if (guard)
            retireAfterCallback(guard);
        completion(failure(code, why));
    };
    m_cancelInteractive = [fail] { fail(cancelled, QStringLiteral("Sign-in cancelled")); };
    connect(timer, &QTimer::timeout, this, [fail] { fail(cancelled, QStringLiteral("Sign-in timed out")); });
    connect(flow, &QAbstractOAuth::authorizeWithBrowser, this, [this, fail](const QUrl &url) {
        if (!m_openBrowser(url))
            fail(browserUnavailable, QStringLiteral("No browser could be opened"));
    });
    connect(flow, &QAbstractOAuth::granted, this, [this, flow, done, completion] {
        if (*done)
            return;
        *done = true;
        m_cancelInteractive = nullptr;
        finish(flow, completion, true);
    });
    connect(flow, &QAbstractOAuth2::error, this,
            [fail](const QString &error, const QString &, const QUrl &) { fail(grantFailed, error); });
    // Armed, like the connections above, before grant(), which can lead straight to the browser
    // opener and its failure. The limit is 5 × 60 × 1000 = 300000 ms.
    timer->start(interactiveTimeoutMs);
    flow->grant();
}

void EntraTokenClient::cancelInteractive()
{
    // Moved out before the call, because the closure itself resets m_cancelInteractive and would
    // otherwise destroy the function object while it runs.
    if (auto cancel = std::exchange(m_cancelInteractive, nullptr))
        cancel();
}

} // namespace sso

#include "moc_EntraTokenClient.cpp"
