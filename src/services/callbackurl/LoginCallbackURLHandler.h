#pragma once

#include "services/callbackurl/LoginCallbackDaemonLink.h"
#include "services/callbackurl/PendingBrowserSignIn.h"
#include "states/entity/AuthentificationEntityState.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// Turns the browser's login callback URL into a sign-in: checks that the URL belongs to this
// application and to the pending browser sign-in, switches the daemon's region when needed and
// hands token and tenant to the daemon. Every field is checked before anything is switched.
// Main thread only.
class LoginCallbackURLHandler
{
public:
    using StateReader = std::function<AuthentificationEntityState()>;

    LoginCallbackURLHandler(std::shared_ptr<LoginCallbackDaemonLink> link, StateReader uiState,
                            PendingBrowserSignIn &pending = PendingBrowserSignIn::shared());

    // The URL text as the second process handed it over; empty or absent when it carried none.
    void handleURLEvent(const std::optional<QString> &urlText);
    void processUrl(const QUrl &url);

    // Refusal sent to the login delegate: our own domain, never a daemon code.
    static ZQError refusal(ZQError::ErrorType type);

    // The checks on the URL itself, shared with the command line.
    // The URL with every "#" read as "?" (items in the fragment become query items); none
    // when it does not parse.
    static std::optional<QUrl> normalisedURL(const QString &text);
    // True when the scheme is one of the configuration's callback schemes (any letter case).
    static bool acceptsScheme(const QString &scheme, const ZQEndpointConfig &config);
    // Token and tenant of the first "id_token" and "tenant_id" items; none when either is
    // missing or empty. The token type follows "tokenType".
    static std::optional<ZQExtendedAuthResult> authResult(const QUrl &normalisedURL);

private:
    void report(ZQError::ErrorType type);

    std::shared_ptr<LoginCallbackDaemonLink> m_link;
    StateReader m_uiState;
    PendingBrowserSignIn &m_pending;
};
