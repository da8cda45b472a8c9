/*
 * Simulates the sign-in side of a daemon: it answers requests, moves the shared state store
 * between signed out and signed in, and emits the matching events. A browser sign-in takes two
 * requests: "login" issues a token inside a callback URL and opens a page, then
 * "externalAuthSuccess" must bring that token back. Sign-in with a key needs one request. Both end
 * in signIn(), while the sign-out paths meet in endSession(). The "isLoggedIn" value in the state
 * store decides which requests are accepted, and m_issuedTokens links the two browser steps.
 * Handlers reply to a request before emitting the events it causes.
 */
#include "AuthService.h"

#include "ClientConnection.h"
#include "LocalWebServer.h"
#include "platform/daemonlink/types/DPCResult.h"
#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/daemonlink/types/ZQExtendedAuthResult.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "SimDaemon.h"
#include "SimLog.h"
#include "TerminationPolicy.h"
#include "VpnSession.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace kestrovadsim {

namespace {
// Event channel for the sign-in and sign-out events, and the fallback for onEndSession() when the
// request names no channel.
const QString kLogin = QStringLiteral("login");

// Uses the URL alphabet without "=" padding, so each token part can travel in a query string
// unescaped. For example, 24 bytes become 32 characters.
QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Shared by both refusal paths, so a client sees the same status and code whichever way it tried
// to sign in; only the message differs.
ZQError authError(const QString &message)
{
    return ZQError::fromStatus(401, message, QStringLiteral("invalid_credentials"));
}
} // namespace

// Keeps references to the daemon and the VPN session, so both must outlive this object.
AuthService::AuthService(SimDaemon &daemon, VpnSession &vpn, QObject *parent)
    : QObject(parent), m_daemon(daemon), m_vpn(vpn)
{
}

// Connects request names to their methods. The lambdas capture this object by pointer, so it must
// exist for as long as the daemon can call them.
void AuthService::registerHandlers()
{
    m_daemon.addHandler(QStringLiteral("login"), [this](const Request &r) { onLogin(r); });
    m_daemon.addHandler(QStringLiteral("externalAuthSuccess"),
                        [this](const Request &r) { onExternalAuthSuccess(r); });
    m_daemon.addHandler(QStringLiteral("loginUsingImplicitToken"),
                        [this](const Request &r) { onImplicitToken(r); });
    m_daemon.addHandler(QStringLiteral("logout"), [this](const Request &r) { onLogout(r); });
    m_daemon.addHandler(QStringLiteral("logoutForSSOReauth"),
                        [this](const Request &r) { onLogoutForReauth(r); });
    // Renewal changes no state. The reply is a plain acknowledgement, and the outcome follows as
    // an event that depends on whether somebody is signed in now.
    m_daemon.addHandler(QStringLiteral("renewSession"), [this](const Request &r) {
        m_daemon.reply(r);
        const bool in = m_daemon.state().value(QStringLiteral("isLoggedIn")).toBool();
        m_daemon.emitEvent(kLogin, in ? QStringLiteral("onSessionRenewed")
                                      : QStringLiteral("onSessionRenewalFailed"));
    });
    m_daemon.addHandler(QStringLiteral("control.endSession"), [this](const Request &r) { onEndSession(r); });
}

// Builds a three-part token shaped like a JWT and remembers which account it stands for. The third
// part is random bytes, not a signature, so the token proves something only by being found in
// m_issuedTokens.
QString AuthService::issueToken(const Account &account)
{
    const QJsonObject header{{QStringLiteral("alg"), QStringLiteral("none")},
                             {QStringLiteral("typ"), QStringLiteral("JWT")}};
    const QJsonObject payload{{QStringLiteral("tid"), account.tenant},
                              {QStringLiteral("email"), account.email},
                              {QStringLiteral("iat"), QDateTime::currentSecsSinceEpoch()}};
    QByteArray nonce(24, Qt::Uninitialized);
    // The buffer starts uninitialised and is filled in 32-bit words: 24 / 4 = 6 words cover it
    // exactly. A length that is not a multiple of 4 would leave trailing bytes unset.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(nonce.data()), nonce.size() / 4);
    const QString token = QString::fromLatin1(
        base64Url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' +
        base64Url(QJsonDocument(payload).toJson(QJsonDocument::Compact)) + '.' + base64Url(nonce));
    // The account is stored as its position in the scenario's list, which onExternalAuthSuccess()
    // uses to find it again.
    m_issuedTokens.insert(token, m_daemon.scenario().accounts.indexOf(account));
    return token;
}

