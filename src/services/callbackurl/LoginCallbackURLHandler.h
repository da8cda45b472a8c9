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

private:
    void report(ZQError::ErrorType type);

    std::shared_ptr<LoginCallbackDaemonLink> m_link;
    StateReader m_uiState;
    PendingBrowserSignIn &m_pending;
};
