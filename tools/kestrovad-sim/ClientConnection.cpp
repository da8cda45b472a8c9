/*
 * Wraps one connected local socket and turns its byte stream into JSON messages and back. Incoming
 * bytes pass through the frame decoder and leave as messageReceived signals; outgoing messages are
 * encoded and written unless the connection is closing. The m_closing flag ties both paths
 * together: once it is set, nothing more is written or delivered, and closed is emitted a single
 * time whichever side ends the connection.
 */
#include "ClientConnection.h"

#include "platform/codesign/PeerCredentials.h"
#include "SimLog.h"

#include <QLocalSocket>

namespace kestrovadsim {

ClientConnection::ClientConnection(QLocalSocket *socket, quint64 serial, QObject *parent)
    : QObject(parent), m_socket(socket), m_serial(serial)
{
    // Ownership moves here, so the socket is destroyed with this object.
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &ClientConnection::onReadyRead);
    connect(m_socket, &QLocalSocket::disconnected, this, [this] {
        if (!m_closing) {
            m_closing = true;
            Q_EMIT closed(this);
        }
    });
}

ClientConnection::~ClientConnection() = default;

// Until this succeeds, uid() returns its initial 0, which is also root's number, so the result has
// to be checked first.
bool ClientConnection::readPeer(QString *error)
{
    const auto peer = codesign::readPeerCredentials(m_socket->socketDescriptor(), error);
    if (!peer)
        return false;
    m_uid = peer->uid;
    m_pid = peer->pid;
    return true;
}

QString ClientConnection::label() const
{
    return QStringLiteral("client #%1 (pid %2, uid %3%4)")
        .arg(m_serial)
        .arg(m_pid)
        .arg(m_uid)
        .arg(m_agentType == 0   ? QStringLiteral(", GUI")
             : m_agentType == 1 ? QStringLiteral(", CLI")
                                : QString());
}

void ClientConnection::setGreeted(int agentType)
{
    m_greeted = true;
    m_agentType = agentType;
}

void ClientConnection::send(const QJsonObject &message)
{
    if (m_closing)
        return;
    const QByteArray frame = daemonlink::wire::encodeFrame(message);
    if (frame.isEmpty()) {
        simLog().error(QStringLiteral("%1: message too large to send, closing").arg(label()));
        close();
        return;
    }
    m_socket->write(frame);
}

void ClientConnection::sendFrame(const QByteArray &frame)
{
    if (m_closing)
        return;
    if (frame.isEmpty()) {
        simLog().error(QStringLiteral("%1: message too large to send, closing").arg(label()));
        close();
        return;
    }
    m_socket->write(frame);
}

void ClientConnection::sendRaw(const QByteArray &bytes)
{
    if (!m_closing)
        m_socket->write(bytes);
}

void ClientConnection::close()
{
    if (m_closing)
        return;
    // Set before disconnecting, because the socket may emit disconnected at once and its handler
    // would then emit closed as well.
    m_closing = true;
    m_socket->disconnectFromServer();
    Q_EMIT closed(this);
}

bool ClientConnection::isOpen() const
{
    return !m_closing && m_socket->state() == QLocalSocket::ConnectedState;
}

void ClientConnection::onReadyRead()
{
    m_decoder.append(m_socket->readAll());
    // One read can hold several frames or part of one. A slot may call close() while handling a
    // message, so the flag is tested again before each frame. A slot must not delete this object
    // directly, as the loop still uses it.
    while (!m_closing) {
        QJsonObject message;
        const auto status = m_decoder.next(&message);
        if (status == daemonlink::wire::FrameDecoder::Status::NeedMore)
            return;
        if (status == daemonlink::wire::FrameDecoder::Status::Error) {
            simLog().warning(
                QStringLiteral("%1: %2; closing the connection").arg(label(), m_decoder.errorString()));
            close();
            return;
        }
        Q_EMIT messageReceived(this, message);
    }
}

} // namespace kestrovadsim