// First half of the browser sign-in. It signs nobody in: it prepares the callback with a fresh
// token for the scenario's first account and has the client open the page. The checks come before
// the reply, so a refused request issues no token.
void AuthService::onLogin(const Request &request)
{
    const Scenario &scenario = m_daemon.scenario();
    // Optional: an absent or null value counts as not sent, and anything else must be a string.
    const QJsonValue state = request.params.value(QLatin1String("state"));
    if (!state.isUndefined() && !state.isNull() && !state.isString()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest, QStringLiteral("state must be a text"));
        return;
    }
    if (scenario.accounts.isEmpty()) {
        m_daemon.replyError(request, ErrorCode::InvalidState, QStringLiteral("the scenario has no account"));
        return;
    }
    if (m_daemon.state().value(QStringLiteral("isLoggedIn")).toBool()) {
        m_daemon.replyError(request, ErrorCode::InvalidState, QStringLiteral("already signed in"));
        return;
    }
    m_daemon.reply(request);

    // The callback of the endpoint configuration in use, unless the scenario names one.
    QUrl callback(scenario.callbackUrl);
    if (callback.isEmpty()) {
        // Falls back in order: the current "config", then "recentEndpointConfig", then the
        // production defaults. A value that is not an object counts as missing.
        QJsonValue config = m_daemon.state().value(QStringLiteral("config"));
        if (!config.isObject())
            config = m_daemon.state().value(QStringLiteral("recentEndpointConfig"));
        const ZQEndpointConfig endpoint = config.isObject() ? ZQEndpointConfig::fromJson(config.toObject())
                                                            : ZQEndpointConfig::prodConfig();
        // value(0) yields a default value when the list is empty, where indexing would be out of
        // range.
        callback = endpoint.callbackURLs().value(0);
    }
    const Account &account = scenario.accounts.first();
    // Starting from the callback's own query keeps parameters it already has, since setQuery()
    // below replaces the whole query.
    QUrlQuery query(callback);
    query.addQueryItem(QStringLiteral("id_token"), issueToken(account));
    query.addQueryItem(QStringLiteral("tenant_id"), account.tenant);
    // The application's sign-in state comes back unchanged, so it can tell its own sign-in.
    if (state.isString())
        query.addQueryItem(QStringLiteral("state"), state.toString());
    callback.setQuery(query);
    const QUrl page = m_daemon.web().addSignIn(callback);
    m_daemon.openUrlFor(request.client, page);
}

