/*
 * Plays the daemon's end of the link on a real local socket. Each accepted socket gets a numbered
 * record with its own decoder; decoded hellos are noted and answered with the current state, and
 * requests are noted and answered through the configured functions. What the test sends itself
 * goes out through one filter that picks greeted connections. Sockets are served by the event loop
 * of the test's thread, so nothing is read or answered while the test blocks.
 */
#include "FakeDaemon.h"

#include "platform/daemonlink/wire/Message.h"

#include <QLocalSocket>

using namespace daemonlink;

FakeDaemon::FakeDaemon(const QString &socketPath) : m_path(socketPath)
{
    QObject::connect(&m_server, &QLocalServer::newConnection, this, [this]() { onNewConnection(); });
}

FakeDaemon::~FakeDaemon()
{
    close();
}

bool FakeDaemon::listen()
{
    // A socket file left at this path would make listen fail with an address-in-use error.
    QLocalServer::removeServer(m_path);
    return m_server.listen(m_path);
}

void FakeDaemon::close()
{
    m_server.close();
    dropConnections();
}

void FakeDaemon::dropConnections()
{
    for (auto &connection : m_connections) {
        if (connection->socket) {
            // abort closes at once and discards unsent bytes; the socket object goes later through
            // the event loop, while its record is freed below.
            connection->socket->abort();
            connection->socket->deleteLater();
        }
    }
    m_connections.clear();
}

void FakeDaemon::onNewConnection()
{
    // One signal can stand for several waiting sockets, so the queue is emptied.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        connection->number = m_nextConnection++;
        connection->socket = socket;
        // The record is on the heap, so this pointer stays valid when the vector grows.
        Connection *raw = connection.get();
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, raw]() { onReadyRead(raw); });
        m_connections.push_back(std::move(connection));
    }
}

void FakeDaemon::onReadyRead(Connection *connection)
{
    if (!connection->socket)
        return;
    connection->decoder.append(connection->socket->readAll());
    QJsonObject object;
    // One read may hold several frames or part of one; the decoder keeps the rest for the next
    // read.
    while (connection->decoder.next(&object) == wire::FrameDecoder::Status::Frame)
        handle(connection, object);
}

void FakeDaemon::handle(Connection *connection, const QJsonObject &object)
{
    wire::Message message;
    QString error;
    if (!wire::parseMessage(object, &message, &error))
        return;
    if (message.kind == wire::MessageKind::Hello) {
        m_hellos.append({connection->number, message.agentType, message.isReconnect});
        connection->greeted = true;
        if (m_sendsSnapshot)
            write(connection, wire::makeSnapshot(m_state));
        return;
    }
    if (message.kind != wire::MessageKind::Request)
        return;
    const Request request{connection->number, message.id, message.method, message.params};
    // Recorded before answering, so unanswered requests can be inspected too.
    m_requests.append(request);
    const auto found = m_answers.find(message.method);
    const Answer &answer = found != m_answers.end() ? found->second : m_defaultAnswer;
    // No function at all means an empty result; a function that returns nothing means silence.
    if (!answer) {
        write(connection, wire::makeReply(message.id));
        return;
    }
    if (const auto result = answer(request))
        write(connection, wire::makeReply(message.id, *result));
}

void FakeDaemon::write(Connection *connection, const QJsonObject &object)
{
    if (connection->socket)
        connection->socket->write(wire::encodeFrame(object));
}

// A negative number selects every greeted connection, any other just the one with that number.
template <class F> void FakeDaemon::forEach(int connection, F f)
{
    for (auto &c : m_connections) {
        if (c->socket && c->greeted && (connection < 0 || c->number == connection))
            f(c.get());
    }
}

void FakeDaemon::sendState(const QJsonObject &changes, int connection)
{
    // Merged into the stored state, so a client that connects later finds the changes in its
    // snapshot.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        m_state.insert(it.key(), it.value());
    forEach(connection, [&](Connection *c) { write(c, wire::makeStateChange(changes)); });
}

void FakeDaemon::sendEvent(const QString &delegate, const QString &callback, const QJsonObject &params,
                           int connection)
{
    forEach(connection, [&](Connection *c) { write(c, wire::makeEvent(delegate, callback, params)); });
}

void FakeDaemon::sendRaw(const QByteArray &bytes, int connection)
{
    forEach(connection, [&](Connection *c) { c->socket->write(bytes); });
}

// Numbers are not reused, so a reply for a dropped connection goes nowhere.
void FakeDaemon::reply(const Request &request, const QJsonObject &result)
{
    forEach(request.connection, [&](Connection *c) { write(c, wire::makeReply(request.id, result)); });
}

void FakeDaemon::replyError(const Request &request, int code, const QString &message)
{
    forEach(request.connection,
            [&](Connection *c) { write(c, wire::makeErrorReply(request.id, code, message)); });
}

int FakeDaemon::connectionCount() const
{
    int count = 0;
    for (const auto &c : m_connections) {
        if (c->socket && c->greeted && c->socket->state() == QLocalSocket::ConnectedState)
            ++count;
    }
    return count;
}

QList<FakeDaemon::Request> FakeDaemon::requests(const QString &method) const
{
    QList<Request> matching;
    for (const auto &request : m_requests) {
        if (request.method == method)
            matching.append(request);
    }
    return matching;
}
