/*
 * Answers the requests around signing out, quitting, resetting and uninstalling, using the rules
 * of the policy object the daemon holds. A client first asks which prompt applies to an action and
 * then sends back what the user typed; an accepted answer is recorded as an approval for that
 * client and action. The reset, uninstall and terminate handlers demand such an approval whenever
 * the policy's flow for their action is not 0, so validation has to come first from the same
 * client. Reset and terminate send their reply before they touch the login or the tunnel.
 */
#include "TerminationService.h"

#include "AuthService.h"
#include "ClientConnection.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "SimDaemon.h"
#include "SimLog.h"
#include "TerminationPolicy.h"
#include "VpnSession.h"

namespace kestrovadsim {

namespace {
// These numbers arrive in the "action" parameter and also index the name table in actionName, so
// neither values nor order can change on one side alone.
enum Action { SignOut = 0, Quit = 1, Uninstall = 2 };
constexpr int kAccepted = 0;
constexpr int kRefused = 1;
constexpr int kDismiss = 4;

const char *actionName(int action)
{
    // The table is indexed only after validAction has accepted the number, so it needs an entry
    // for every action that check lets through.
    static const char *const names[] = {"sign-out", "quit", "uninstall"};
    return TerminationPolicy::validAction(action) ? names[action] : "unknown";
}

bool readAction(const QJsonObject &params, int *action)
{
    // toInt(-1) gives -1 for a missing value, a text or a fraction such as 1.5. The output is
    // written even when the function returns false, so callers must test the result before using
    // it.
    const QJsonValue v = params.value(QLatin1String("action"));
    *action = v.toInt(-1);
    return v.isDouble() && TerminationPolicy::validAction(*action);
}
} // namespace

TerminationService::TerminationService(SimDaemon &daemon, AuthService &auth, VpnSession &vpn, QObject *parent)
    : QObject(parent), m_daemon(daemon), m_auth(auth), m_vpn(vpn)
{
}

void TerminationService::registerHandlers()
{
    m_daemon.addHandler(QStringLiteral("shouldServiceTerminate"), [this](const Request &r) { onShould(r); });
    m_daemon.addHandler(QStringLiteral("validateServiceTermination"),
                        [this](const Request &r) { onValidate(r); });
    m_daemon.addHandler(QStringLiteral("resetAgent"), [this](const Request &r) { onReset(r); });
    m_daemon.addHandler(QStringLiteral("uninstallAgent"), [this](const Request &r) { onUninstall(r); });
    m_daemon.addHandler(QStringLiteral("requestDaemonToTerminate"),
                        [this](const Request &r) { onTerminate(r); });
}

// Parses the settings from the state store on each call, so a changed setting counts from the next
// check on.
bool TerminationService::signOutDisabled() const
{
    return ZQSettings::fromJson(m_daemon.state().value(QStringLiteral("settings")).toObject())
        .disableSignOut.value;
}

void TerminationService::onShould(const Request &request)
{
    int action = 0;
    if (!readAction(request.params, &action)) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest, QStringLiteral("action must be 0, 1 or 2"));
        return;
    }
    const TerminationPolicy::Answer answer = m_daemon.policy().ask(action);
    // The code is shown to the user by the client; it is never logged here.
    simLog().info(QStringLiteral("Termination prompt for %1: flow %2")
                      .arg(QLatin1String(actionName(action)))
                      .arg(answer.flow));
    // "detail" is sent as null when the answer has no text, so the client finds the key in every
    // successful reply.
    m_daemon.reply(request, {{QStringLiteral("flow"), answer.flow},
                             {QStringLiteral("detail"),
                              answer.text ? QJsonValue(*answer.text) : QJsonValue(QJsonValue::Null)}});
}