// Second half of the browser sign-in. A malformed request gets an error reply, but a wrong token
// or tenant is acknowledged first and then reported through onExtendedAuthFailed.
void AuthService::onExternalAuthSuccess(const Request &request)
{
    const QJsonValue data = request.params.value(QLatin1String("authData"));
    if (!data.isObject()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("authData must be a ZQExtendedAuthResult"));
        return;
    }
    m_daemon.reply(request);
    const ZQExtendedAuthResult auth = ZQExtendedAuthResult::fromJson(data.toObject());
    // Compare against every issued token without stopping early.
    QString match;
    for (auto it = m_issuedTokens.constBegin(); it != m_issuedTokens.constEnd(); ++it) {
        if (TerminationPolicy::constantTimeEquals(auth.token, it.key()))
            match = it.key();
    }
    // An issued token always contains dots, so an empty match can only mean that nothing was
    // found. It becomes -1, which the range check below refuses before accounts is indexed.
    const qsizetype index = match.isEmpty() ? -1 : m_issuedTokens.value(match, -1);
    const auto &accounts = m_daemon.scenario().accounts;
    // The tenant must be that of the token's account, or the marker for an unresolved tenant, in
    // which case the token alone decides.
    if (index < 0 || index >= accounts.size() ||
        (auth.tenant != accounts[index].tenant && auth.tenant != ZQExtendedAuthResult::unresolvedTenant)) {
        simLog().info(QStringLiteral("Browser sign-in refused: unknown token or tenant"));
        m_daemon.emitEvent(kLogin, QStringLiteral("onExtendedAuthFailed"),
                           {{QStringLiteral("error"),
                             authError(QStringLiteral("The sign-in token is not valid.")).toJson()}});
        return;
    }
    // A token works once: presenting it again finds no match. A refused attempt returns earlier
    // and leaves it usable.
    m_issuedTokens.remove(match);
    signIn(accounts[index]);
}

// Signs in with tenant, e-mail and key, without a browser. The reply's mayProceed says only that
// the attempt may start, being false when somebody is already signed in; wrong credentials are
// reported later through onLoginError.
void AuthService::onImplicitToken(const Request &request)
{
    const QJsonObject &p = request.params;
    const QJsonValue tenant = p.value(QLatin1String("tenantId"));
    const QJsonValue email = p.value(QLatin1String("email"));
    const QJsonValue key = p.value(QLatin1String("managementApiKey"));
    if (!tenant.isString() || !email.isString() || !key.isString()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("tenantId, email and managementApiKey must be texts"));
        return;
    }
    if (m_daemon.state().value(QStringLiteral("isLoggedIn")).toBool()) {
        m_daemon.reply(request, {{QStringLiteral("mayProceed"), false}});
        return;
    }
    m_daemon.reply(request, {{QStringLiteral("mayProceed"), true}});
    const Account *found = nullptr;
    for (const Account &a : m_daemon.scenario().accounts) {
        // An account without a key can't be used this way, even if the request sends an empty key.
        const bool keyOk =
            !a.apiKey.isEmpty() && TerminationPolicy::constantTimeEquals(key.toString(), a.apiKey);
        // Tenant must match exactly, e-mail in any letter case. The loop runs on after a hit, so
        // if several accounts match, the last one is used.
        if (keyOk && a.tenant == tenant.toString() &&
            a.email.compare(email.toString(), Qt::CaseInsensitive) == 0)
            found = &a;
    }
    if (!found) {
        simLog().info(QStringLiteral("Token sign-in refused for tenant %1").arg(tenant.toString()));
        m_daemon.emitEvent(kLogin, QStringLiteral("onLoginError"),
                           {{QStringLiteral("error"),
                             authError(QStringLiteral("Tenant, e-mail or key is not valid.")).toJson()}});
        return;
    }
    signIn(*found);
}

// Writes the account's values over the scenario's signedInState. The merge comes first, so the
// account's own values win where both name the same key. It leaves "isLoggedIn" to the caller.
void AuthService::applySessionState(const Account &account)
{
    StateStore &st = m_daemon.state();
    st.merge(m_daemon.scenario().signedInState);
    st.set(QStringLiteral("recentUserEmail"), account.email);
    st.set(QStringLiteral("recentWorkspace"), account.workspace);
    st.set(QStringLiteral("recentUserName"), account.userName);
    st.set(QStringLiteral("isEnterpriseAccount"), account.isEnterprise);
    st.set(QStringLiteral("publicIPAddress"), m_daemon.scenario().devicePublicIp);
}

