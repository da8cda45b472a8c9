#include "SimDaemon.h"

#include "AuthService.h"
#include "ClientConnection.h"
#include "ControlService.h"
#include "GuiServicesCaller.h"
#include "LocalWebServer.h"
#include "MaintenanceService.h"
#include "platform/daemonlink/types/ZQAppConfig.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"
#include "SettingsService.h"
#include "SetupService.h"
#include "SimLog.h"
#include "StateDefaults.h"
#include "StateFlood.h"
#include "TerminationService.h"
#include "VpnSession.h"
#include "WifiService.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QtEndian>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrovadsim {

namespace wire = daemonlink::wire;

namespace {
// Two minutes, counted from the moment grantApproval() is called.
constexpr qint64 kApprovalLifetimeMs = 120 * 1000;

// Leaves only a stale socket out of the way; refuses anything else at the path.
bool prepareSocketPath(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.isAbsolute()) {
        *error = QStringLiteral("the socket path must be absolute: %1").arg(path);
        return false;
    }
    const QString dir = info.absolutePath();
    if (!QFileInfo::exists(dir)) {
        // A folder we create ourselves is private; an existing one is left as it is.
        if (!QDir().mkpath(dir) || ::chmod(QFile::encodeName(dir).constData(), 0700) != 0) {
            *error = QStringLiteral("cannot create %1").arg(dir);
            return false;
        }
    }
    struct stat st
    {
    };
    // lstat() looks at the path itself and does not follow a link, so a symbolic link is refused
    // below even if it leads to a socket. A failed call is taken to mean that nothing is there.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return true;
    if (!S_ISSOCK(st.st_mode)) {
        *error = QStringLiteral("%1 exists and is not a socket").arg(path);
        return false;
    }
    // A socket file can outlive its process, so the file alone does not show whether a daemon is
    // running. A connection within 200 ms means that one is; otherwise the file is taken as a
    // leftover.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(200)) {
        *error = QStringLiteral("a daemon already listens on %1").arg(path);
        return false;
    }
    // Binding to a path that still exists fails, so the leftover has to go before listen().
    if (::unlink(QFile::encodeName(path).constData()) != 0) {
        *error = QStringLiteral("cannot remove the stale socket %1").arg(path);
        return false;
    }
    return true;
}
} // namespace

SimDaemon::SimDaemon(const Scenario &scenario, const Options &options, QObject *parent)
    : QObject(parent), m_scenario(scenario), m_options(options), m_web(std::make_unique<LocalWebServer>()),
      m_guiServices(std::make_unique<GuiServicesCaller>())
{
    // A first state, so that the services are built on a filled store. seedState() replaces it in
    // start(), once the package address is known.
    m_state.reset(stateWithDefaults(scenario.state));
    m_policy.load(scenario.termination);
    // The services take references to each other, so the order matters: the VPN session comes
    // before sign-in, and both come before termination.
    m_vpn = std::make_unique<VpnSession>(*this);
    m_auth = std::make_unique<AuthService>(*this, *m_vpn);
    m_settings = std::make_unique<SettingsService>(*this);
    m_termination = std::make_unique<TerminationService>(*this, *m_auth, *m_vpn);
    m_maintenance = std::make_unique<MaintenanceService>(*this, *m_vpn);
    m_setup = std::make_unique<SetupService>(*this);
    m_controlService = std::make_unique<ControlService>(*this, *m_vpn);
    m_vpn->registerHandlers();
    m_auth->registerHandlers();
    m_settings->registerHandlers();
    m_termination->registerHandlers();
    m_maintenance->registerHandlers();
    m_setup->registerHandlers();
    m_controlService->registerHandlers();
    m_wifi = std::make_unique<WifiService>(*this);
    m_wifi->registerHandlers();
    m_flood = std::make_unique<StateFlood>(*this);
    m_flood->registerHandlers();
    connect(&m_server, &QLocalServer::newConnection, this, &SimDaemon::onNewConnection);
}