void TerminationService::onValidate(const Request &request)
{
    int action = 0;
    const QJsonValue flow = request.params.value(QLatin1String("flow"));
    const QJsonValue code = request.params.value(QLatin1String("confirmation"));
    // A missing confirmation is treated like null, and both reach the policy as nullopt. An empty
    // text is still a text and is passed on as one.
    if (!readAction(request.params, &action) || !flow.isDouble() ||
        !(code.isString() || code.isNull() || code.isUndefined())) {
        m_daemon.replyError(
            request, ErrorCode::MalformedRequest,
            QStringLiteral("action must be 0 to 2, flow a number and confirmation a text or null"));
        return;
    }
    // This result stands when sign-out is disabled: the client gets 4 and the policy never looks
    // at the code.
    int result = kDismiss;
    if (action == SignOut && signOutDisabled()) {
        simLog().info(QStringLiteral("Sign-out refused: disabled by policy"));
    } else {
        result = m_daemon.policy().validate(
            action, flow.toInt(), code.isString() ? std::optional<QString>(code.toString()) : std::nullopt);
    }
    simLog().info(QStringLiteral("Termination check for %1: result %2")
                      .arg(QLatin1String(actionName(action)))
                      .arg(result));
    // The approval is recorded before the reply goes out, so a client that acts on the result at
    // once already has it.
    if (result == kAccepted)
        m_daemon.grantApproval(request.client, action);
    m_daemon.reply(request, {{QStringLiteral("result"), result}});
}

void TerminationService::onReset(const Request &request)
{
    const QJsonValue info = request.params.value(QLatin1String("appProcessInfo"));
    const QJsonValue quit = request.params.value(QLatin1String("quitDaemon"));
    if (!info.isObject() || !(quit.isBool() || quit.isUndefined())) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("appProcessInfo must be an object"));
        return;
    }
    // Who asks is what the kernel says about the socket, whatever uid the request names.
    const uint peerUid = request.client ? request.client->uid() : 0;
    const QJsonValue claimed = info.toObject().value(QLatin1String("uid"));
    // Both sides are compared as qint64, so a claimed uid of -1 stays negative instead of wrapping
    // to a large unsigned number. A mismatch is only logged; the request goes on with the peer's
    // uid.
    if (claimed.isDouble() && qint64(claimed.toDouble()) != qint64(peerUid))
        simLog().warning(QStringLiteral("Reset request names uid %1 but comes from uid %2; using the peer's")
                             .arg(qint64(claimed.toDouble()))
                             .arg(peerUid));
    // With flow 0 the condition stops early and no approval is requested. Reset has no action of
    // its own: it relies on the approval for Quit, as onTerminate does.
    if (m_daemon.policy().rule(Quit).flow != 0 && !m_daemon.takeApproval(request.client, Quit)) {
        simLog().info(QStringLiteral("Reset refused: the policy asks for a code first"));
        m_daemon.reply(request, {{QStringLiteral("result"), kRefused}});
        return;
    }
    simLog().info(QStringLiteral("Reset accepted for uid %1").arg(peerUid));
    m_daemon.reply(request, {{QStringLiteral("result"), kAccepted}});
    // The direct disconnect runs only when nobody is signed in but the tunnel is not in state 0.
    if (m_daemon.state().value(QStringLiteral("isLoggedIn")).toBool())
        m_auth.signOut();
    else if (m_vpn.state() != 0)
        m_vpn.disconnect(true, true);
}

void TerminationService::onUninstall(const Request &request)
{
    // A refusal here is a protocol error, whereas onReset and onTerminate refuse inside a normal
    // reply.
    if (m_daemon.policy().rule(Uninstall).flow != 0 && !m_daemon.takeApproval(request.client, Uninstall)) {
        m_daemon.replyError(request, ErrorCode::PolicyRefused,
                            QStringLiteral("Uninstallation needs the code the policy asks for"));
        return;
    }
    simLog().info(QStringLiteral("Uninstallation accepted (nothing is removed by the stand-in)"));
    m_daemon.reply(request);
}

void TerminationService::onTerminate(const Request &request)
{
    if (m_daemon.policy().rule(Quit).flow != 0 && !m_daemon.takeApproval(request.client, Quit)) {
        simLog().info(QStringLiteral("Termination refused: the policy asks for a code first"));
        m_daemon.reply(request, {{QStringLiteral("accepted"), false}});
        return;
    }
    // The stand-in stays up for the next start; it only takes the tunnel down.
    m_daemon.reply(request, {{QStringLiteral("accepted"), true}});
    // Any state but 0 counts, so an attempt that is still connecting is cancelled too.
    if (m_vpn.state() != 0)
        m_vpn.disconnect(true, true);
}

} // namespace kestrovadsim