// Puts the store into the signed-in state without the event sequence of signIn(). The compliance
// status is set after the merge, so the scenario's dpcStatus wins over a value in signedInState.
void AuthService::restoreSession(const Account &account)
{
    applySessionState(account);
    m_daemon.state().set(QStringLiteral("isLoggedIn"), true);
    m_daemon.state().set(QStringLiteral("dpcComplianceStatus"), m_daemon.scenario().dpcStatus);
    // The returned value is dropped on purpose here: nothing is emitted for these changes.
    m_daemon.state().takePending();
}

// Common end of both sign-in paths; callers must have checked the credentials. The order of events
// is the simulated protocol: authentication and registration first, then the compliance result,
// then the session itself.
void AuthService::signIn(const Account &account)
{
    simLog().info(QStringLiteral("Signing in %1 of %2").arg(account.email, account.tenant));
    StateStore &st = m_daemon.state();
    m_daemon.emitEvent(kLogin, QStringLiteral("onExtendedAuthSucceed"));
    m_daemon.emitEvent(kLogin, QStringLiteral("onDeviceRegisterStart"));
    m_daemon.emitEvent(kLogin, QStringLiteral("onLoginSuccess"));
    m_daemon.emitEvent(kLogin, QStringLiteral("onSDPLoginStarted"));

    DPCResult dpc;
    dpc.complianceStatus = dpcComplianceStatusFromRaw(m_daemon.scenario().dpcStatus);
    // Non-compliance adds a title and message to the result but does not stop the sign-in.
    if (dpc.complianceStatus == DPCComplianceStatus::nonCompliant) {
        dpc.errorTitle = QStringLiteral("Device not compliant");
        dpc.errorMessage =
            QStringLiteral("Your device does not meet your organisation's security requirements.");
    }
    st.set(QStringLiteral("dpcComplianceStatus"), int(dpc.complianceStatus));
    m_daemon.emitEvent(kLogin, QStringLiteral("onDPCResultChanged"),
                       {{QStringLiteral("result"), dpc.toJson()}});

    // The session values go in before "isLoggedIn" turns true, so they are already in the store
    // when onSDPLoginSuccess is emitted.
    applySessionState(account);
    st.set(QStringLiteral("isLoggedIn"), true);
    m_daemon.emitEvent(kLogin, QStringLiteral("onSDPLoginSuccess"));
    m_daemon.emitEvent(QStringLiteral("dataLoading"), QStringLiteral("onApplicationDataLoaded"));
    m_daemon.emitEvent(QStringLiteral("settings"), QStringLiteral("onUpdated"));
}

// Ends the session and announces it. It checks nothing itself, so conditions for signing out
// belong in the callers.
void AuthService::signOut()
{
    simLog().info(QStringLiteral("Signing out"));
    endSession();
    m_daemon.emitEvent(kLogin, QStringLiteral("onLogoutFinished"));
}

// Resets the state without emitting a login event, because the callers announce the end
// differently: signOut() with onLogoutFinished, onEndSession() with onSessionTimeout.
void AuthService::endSession()
{
    // The VPN is disconnected first, while the store still holds the session's values.
    if (m_vpn.state() != 0)
        m_vpn.disconnect(true, true);
    StateStore &st = m_daemon.state();
    // What the session brought goes back to the signed-out values.
    const QJsonObject initial = m_daemon.scenario().state;
    const QJsonObject session = m_daemon.scenario().signedInState;
    // Each key of signedInState returns to its value in the scenario's initial state, or to null
    // if it has none there. The fixed resets follow the loop so that they win over it. Account
    // values such as "recentUserEmail" stay unless signedInState names them.
    for (auto it = session.constBegin(); it != session.constEnd(); ++it)
        st.set(it.key(), initial.contains(it.key()) ? initial.value(it.key()) : QJsonValue(QJsonValue::Null));
    st.set(QStringLiteral("isLoggedIn"), false);
    st.set(QStringLiteral("dpcComplianceStatus"), 0);
    st.set(QStringLiteral("currentNetwork"), QJsonValue::Null);
    st.set(QStringLiteral("publicIPAddress"), QJsonValue::Null);
}

