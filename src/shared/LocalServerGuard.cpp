/*
 * Watches a local server's connections and its listening state. The owner passes accepted sockets
 * to admit() and then reports traffic, work in progress and unfinished input; m_connections holds
 * the watched sockets in order of admission, so the first idle entry is the oldest. Entries leave
 * through forget(), called by close() or by the socket's own signals. Separately, a child removed
 * from the server queues checkListening(), which listens again and starts m_listenCheck while that
 * fails.
 */
#include "shared/LocalServerGuard.h"

#include "platform/logging/Logger.h"

#include <QEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

LocalServerGuard::LocalServerGuard(QLocalServer *server, QString name, Limits limits, Relisten relisten,
                                   LogLine log)
    : QObject(server), m_server(server), m_name(std::move(name)), m_limits(limits),
      m_relisten(std::move(relisten)), m_log(std::move(log))
{
    // Single-shot, because checkListening() starts it again itself after each failed attempt.
    m_listenCheck = new QTimer(this);
    m_listenCheck->setSingleShot(true);
    m_listenCheck->setInterval(m_limits.listenCheckInterval);
    connect(m_listenCheck, &QTimer::timeout, this, &LocalServerGuard::checkListening);
    if (m_server)
        m_server->installEventFilter(this);
}

LocalServerGuard::~LocalServerGuard()
{
    // The sockets' handlers call forget() on m_connections, so they are cut off while the list
    // still exists.
    for (const Connection &connection : std::as_const(m_connections)) {
        if (connection.socket)
            disconnect(connection.socket, nullptr, this, nullptr);
    }
}

void LocalServerGuard::log(Level level, const QString &text) const
{
    const QString line = m_name + QStringLiteral(": ") + text;
    if (m_log)
        m_log(level, line);
    else
        writeLine(level, line);
}

void LocalServerGuard::writeLine(Level level, const QString &text)
{
    switch (level) {
    case Level::info:
        logweave::uiLogger().info(text);
        break;
    case Level::warning:
        logweave::uiLogger().warning(text);
        break;
    case Level::error:
        logweave::uiLogger().error(text);
        break;
    }
}

// The pointer leads into m_connections and holds only until the list is changed.
LocalServerGuard::Connection *LocalServerGuard::find(QLocalSocket *socket)
{
    for (Connection &connection : m_connections) {
        if (connection.socket == socket)
            return &connection;
    }
    return nullptr;
}