SimDaemon::~SimDaemon()
{
    if (m_server.isListening()) {
        // The path is read first because the server forgets its name when it is closed.
        const QString path = m_server.fullServerName();
        m_server.close();
        ::unlink(QFile::encodeName(path).constData());
    }
}

bool SimDaemon::start(QString *error)
{
    // The web server comes first because seedState() needs its address for the download link. The
    // state in turn is ready before the socket opens, so the first client already gets the
    // complete snapshot.
    if (!m_web->start(m_scenario.webPort)) {
        *error = QStringLiteral("cannot start the web server on 127.0.0.1");
        return false;
    }
    seedState();
    if (!prepareSocketPath(m_options.socketPath, error))
        return false;
    // The mask applies while the socket file is created: 0777 without 0177 leaves 0600, so there
    // is no moment when other users could connect. The mask belongs to the whole process and is
    // therefore put back at once.
    const mode_t old = ::umask(0177);
    const bool listening = m_server.listen(m_options.socketPath);
    ::umask(old);
    if (!listening) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(m_options.socketPath, m_server.errorString());
        return false;
    }
    ::chmod(QFile::encodeName(m_options.socketPath).constData(), 0600);
    simLog().info(QStringLiteral("Listening on %1%2")
                      .arg(m_options.socketPath,
                           m_options.control ? QStringLiteral(" (control requests enabled)") : QString()));
    return true;
}

