/*
 * Performs one request and answer over a fresh local socket for each call, without blocking. The
 * connected signal leads to a check of the listener's user and then to the request; the reply, an
 * error, a disconnection or the timer leads to finish(), which reports the result once and
 * disposes of the socket. Calls share nothing but the id counter, so several may run at the same
 * time.
 */
#include "GuiServicesCaller.h"

#include "platform/codesign/PeerCredentials.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"
#include "SimLog.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

namespace kestrovadsim {

namespace wire = daemonlink::wire;

namespace {
constexpr int kAnswerTimeoutMs = 15000;
}

GuiServicesCaller::GuiServicesCaller(QObject *parent) : QObject(parent) {}

void GuiServicesCaller::openUrl(const QString &endpoint, uint expectedUid, const QUrl &url, Done onDone)
{
    // QLocalSocket would look for a relative name in the temporary directory, so such an endpoint
    // is refused before a socket exists.
    if (!QFileInfo(endpoint).isAbsolute()) {
        simLog().warning(
            QStringLiteral("GUI services: endpoint is not an absolute socket path; not calling it"));
        if (onDone)
            onDone(false, QStringLiteral("endpoint is not an absolute socket path"));
        return;
    }
    const qint64 id = m_nextId++;
    auto *socket = new QLocalSocket(this);
    // The decoder and the done flag are shared because lambdas are copied into the connections: a
    // partial frame has to survive between reads, and all ways of ending must see the same flag.
    auto decoder = std::make_shared<wire::FrameDecoder>();
    auto done = std::make_shared<bool>(false);
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);

    // The flag is set before disconnecting, as that can emit disconnected and re-enter finish().
    // Deletion is deferred because this runs inside the socket's own signals; the timer is its
    // child and goes with it.
    auto finish = [socket, done, onDone](bool ok, const QString &why) {
        if (*done)
            return;
        *done = true;
        if (ok)
            simLog().info(QStringLiteral("GUI services: the application opened the page"));
        else
            simLog().warning(QStringLiteral("GUI services: openURL failed: %1").arg(why));
        socket->disconnectFromServer();
        socket->deleteLater();
        if (onDone)
            onDone(ok, why);
    };

    connect(timer, &QTimer::timeout, socket, [finish] { finish(false, QStringLiteral("no answer")); });
    connect(socket, &QLocalSocket::errorOccurred, socket,
            [finish, socket] { finish(false, socket->errorString()); });
    connect(socket, &QLocalSocket::disconnected, socket,
            [finish] { finish(false, QStringLiteral("connection closed")); });
    connect(socket, &QLocalSocket::connected, socket, [socket, expectedUid, id, url, finish] {
        QString why;
        const auto peer = codesign::readPeerCredentials(socket->socketDescriptor(), &why);
        // The address is written only after the listener's uid matches, so another user's process
        // does not receive it.
        if (!peer || peer->uid != expectedUid) {
            finish(false, peer ? QStringLiteral("endpoint belongs to another user") : why);
            return;
        }
        socket->write(wire::encodeFrame(
            wire::makeRequest(id, QStringLiteral("openURL"), {{QStringLiteral("url"), url.toString()}})));
    });
    connect(socket, &QLocalSocket::readyRead, socket, [socket, decoder, id, finish] {
        decoder->append(socket->readAll());
        QJsonObject object;
        const auto status = decoder->next(&object);
        if (status == wire::FrameDecoder::Status::NeedMore)
            return;
        wire::Message message;
        QString why;
        if (status == wire::FrameDecoder::Status::Error || !wire::parseMessage(object, &message, &why) ||
            message.kind != wire::MessageKind::Reply || message.id != id) {
            finish(false, QStringLiteral("unexpected answer"));
            return;
        }
        finish(message.ok, message.ok ? QString() : message.errorMessage);
    });
    // Started before connecting, so one time limit covers both the connection and the answer. The
    // signals are connected earlier still, because a local socket can connect or fail within
    // connectToServer().
    timer->start(kAnswerTimeoutMs);
    socket->connectToServer(endpoint);
}

} // namespace kestrovadsim
