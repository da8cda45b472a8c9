/*
 * Lets a test steer the simulated daemon through ordinary requests: inspect clients and logs, push
 * state and events, bend replies, break connections and change the termination rules. Each handler
 * checks its parameters first and answers MalformedRequest before it changes anything. Handlers
 * that act on connections then ask targets() for the list, which sends its own error reply when it
 * fails. State and events go straight to the chosen clients, past the daemon's usual
 * pending-change path, so that single clients can be given their own view.
 */
#include "ControlService.h"

#include "ClientConnection.h"
#include "platform/daemonlink/wire/Message.h"
#include "ReplyControl.h"
#include "SimDaemon.h"
#include "TerminationPolicy.h"
#include "VpnSession.h"

#include <QJsonArray>
#include <QTimer>

namespace kestrovadsim {

namespace wire = daemonlink::wire;

ControlService::ControlService(SimDaemon &daemon, VpnSession &vpn, QObject *parent)
    : QObject(parent), m_daemon(daemon), m_vpn(vpn)
{
}

// The lambdas capture this, so the service has to live for as long as the daemon can dispatch
// requests to them. Reply kinds travel as int because the header does not include ReplyControl.
void ControlService::registerHandlers()
{
    m_daemon.addHandler(QStringLiteral("control.clients"), [this](const Request &r) { onClients(r); });
    m_daemon.addHandler(QStringLiteral("control.state"), [this](const Request &r) { onState(r); });
    m_daemon.addHandler(QStringLiteral("control.event"), [this](const Request &r) { onEvent(r); });
    m_daemon.addHandler(QStringLiteral("control.delayReply"),
                        [this](const Request &r) { onReplyRule(r, int(ReplyControl::Kind::Delay)); });
    m_daemon.addHandler(QStringLiteral("control.dropReply"),
                        [this](const Request &r) { onReplyRule(r, int(ReplyControl::Kind::Drop)); });
    m_daemon.addHandler(QStringLiteral("control.overrideReply"),
                        [this](const Request &r) { onReplyRule(r, int(ReplyControl::Kind::Override)); });
    m_daemon.addHandler(QStringLiteral("control.holdReply"),
                        [this](const Request &r) { onReplyRule(r, int(ReplyControl::Kind::Hold)); });
    m_daemon.addHandler(QStringLiteral("control.releaseReplies"), [this](const Request &r) {
        const QJsonValue method = r.params.value(QLatin1String("method"));
        // A missing method is accepted and passed on as an empty string, while an explicit null is
        // refused like any other value that is not a text.
        if (!(method.isUndefined() || method.isString())) {
            m_daemon.replyError(r, ErrorCode::MalformedRequest, QStringLiteral("method must be a text"));
            return;
        }
        const int released = m_daemon.releaseHeldReplies(method.toString());
        m_daemon.reply(r, {{QStringLiteral("released"), released}});
    });
    m_daemon.addHandler(QStringLiteral("control.close"), [this](const Request &r) { onClose(r); });
    m_daemon.addHandler(QStringLiteral("control.sendRaw"), [this](const Request &r) { onSendRaw(r); });
    m_daemon.addHandler(QStringLiteral("control.openURL"), [this](const Request &r) { onOpenUrl(r); });
    m_daemon.addHandler(QStringLiteral("control.requests"), [this](const Request &r) {
        const QJsonValue method = r.params.value(QLatin1String("method"));
        QJsonArray out;
        for (const QJsonValue &v : m_daemon.requestLog()) {
            // Without a text in "method" the filter is off and the whole request log is returned.
            if (!method.isString() || v.toObject().value(QLatin1String("method")) == method)
                out.append(v);
        }
        m_daemon.reply(r, {{QStringLiteral("requests"), out}});
    });
    m_daemon.addHandler(QStringLiteral("control.oversizedSnapshot"), [this](const Request &r) {
        // A missing or non-numeric size becomes -1 and is refused by the range check. The upper
        // bound, 4294967295, is the largest value an unsigned 32-bit field can hold.
        const qint64 bytes = qint64(r.params.value(QLatin1String("bytes")).toDouble(-1));
        if (bytes < 0 || bytes > qint64(0xffffffff)) {
            m_daemon.replyError(r, ErrorCode::MalformedRequest,
                                QStringLiteral("bytes must be a size a frame header holds"));
            return;
        }
        m_daemon.setOversizedSnapshot(bytes);
        m_daemon.reply(r);
    });
    m_daemon.addHandler(QStringLiteral("control.analytics"), [this](const Request &r) {
        m_daemon.reply(r, {{QStringLiteral("events"), m_daemon.analytics()}});
    });
    m_daemon.addHandler(QStringLiteral("control.reconnect"), [this](const Request &r) {
        // The interruption is optional: anything but an object starts the reconnect without an
        // error attached.
        const QJsonValue error = r.params.value(QLatin1String("interruption"));
        const bool started =
            m_vpn.reconnect(error.isObject() ? std::optional<QJsonObject>(error.toObject()) : std::nullopt);
        if (!started) {
            m_daemon.replyError(r, ErrorCode::InvalidState, QStringLiteral("not connected"));
            return;
        }
        m_daemon.reply(r);
    });
    m_daemon.addHandler(QStringLiteral("control.disconnect"), [this](const Request &r) {
        // The reply goes first, so the requester's answer is handed over before anything the
        // disconnect sets off. Both flags count as false when absent or not booleans.
        m_daemon.reply(r);
        m_vpn.disconnect(r.params.value(QLatin1String("intentional")).toBool(false),
                         r.params.value(QLatin1String("triggeredByUser")).toBool(false));
    });
    m_daemon.addHandler(QStringLiteral("control.termination"),
                        [this](const Request &r) { onTermination(r); });
}

// Resolves "clientId" into a list of connections. A number selects that one client, which may be
// the sender itself; an absent or null id selects everyone except the sender, which can leave the
// list empty and still succeed. When it returns false the error reply has already been sent, so
// the caller must return without replying again.
bool ControlService::targets(const Request &request, QList<ClientConnection *> *out)
{
    const QJsonValue id = request.params.value(QLatin1String("clientId"));
    out->clear();
    if (id.isDouble()) {
        ClientConnection *c = m_daemon.client(quint64(id.toInteger()));
        if (!c) {
            m_daemon.replyError(request, ErrorCode::InvalidState,
                                QStringLiteral("no client %1").arg(id.toInteger()));
            return false;
        }
        out->append(c);
        return true;
    }
    if (!id.isUndefined() && !id.isNull()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("clientId must be a number"));
        return false;
    }
    for (ClientConnection *c : m_daemon.clients()) {
        if (c != request.client)
            out->append(c);
    }
    return true;
}