// Writes the same bytes the web server would serve to a file under "offer/" and returns its path.
// An empty string means failure, and seedState() then keeps the http link.
QString SimDaemon::writeOfferedPackage()
{
    if (!m_packageDir.isValid())
        return {};
    const QString path = m_packageDir.filePath(QStringLiteral("offer/") + m_scenario.packageName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    constexpr qint64 chunk = 1 << 20;
    // Written in blocks of 1 MiB so that a large package is never held in memory whole. For 2.5
    // MiB the blocks are 1, 1 and 0.5 MiB, the last one cut by qMin. A size of zero leaves an
    // empty file and still counts as success.
    for (qint64 at = 0; at < m_web->packageSize(); at += chunk) {
        const QByteArray bytes = LocalWebServer::packageBytes(at, qMin(chunk, m_web->packageSize() - at));
        if (file.write(bytes) != bytes.size())
            return {};
    }
    // Flushing here brings out a late write error before the path is offered to a client.
    return file.flush() ? path : QString();
}

void SimDaemon::seedState()
{
    // Must come before the address, size and checksum are read from the web server, since all
    // three describe this package.
    m_web->setPackage(m_scenario.packageName, m_scenario.packageSize);
    // The offer points at the package this daemon serves, over http or as a local file.
    QString link = m_web->packageUrl().toString();
    // The file is written only if there is an update to offer; without a version the link is not
    // used at all.
    if (m_scenario.packageOffer == Scenario::PackageOffer::file && !m_scenario.updateVersion.isEmpty()) {
        const QString path = writeOfferedPackage();
        if (path.isEmpty())
            simLog().warning(QStringLiteral("Cannot write the update package; offering it over http"));
        else
            link = QUrl::fromLocalFile(path).toString();
    }
    // A folder apart from "offer/", so that a client copying the package into place does not write
    // over its own source.
    const QString destination =
        m_packageDir.isValid() ? m_packageDir.filePath(QStringLiteral("installed/") + m_scenario.packageName)
                               : QString();
    auto patch = [this, link, destination](QJsonObject &state) {
        // A state without appConfig stays without one, so signedInState does not gain a property
        // the scenario left out.
        if (!state.contains(QLatin1String("appConfig")))
            return;
        QJsonObject config = state.value(QLatin1String("appConfig")).toObject();
        // Where the client puts the package for the daemon to install, unless the scenario says.
        if (config.value(QLatin1String("updateDestination")).toString().isEmpty() && !destination.isEmpty())
            config.insert(QStringLiteral("updateDestination"), destination);
        // Version, link, size and checksum go in together, replacing what the scenario gave,
        // because they must all describe the one package served here.
        if (!m_scenario.updateVersion.isEmpty()) {
            config.insert(QStringLiteral("latestAppVersion"), m_scenario.updateVersion);
            config.insert(QStringLiteral("downloadLink"), link);
            // The client checks what it downloaded against these.
            config.insert(QStringLiteral("packageSize"), m_web->packageSize());
            config.insert(QStringLiteral("packageSha256"), m_web->packageSha256());
        }
        state.insert(QStringLiteral("appConfig"), config);
    };
    // The stored scenario is patched as well as the live state, because a session brings the
    // properties of signedInState and its appConfig has to carry the same offer.
    patch(m_scenario.state);
    patch(m_scenario.signedInState);
    QJsonObject state = stateWithDefaults(m_scenario.state);
    // Patched once more, since the defaults may have added an appConfig that the scenario did not
    // have.
    patch(state);
    m_state.reset(state);
    QJsonArray flags = m_state.value(QStringLiteral("featureFlags")).toArray();
    // The test for 1 avoids a duplicate when the scenario already lists the flag.
    if (m_scenario.localLogsCollection && !flags.contains(1))
        flags.append(1);
    m_state.set(QStringLiteral("featureFlags"), flags);
    // Derives the three flags from the settings just as SettingsService::publish() does, so they
    // agree before the first change.
    const ZQSettings settings = ZQSettings::fromJson(m_state.value(QStringLiteral("settings")).toObject());
    m_state.set(QStringLiteral("enableAlwaysON"), settings.alwaysOn.value);
    m_state.set(QStringLiteral("enableKillSwitch"), settings.killSwitch.value);
    m_state.set(QStringLiteral("enableWiFiSecurity"), settings.automaticWifiSecurity.value);
    // A scenario that starts signed in gets the session of the first account; with no accounts
    // nothing is restored.
    if (m_state.value(QStringLiteral("isLoggedIn")).toBool() && !m_scenario.accounts.isEmpty())
        m_auth->restoreSession(m_scenario.accounts.first());
    // The result is dropped on purpose: nobody is connected yet, and each later client gets these
    // values in its snapshot.
    m_state.takePending();
}

void SimDaemon::addHandler(const QString &method, Handler handler)
{
    // A second registration under the same name replaces the first, so method names must be unique
    // across the services.
    m_handlers.insert(method, std::move(handler));
}

void SimDaemon::onNewConnection()
{
    // Several connections may be waiting, so the queue is emptied until it returns null.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        // The serial is used up even if the client is refused below. Approvals and the request log
        // identify clients by it.
        auto *client = new ClientConnection(socket, m_nextSerial++, this);
        QString why;
        // The user id must be known before it is compared below. A client refused here is never
        // listed and its signals are not connected, so none of its messages are handled.
        if (!client->readPeer(&why)) {
            simLog().warning(QStringLiteral("Refusing a client without peer credentials: %1").arg(why));
            client->deleteLater();
            continue;
        }
        // The socket is private to our user; anything else is refused as well.
        if (client->uid() != ::getuid() && client->uid() != 0) {
            simLog().warning(QStringLiteral("Refusing %1: foreign user").arg(client->label()));
            client->deleteLater();
            continue;
        }
        connect(client, &ClientConnection::messageReceived, this, &SimDaemon::onMessage);
        // Queued: a connection may close while the client list is being walked.
        connect(client, &ClientConnection::closed, this, &SimDaemon::onClosed, Qt::QueuedConnection);
        m_clients.append(client);
        simLog().info(QStringLiteral("Accepted %1").arg(client->label()));
    }
}

void SimDaemon::onClosed(ClientConnection *client)
{
    // Makes a repeated closed signal harmless: only the first one finds the client in the list.
    if (!m_clients.removeOne(client))
        return;
    simLog().info(QStringLiteral("Closed %1").arg(client->label()));
    m_approvals.remove(client->serial());
    // Sent before deleteLater(), so that receivers can still use the pointer while they drop what
    // they keep for this client.
    Q_EMIT clientClosed(client);
    client->deleteLater();
}

