#pragma once

#include "Request.h"
#include "Scenario.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace kestrovadsim {

class SimDaemon;
class VpnSession;

// Sign-in (browser page with a one-time token, or token sign-in with tenant, e-mail and key),
// sign-out and session requests.
class AuthService : public QObject
{
    Q_OBJECT
public:
    AuthService(SimDaemon &daemon, VpnSession &vpn, QObject *parent = nullptr);

    void registerHandlers();

    // Puts the session's properties in place without events (a scenario that starts signed in).
    void restoreSession(const Account &account);
    void signIn(const Account &account);
    // Ends the session and tells every client (onLogoutFinished).
    void signOut();

private:
    void onLogin(const Request &request);
    void onExternalAuthSuccess(const Request &request);
    void onImplicitToken(const Request &request);
    void onLogout(const Request &request);
    void onLogoutForReauth(const Request &request);
    // control.endSession: the organisation ends the session with a reason.
    void onEndSession(const Request &request);
    // Tunnel down, the session's fields back to their signed-out values; no event.
    void endSession();
    QString issueToken(const Account &account);
    void applySessionState(const Account &account);

    SimDaemon &m_daemon;
    VpnSession &m_vpn;
    QHash<QString, qsizetype> m_issuedTokens; // token -> account index, each usable once
};

} // namespace kestrovadsim