void ControlService::onClients(const Request &request)
{
    QJsonArray list;
    for (ClientConnection *c : m_daemon.clients()) {
        // Serial and uid are cast because JSON values take signed 64-bit integers, not unsigned
        // ones. A client that gave no endpoint is reported with null rather than an empty text.
        list.append(QJsonObject{{QStringLiteral("clientId"), qint64(c->serial())},
                                {QStringLiteral("agentType"), c->agentType()},
                                {QStringLiteral("uid"), qint64(c->uid())},
                                {QStringLiteral("pid"), c->pid()},
                                {QStringLiteral("connectionTimeUpdates"), c->wantsConnectionTime()},
                                {QStringLiteral("guiServicesEndpoint"),
                                 c->guiServicesEndpoint().isEmpty() ? QJsonValue(QJsonValue::Null)
                                                                    : QJsonValue(c->guiServicesEndpoint())}});
    }
    m_daemon.reply(request,
                   {{QStringLiteral("clients"), list},
                    {QStringLiteral("self"), qint64(request.client ? request.client->serial() : 0)}});
}

void ControlService::onState(const Request &request)
{
    const QJsonValue changes = request.params.value(QLatin1String("changes"));
    QList<ClientConnection *> to;
    if (!changes.isObject()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("changes must be an object"));
        return;
    }
    if (!targets(request, &to))
        return;
    // Changes already pending are flushed before the merge. Otherwise takePending() would remove
    // them together with the new ones, and clients would not hear of them.
    m_daemon.flushState();
    m_daemon.state().merge(changes.toObject());
    m_daemon.state().takePending(); // sent below, to the targets only
    // The frame carries the requested changes as given, not a difference computed against the old
    // state. Clients outside the target list get no frame here, although the daemon's own state
    // now holds the new values.
    const QJsonObject frame = wire::makeStateChange(changes.toObject());
    for (ClientConnection *c : std::as_const(to)) {
        // Clients that have not finished their hello are skipped silently; the request still
        // succeeds.
        if (c->greeted())
            c->send(frame);
    }
    m_daemon.reply(request);
}