// Takes one decoded message from a client. A malformed request gets an error reply and the
// connection stays open, while other malformed messages, unexpected kinds and a wrong or repeated
// hello close it.
void SimDaemon::onMessage(ClientConnection *client, const QJsonObject &object)
{
    wire::Message message;
    QString error;
    const bool parsed = wire::parseMessage(object, &message, &error);
    if (!parsed) {
        // A request of the wrong shape is answered; its id is 0 when it could not be read.
        if (message.kind == wire::MessageKind::Request) {
            simLog().warning(QStringLiteral("%1: malformed request %2: %3")
                                 .arg(client->label())
                                 .arg(message.id)
                                 .arg(error));
            client->send(wire::makeErrorReply(message.id, ErrorCode::MalformedRequest, error));
            return;
        }
        simLog().warning(QStringLiteral("%1: malformed message (%2); closing").arg(client->label(), error));
        client->close();
        return;
    }
    switch (message.kind) {
    case wire::MessageKind::Hello:
        if (client->greeted()) {
            simLog().warning(QStringLiteral("%1: second hello; closing").arg(client->label()));
            client->close();
            return;
        }
        if (message.protocol != wire::kProtocolVersion) {
            simLog().warning(QStringLiteral("%1: protocol %2 is not spoken here; closing")
                                 .arg(client->label())
                                 .arg(message.protocol));
            client->close();
            return;
        }
        // Must come before setGreeted(). Pending changes then go only to clients that were already
        // greeted, and the new one gets them once, inside its snapshot.
        flushState();
        client->setGreeted(message.agentType);
        client->setWantsConnectionTime(message.connectionTimeUpdates);
        simLog().info(
            QStringLiteral("Hello from %1%2")
                .arg(client->label(), message.isReconnect ? QStringLiteral(" (reconnect)") : QString()));
        if (m_oversizedSnapshot > 0) {
            // The header and the snapshot's own bytes: a client refuses the frame from its header.
            const QByteArray payload =
                QJsonDocument(wire::makeSnapshot(m_state.all())).toJson(QJsonDocument::Compact);
            // The frame is built for the bytes really present, and the next line overwrites its
            // length. If 100 bytes are announced and the snapshot has 40, the header says 100 and
            // 40 follow.
            QByteArray frame = wire::encodeRawFrame(payload.left(m_oversizedSnapshot));
            qToBigEndian<quint32>(quint32(m_oversizedSnapshot), frame.data());
            simLog().info(QStringLiteral("%1: snapshot of %2 bytes announced")
                              .arg(client->label())
                              .arg(m_oversizedSnapshot));
            client->sendRaw(frame);
            return;
        }
        // Encoded once per state: a large location list costs one encoding for many clients.
        if (m_snapshotRevision != m_state.revision() || m_snapshotFrame.isEmpty()) {
            // The cached frame is reused while the revision stays the same. The test for an empty
            // frame covers the first client, when nothing has been encoded yet.
            m_snapshotFrame = wire::encodeFrame(wire::makeSnapshot(m_state.all()));
            m_snapshotRevision = m_state.revision();
        }
        client->sendFrame(m_snapshotFrame);
        return;
    case wire::MessageKind::Request: {
        Request request{client, message.id, message.method, message.params};
        // A request before hello is refused, but the connection stays open, so the client can
        // still greet and try again.
        if (!client->greeted()) {
            replyError(request, ErrorCode::InvalidState, QStringLiteral("hello first"));
            return;
        }
        dispatch(request);
        // Handlers may change the state after they have replied; this sends such changes without
        // waiting for the next message.
        flushState();
        return;
    }
    default:
        simLog().warning(QStringLiteral("%1: unexpected message kind \"%2\"; closing")
                             .arg(client->label(), message.kindName));
        client->close();
        return;
    }
}