bool LocalServerGuard::admit(QLocalSocket *socket)
{
    // Drop entries whose socket went away without a signal reaching us.
    m_connections.removeIf([](const Connection &connection) { return connection.socket.isNull(); });
    if (m_connections.size() >= m_limits.maxConnections) {
        const auto oldestIdle = std::find_if(m_connections.begin(), m_connections.end(),
                                             [](const Connection &connection) { return !connection.busy; });
        // Reported once per crowded spell: with a limit of 32 the warning is armed again only when
        // a newcomer finds fewer than 16 connections, so a count hovering near the limit does not
        // fill the log.
        if (!m_capReported) {
            m_capReported = true;
            log(Level::warning, QStringLiteral("too many open connections (%1); closing the oldest idle ones")
                                    .arg(m_limits.maxConnections));
        }
        // Everything is busy, so the newcomer goes. It was never entered in the list and has no
        // handlers here, so there is nothing to forget.
        if (oldestIdle == m_connections.end()) {
            socket->abort();
            socket->deleteLater();
            return false;
        }
        // close() removes this entry from the list, so oldestIdle must not be used afterwards.
        close(oldestIdle->socket);
    } else if (m_connections.size() < m_limits.maxConnections / 2) {
        m_capReported = false;
    }

    // Qt stops reading ahead at this size, so unread input can reach the limit that
    // exceedsPendingLimit() tests but not grow past it.
    socket->setReadBufferSize(m_limits.maxPendingBytes);
    Connection connection;
    connection.socket = socket;
    // As a child of the socket the timer goes away with it, so the entry's plain pointer needs no
    // cleanup.
    connection.idleTimer = new QTimer(socket);
    connection.idleTimer->setSingleShot(true);
    connection.idleTimer->setInterval(m_limits.idleTimeout);
    connect(connection.idleTimer, &QTimer::timeout, this, [this, socket] {
        const Connection *entry = find(socket);
        if (!entry || entry->busy)
            return;
        close(socket);
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { forget(socket); });
    // The socket is already being destroyed when this arrives; forget() only compares its address
    // and does not use the object.
    connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
    connection.idleTimer->start();
    m_connections.append(connection);
    return true;
}

void LocalServerGuard::noteActivity(QLocalSocket *socket)
{
    // A busy connection has its timer stopped, and input must not start it again; setBusy() does
    // that when the work ends.
    if (Connection *connection = find(socket); connection && !connection->busy)
        connection->idleTimer->start();
}

void LocalServerGuard::setBusy(QLocalSocket *socket, bool busy)
{
    Connection *connection = find(socket);
    if (!connection)
        return;
    // Going idle starts a full idleTimeout, not what was left when the work began.
    connection->busy = busy;
    if (busy)
        connection->idleTimer->stop();
    else
        connection->idleTimer->start();
}

bool LocalServerGuard::exceedsPendingLimit(QLocalSocket *socket, qint64 pendingBytes,
                                           const QByteArray &refusal)
{
    // With a limit of 65536, 65535 bytes may still wait for more and 65536 close the connection.
    // After true the socket is due for deletion, so the caller must stop using it.
    if (pendingBytes < m_limits.maxPendingBytes)
        return false;
    log(Level::warning, QStringLiteral("unfinished request of %1 bytes or more%2, connection closed")
                            .arg(m_limits.maxPendingBytes)
                            .arg(refusal.isEmpty() ? QString() : QStringLiteral(" refused")));
    close(socket, refusal);
    return true;
}

void LocalServerGuard::forget(QLocalSocket *socket)
{
    m_connections.removeIf([socket](const Connection &connection) {
        return connection.socket.isNull() || connection.socket == socket;
    });
}

void LocalServerGuard::close(QLocalSocket *socket, const QByteArray &lastWords)
{
    if (!socket)
        return;
    // Both steps come before the socket is closed, because abort() can emit disconnected at once
    // and would lead back into forget(). The idle timer stays connected until the socket is
    // deleted, but its handler then finds no entry and returns.
    forget(socket);
    disconnect(socket, nullptr, this, nullptr);
    if (!lastWords.isEmpty() && socket->state() == QLocalSocket::ConnectedState) {
        // A few bytes go into the kernel's buffer at once; the peer reads them before the end.
        socket->write(lastWords);
        socket->flush();
        socket->disconnectFromServer();
        // disconnectFromServer() waits for unsent bytes; aborting keeps a peer that does not read
        // from holding the connection open.
        if (socket->state() != QLocalSocket::UnconnectedState)
            socket->abort();
    } else {
        socket->abort();
    }
    // Deleted later because close() can run inside a slot of the socket's own idle timer.
    socket->deleteLater();
}

bool LocalServerGuard::eventFilter(QObject *watched, QEvent *event)
{
    // Closing drops the listening socket's notifier (deleted later): look once the event loop
    // has finished what the closing queued.
    if (watched == m_server && event->type() == QEvent::ChildRemoved && !m_checkQueued) {
        // Several children removed in one go lead to one check. Accepted sockets are children of
        // the server as well, so their deletion also brings a check, which ends at once while the
        // server listens. The flag falls before the check, so a removal during it can queue
        // another.
        m_checkQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_checkQueued = false;
                checkListening();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void LocalServerGuard::checkListening()
{
    if (!m_server || m_server->isListening())
        return;
    // m_relistenFailing keeps repeated attempts quiet: the first failure logs both the stop and
    // the retry interval, later ones nothing until listening succeeds.
    if (!m_relistenFailing) {
        log(Level::error, QStringLiteral("stopped listening (") + m_server->errorString() +
                              QStringLiteral("); listening again"));
    }
    // Without a relisten function the attempt counts as failed and the timer goes on.
    if (m_relisten && m_relisten()) {
        m_relistenFailing = false;
        m_listenCheck->stop();
        log(Level::info, QStringLiteral("listening again"));
        return;
    }
    m_listenCheck->start();
    if (!m_relistenFailing) {
        m_relistenFailing = true;
        log(Level::error, QStringLiteral("cannot listen again yet (") + m_server->errorString() +
                              QStringLiteral("); trying every ") +
                              QString::number(m_limits.listenCheckInterval.count()) + QStringLiteral(" ms"));
    }
}

#include "moc_LocalServerGuard.cpp"