// Lets a control request end the session from the daemon's side. Unlike onLogout(), it consults
// neither the settings nor the policy.
void AuthService::onEndSession(const Request &request)
{
    const QJsonValue reason = request.params.value(QLatin1String("reason"));
    const QJsonValue via = request.params.value(QLatin1String("via"));
    const QJsonValue logoutFinished = request.params.value(QLatin1String("logoutFinished"));
    const bool viaKnown =
        via.isUndefined() || via == QLatin1String("login") || via == QLatin1String("dataLoading");
    // toInteger() gives 0 for a number with a fraction, so 2.5 is compared with 0 and refused,
    // while 3.0 equals 3 and passes. An explicit null for via or logoutFinished is refused too;
    // only leaving them out selects the defaults.
    if (!reason.isDouble() || reason.toDouble() != double(reason.toInteger()) || !viaKnown ||
        !(logoutFinished.isUndefined() || logoutFinished.isBool())) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("reason must be a whole number, via \"login\" or \"dataLoading\", "
                                           "logoutFinished a bool"));
        return;
    }
    if (!m_daemon.state().value(QStringLiteral("isLoggedIn")).toBool()) {
        m_daemon.replyError(request, ErrorCode::InvalidState, QStringLiteral("not signed in"));
        return;
    }
    m_daemon.reply(request);
    simLog().info(QStringLiteral("Ending the session, reason %1").arg(reason.toInteger()));
    endSession();
    // Emitted after endSession(), so the store already says signed out when the timeout is
    // announced.
    m_daemon.emitEvent(via.isString() ? via.toString() : kLogin, QStringLiteral("onSessionTimeout"),
                       {{QStringLiteral("reason"), reason.toInteger()}});
    if (logoutFinished.toBool(false))
        m_daemon.emitEvent(kLogin, QStringLiteral("onLogoutFinished"));
}

// Sign-out requested by the user, which must pass the session, settings and policy checks in turn
// before anything changes.
void AuthService::onLogout(const Request &request)
{
    StateStore &st = m_daemon.state();
    if (!st.value(QStringLiteral("isLoggedIn")).toBool()) {
        m_daemon.replyError(request, ErrorCode::InvalidState, QStringLiteral("not signed in"));
        return;
    }
    const ZQSettings settings = ZQSettings::fromJson(st.value(QStringLiteral("settings")).toObject());
    if (settings.disableSignOut.value) {
        m_daemon.replyError(request, ErrorCode::PolicyRefused,
                            QStringLiteral("Sign-out is disabled by policy"));
        return;
    }
    // A flow of 0 for rule 0 means no approval is needed. takeApproval() comes last, so a request
    // refused by an earlier check never reaches it.
    if (m_daemon.policy().rule(0).flow != 0 && !m_daemon.takeApproval(request.client, 0)) {
        m_daemon.replyError(request, ErrorCode::PolicyRefused,
                            QStringLiteral("Sign-out needs the code the policy asks for"));
        return;
    }
    m_daemon.reply(request);
    signOut();
}

// Always replies with an outcome instead of an error: 1 when nobody is signed in, 2 when
// "softLogoutPerformed" is set, and 0 when the sign-out goes ahead. Only 0 changes state, and the
// settings and policy checks of onLogout() do not apply.
void AuthService::onLogoutForReauth(const Request &request)
{
    StateStore &st = m_daemon.state();
    if (!st.value(QStringLiteral("isLoggedIn")).toBool()) {
        m_daemon.reply(request, {{QStringLiteral("outcome"), 1}});
        return;
    }
    if (st.value(QStringLiteral("softLogoutPerformed")).toBool()) {
        m_daemon.reply(request, {{QStringLiteral("outcome"), 2}});
        return;
    }
    m_daemon.reply(request, {{QStringLiteral("outcome"), 0}});
    signOut();
}

} // namespace kestrovadsim