// Sends one event, optionally with a state change ahead of it. Null and missing are treated alike
// for "params" and "changes"; with no params the event carries an empty object.
void ControlService::onEvent(const Request &request)
{
    const QJsonValue delegate = request.params.value(QLatin1String("delegate"));
    const QJsonValue callback = request.params.value(QLatin1String("callback"));
    const QJsonValue params = request.params.value(QLatin1String("params"));
    const QJsonValue changes = request.params.value(QLatin1String("changes"));
    if (!delegate.isString() || !callback.isString() ||
        !(params.isObject() || params.isUndefined() || params.isNull()) ||
        !(changes.isObject() || changes.isUndefined() || changes.isNull())) {
        m_daemon.replyError(
            request, ErrorCode::MalformedRequest,
            QStringLiteral("delegate and callback must be texts, params and changes objects"));
        return;
    }
    QList<ClientConnection *> to;
    if (!targets(request, &to))
        return;
    m_daemon.flushState();
    // Stays empty when no changes were given, which the loop below takes as the sign to send the
    // event alone.
    QJsonObject stateFrame;
    if (changes.isObject()) {
        m_daemon.state().merge(changes.toObject());
        m_daemon.state().takePending();
        stateFrame = wire::makeStateChange(changes.toObject());
    }
    const QJsonObject eventFrame =
        wire::makeEvent(delegate.toString(), callback.toString(), params.toObject());
    for (ClientConnection *c : std::as_const(to)) {
        if (!c->greeted())
            continue;
        // State goes out before the event, so a client that reads its state while handling the
        // event already sees the new values.
        if (!stateFrame.isEmpty())
            c->send(stateFrame);
        c->send(eventFrame);
    }
    m_daemon.reply(request);
}

void ControlService::onReplyRule(const Request &request, int kind)
{
    const QJsonValue method = request.params.value(QLatin1String("method"));
    const QJsonValue count = request.params.value(QLatin1String("count"));
    const QJsonValue delay = request.params.value(QLatin1String("delayMs"));
    ReplyControl::Rule rule;
    rule.kind = ReplyControl::Kind(kind);
    // Requests starting with "control." cannot be given a rule. A test could otherwise hold or
    // drop the replies of the very requests it needs to undo the rule. The delay is compulsory for
    // the Delay kind only.
    if (!method.isString() || method.toString().isEmpty() ||
        method.toString().startsWith(QLatin1String("control.")) ||
        !(count.isUndefined() || (count.isDouble() && count.toInt() >= 0)) ||
        (rule.kind == ReplyControl::Kind::Delay && (!delay.isDouble() || delay.toInt() < 0))) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("method must name a request; count >= 0; delayMs >= 0"));
        return;
    }
    rule.method = method.toString();
    // A rule without "count" applies with a remaining count of 1. For example, {"method": "x",
    // "delayMs": 200} on control.delayReply gives remaining 1 and delayMs 200.
    rule.remaining = count.toInt(1);
    rule.delayMs = delay.toInt(0);
    // An "error" object takes precedence over "result". If neither is an object, the override is a
    // successful reply with an empty result.
    if (rule.kind == ReplyControl::Kind::Override) {
        const QJsonValue error = request.params.value(QLatin1String("error"));
        rule.isError = error.isObject();
        rule.result =
            rule.isError ? error.toObject() : request.params.value(QLatin1String("result")).toObject();
    }
    m_daemon.replyControl().add(rule);
    m_daemon.reply(request);
}

