#pragma once

#include "platform/sso/RefreshTokenStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QOAuth2AuthorizationCodeFlow;

namespace sso {

// The outcome of one token request.
struct TokenResult
{
    enum class Kind { token, failed, interactionRequired };
    enum class Cause { none, noRefreshToken, refreshRejected };

    Kind kind = Kind::failed;
    QString idToken;
    Cause cause = Cause::none;
    QString errorDomain;
    int errorCode = 0;
    QString errorDescription;
};

// OAuth 2.0 authorization code with PKCE against <authorityHost>/<tenant>/oauth2/v2.0, with a
// loopback redirect on 127.0.0.1 and the system browser; silent requests use the refresh-token
// grant. Tokens are never logged. Main thread only.
class EntraTokenClient : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(const TokenResult &)>;
    using BrowserOpener = std::function<bool(const QUrl &)>;

    static constexpr int interactiveTimeoutMs = 5 * 60 * 1000;
    static inline const QString errorDomain = QStringLiteral("EntraTokenClient");
    enum ErrorCode { noIdToken = -1, browserUnavailable = -2, cancelled = -4, grantFailed = -5 };

    EntraTokenClient(const QUrl &authorityBase, const QString &clientId,
                     std::shared_ptr<RefreshTokenStore> store, BrowserOpener openBrowser = {},
                     QObject *parent = nullptr);
    ~EntraTokenClient() override;

    // https://<host>/<tenant>; invalid when the tenant cannot be a single path segment.
    static QUrl authorityFor(const QString &host, const QString &tenant);
    // Opens http and https addresses with xdg-open (no shell).
    static bool openInSystemBrowser(const QUrl &url);

    // Refresh-token grant when a refresh token is kept; otherwise (or when it is refused) the
    // browser sign-in when allowed, else interactionRequired.
    void acquire(bool allowInteractive, Completion completion);
    // Abandons a browser sign-in under way (reported as cancelled).
    void cancelInteractive();

private:
    void refresh(const QString &refreshToken, bool allowInteractive, Completion completion);
    void interactive(Completion completion);
    QOAuth2AuthorizationCodeFlow *makeFlow();
    void finish(QOAuth2AuthorizationCodeFlow *flow, Completion completion, bool storeRefresh);
    QString account() const { return m_clientId + QLatin1Char('@') + m_authority.toString(); }

    QUrl m_authority;
    QString m_clientId;
    std::shared_ptr<RefreshTokenStore> m_store;
    BrowserOpener m_openBrowser;
    QNetworkAccessManager *m_network;
    std::function<void()> m_cancelInteractive;
};

} // namespace sso