// Carries a request through the control gate, the log, a possible override and then its handler.
// Control requests skip the log and the overrides, so a test does not trip over the rules it sets.
void SimDaemon::dispatch(const Request &request)
{
    const bool isControl = request.method.startsWith(QLatin1String("control."));
    if (isControl && !m_options.control) {
        simLog().warning(QStringLiteral("%1: control request %2 refused (no --control)")
                             .arg(request.client ? request.client->label() : QString(), request.method));
        replyError(request, ErrorCode::ControlDisabled, QStringLiteral("control requests are disabled"));
        return;
    }
    if (!isControl) {
        if (m_options.control) // kept only for tests; never written anywhere
            m_requestLog.append(QJsonObject{
                {QStringLiteral("clientId"), qint64(request.client ? request.client->serial() : 0)},
                {QStringLiteral("method"), request.method},
                {QStringLiteral("params"), request.params}});
        // An override answers in place of the handler, which does not run, so the request has none
        // of its usual effects. It is looked up before the handler, so even an unknown method can
        // be given an answer. An error rule without a code is sent as InternalError.
        if (const auto rule = m_replyControl.take(ReplyControl::Kind::Override, request.method)) {
            if (rule->isError)
                replyError(request, rule->result.value(QLatin1String("code")).toInt(ErrorCode::InternalError),
                           rule->result.value(QLatin1String("message")).toString());
            else
                reply(request, rule->result);
            return;
        }
    }
    const auto it = m_handlers.constFind(request.method);
    if (it == m_handlers.constEnd()) {
        replyError(request, ErrorCode::UnknownMethod,
                   QStringLiteral("unknown method %1").arg(request.method));
        return;
    }
    simLog().debug(QStringLiteral("Request %1 %2").arg(request.id).arg(request.method));
    it.value()(request);
}

void SimDaemon::reply(const Request &request, const QJsonObject &result)
{
    send(request, wire::makeReply(request.id, result));
}

void SimDaemon::replyError(const Request &request, int code, const QString &message)
{
    simLog().info(QStringLiteral("Request %1 %2 refused: %3").arg(request.id).arg(request.method, message));
    send(request, wire::makeErrorReply(request.id, code, message));
}

void SimDaemon::send(const Request &request, const QJsonObject &message)
{
    // State goes out before the reply, so a client never reads an answer whose state changes are
    // still waiting. This happens even if the reply itself is then held, dropped or delayed.
    flushState();
    const bool isControl = request.method.startsWith(QLatin1String("control."));
    if (!isControl) {
        // The rules are tried in the order hold, drop, delay, and the first match ends the method.
        // A held reply therefore leaves a drop rule for the same method untouched.
        if (m_replyControl.take(ReplyControl::Kind::Hold, request.method)) {
            simLog().info(
                QStringLiteral("Reply to %1 %2 held on request").arg(request.id).arg(request.method));
            m_heldReplies.append({request.client, request.method, message});
            return;
        }
        if (m_replyControl.take(ReplyControl::Kind::Drop, request.method)) {
            simLog().info(
                QStringLiteral("Reply to %1 %2 dropped on request").arg(request.id).arg(request.method));
            return;
        }
        if (const auto rule = m_replyControl.take(ReplyControl::Kind::Delay, request.method)) {
            // The client may disconnect before the timer fires. The guarded pointer is null once
            // the connection is deleted, and the reply is then given up.
            QPointer<ClientConnection> client = request.client;
            QTimer::singleShot(rule->delayMs, this, [client, message] {
                if (client)
                    client->send(message);
            });
            return;
        }
    }
    if (request.client)
        request.client->send(message);
}

// Sends the held replies for one method, or all of them if the name is empty, in the order they
// were held. They go straight to the client and not through send(), so they cannot be held a
// second time.
int SimDaemon::releaseHeldReplies(const QString &method)
{
    int sent = 0;
    for (qsizetype i = 0; i < m_heldReplies.size();) {
        if (!method.isEmpty() && m_heldReplies.at(i).method != method) {
            ++i;
            continue;
        }
        // Taking an entry moves the next one to the same index, so i stays put. With A, B, A held
        // and A released, index 0 is taken, B is skipped and the second A is found at index 1. An
        // entry whose client is gone is removed but not counted.
        const HeldReply held = m_heldReplies.takeAt(i);
        if (held.client) {
            held.client->send(held.message);
            ++sent;
        }
    }
    return sent;
}