void ControlService::onClose(const Request &request)
{
    QList<ClientConnection *> to;
    if (!targets(request, &to))
        return;
    // Replying comes first because "clientId" may name the sender, and a connection that is
    // closing discards whatever is sent to it.
    m_daemon.reply(request);
    for (ClientConnection *c : std::as_const(to))
        c->close();
}

void ControlService::onSendRaw(const Request &request)
{
    const QJsonValue base64 = request.params.value(QLatin1String("base64"));
    if (!base64.isString()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest, QStringLiteral("base64 must be a text"));
        return;
    }
    // Strict decoding refuses the whole text at the first bad character. The lenient default would
    // skip it, and the test would send bytes other than the ones it meant.
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest, QStringLiteral("base64 does not decode"));
        return;
    }
    QList<ClientConnection *> to;
    if (!targets(request, &to))
        return;
    // The sender can be its own target. Its reply has to precede the raw bytes, since a broken
    // frame would make what follows it in the stream unreadable. Unlike state and events, raw
    // bytes also go to clients that have not greeted.
    m_daemon.reply(request);
    for (ClientConnection *c : std::as_const(to))
        c->sendRaw(*decoded);
}

void ControlService::onOpenUrl(const Request &request)
{
    const QUrl url(request.params.value(QLatin1String("url")).toString());
    // A relative address such as "page.html" is refused, as there is no base to resolve it
    // against.
    if (!url.isValid() || url.isRelative()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("url must be an absolute URL"));
        return;
    }
    QList<ClientConnection *> to;
    if (!targets(request, &to))
        return;
    // The first listed connection with a GUI endpoint is used, so one page is opened even when
    // several clients could do it. With no such client the pointer stays null and is passed on as
    // it is.
    ClientConnection *target = nullptr;
    for (ClientConnection *c : std::as_const(to)) {
        if (!c->guiServicesEndpoint().isEmpty()) {
            target = c;
            break;
        }
    }
    // The reply is sent from the callback, once the outcome is known. The request is captured by
    // value because the reference may be gone by then. A page that fails to open still gets a
    // successful reply, with "opened" false and the reason in "error".
    m_daemon.openUrlOn(target, url, [this, request](bool opened, const QString &error) {
        QJsonObject result{{QStringLiteral("opened"), opened}};
        if (!opened)
            result.insert(QStringLiteral("error"), error);
        m_daemon.reply(request, result);
    });
}

void ControlService::onTermination(const Request &request)
{
    const QJsonValue action = request.params.value(QLatin1String("action"));
    const QJsonValue flow = request.params.value(QLatin1String("flow"));
    // The type is tested before the value: toInt() on a text or a missing value gives 0, which
    // would pass as a valid flow.
    if (!action.isDouble() || !TerminationPolicy::validAction(action.toInt()) || !flow.isDouble() ||
        flow.toInt() < 0 || flow.toInt() > 2) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("action 0 to 2 and flow 0 to 2 are needed"));
        return;
    }
    TerminationPolicy::Rule rule;
    rule.flow = flow.toInt();
    rule.confirmationCode = request.params.value(QLatin1String("confirmationCode")).toString();
    rule.adminCode = request.params.value(QLatin1String("adminCode")).toString();
    // Limits are clamped instead of refused: freeAttempts -5 becomes 1 and lockoutSeconds -5
    // becomes 0. Missing values give 3 attempts and 30 seconds, and missing codes become empty
    // strings.
    rule.freeAttempts = qMax(1, request.params.value(QLatin1String("freeAttempts")).toInt(3));
    rule.lockoutSeconds = qMax(0, request.params.value(QLatin1String("lockoutSeconds")).toInt(30));
    m_daemon.policy().setRule(action.toInt(), rule);
    m_daemon.reply(request);
}

} // namespace kestrovadsim