void SimDaemon::flushState()
{
    if (!m_state.hasPending())
        return;
    // Taking the changes clears them even if nobody is greeted; later clients get the values in
    // their snapshot. The frame is encoded once and shared by all receivers.
    const QByteArray frame = wire::encodeFrame(wire::makeStateChange(m_state.takePending()));
    for (ClientConnection *client : std::as_const(m_clients)) {
        if (client->greeted())
            client->sendFrame(frame);
    }
}

void SimDaemon::emitEvent(const QString &delegate, const QString &callback, const QJsonObject &params,
                          ClientConnection *only)
{
    // The state goes first, and to all greeted clients even when the event is meant for one, so
    // that a receiver finds the values the event speaks of.
    flushState();
    const QByteArray frame = wire::encodeFrame(wire::makeEvent(delegate, callback, params));
    simLog().debug(QStringLiteral("Event %1.%2").arg(delegate, callback));
    for (ClientConnection *client : std::as_const(m_clients)) {
        if (client->greeted() && (!only || client == only))
            client->sendFrame(frame);
    }
}

void SimDaemon::openUrlFor(ClientConnection *requester, const QUrl &url)
{
    // The requester's own endpoint is preferred. Without one, the loop takes an endpoint from any
    // client, and since it does not stop early, the last one in the list wins.
    QString endpoint = requester ? requester->guiServicesEndpoint() : QString();
    uint uid = requester ? requester->uid() : ::getuid();
    if (endpoint.isEmpty()) {
        for (ClientConnection *client : std::as_const(m_clients)) {
            if (!client->guiServicesEndpoint().isEmpty()) {
                endpoint = client->guiServicesEndpoint();
                // The user id changes together with the endpoint, because both are passed on and
                // must belong to the same client.
                uid = client->uid();
            }
        }
    }
    if (endpoint.isEmpty()) {
        simLog().info(QStringLiteral("No GUI-services endpoint registered; open this page to sign in: %1")
                          .arg(url.toString()));
        return;
    }
    m_guiServices->openUrl(endpoint, uid, url);
}

void SimDaemon::openUrlOn(ClientConnection *client, const QUrl &url,
                          std::function<void(bool, const QString &)> done)
{
    // Unlike openUrlFor(), this does not fall back to another client. With no endpoint, done is
    // called with false before this method returns, so callers must be ready for that.
    if (!client || client->guiServicesEndpoint().isEmpty()) {
        done(false, QStringLiteral("no GUI-services endpoint registered"));
        return;
    }
    m_guiServices->openUrl(client->guiServicesEndpoint(), client->uid(), url, std::move(done));
}

// Returns null for a serial that is unknown or whose client has been removed from the list.
ClientConnection *SimDaemon::client(quint64 serial) const
{
    for (ClientConnection *c : m_clients) {
        if (c->serial() == serial)
            return c;
    }
    return nullptr;
}

void SimDaemon::recordAnalytics(const QJsonObject &event)
{
    m_analytics.append(event);
}

void SimDaemon::grantApproval(ClientConnection *client, int action)
{
    // Stores the time at which the approval ends, not when it began. One granted at 10,000 ms ends
    // at 130,000 ms. Granting the same action again replaces the old time and so renews it, and a
    // null client is ignored.
    if (client)
        m_approvals[client->serial()].insert(action,
                                             QDateTime::currentMSecsSinceEpoch() + kApprovalLifetimeMs);
}

bool SimDaemon::takeApproval(ClientConnection *client, int action)
{
    if (!client)
        return false;
    auto it = m_approvals.find(client->serial());
    if (it == m_approvals.end())
        return false;
    // take() removes the entry, so an approval works once, and an expired one is cleared away as
    // well. An action that was never granted gives 0, which lies in the past and so counts as not
    // approved.
    const qint64 until = it->take(action);
    return until > QDateTime::currentMSecsSinceEpoch();
}

} // namespace kestrovadsim
