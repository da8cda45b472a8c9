#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>

class QLocalServer;
class QLocalSocket;
class QTimer;

// Keeps a local-socket server usable when local peers open many connections or send much:
// - at most maxConnections stay open; a newcomer displaces the oldest connection that has
//   nothing in progress, or is turned away when every one has work in progress;
// - a connection that sends nothing for idleTimeout (and has nothing in progress) is closed;
// - a connection reads at most maxPendingBytes ahead; the owner closes one whose unfinished
//   request fills that (exceedsPendingLimit): a socket's buffer never holds more, so waiting for
//   more would only wait for the idle limit; a refusal given is sent before the connection closes;
// - a server that stopped listening (Qt closes it for good when accept fails, for example when
//   the process runs out of file descriptors) is logged and made to listen again. The guard
//   looks when the server loses a child (Qt drops the listening socket's notifier as it closes),
//   so nothing wakes while the server listens; only failed attempts to listen again repeat,
//   every listenCheckInterval.
// Lives on the server's thread.
class LocalServerGuard : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        int maxConnections = 32;
        std::chrono::milliseconds idleTimeout{10000};
        qint64 maxPendingBytes = qint64{64} * 1024;
        // Between attempts to listen again while they fail.
        std::chrono::milliseconds listenCheckInterval{1000};
    };
    enum class Level { info, warning, error };
    using LogLine = std::function<void(Level level, const QString &text)>;
    // Writes a line to the application's log at that level: what the guard does without a LogLine.
    static void writeLine(Level level, const QString &text);
    // Listens again on the server's address; true when it listens.
    using Relisten = std::function<bool()>;

    // name prefixes the log lines ("SingleInstance"); the guard is parented to the server.
    LocalServerGuard(QLocalServer *server, QString name, Limits limits, Relisten relisten, LogLine log = {});
    ~LocalServerGuard() override;

    const Limits &limits() const { return m_limits; }

    // Takes a freshly accepted connection under watch; false when it was turned away (aborted,
    // deleted later).
    bool admit(QLocalSocket *socket);
    // The peer sent something: its idle time starts again.
    void noteActivity(QLocalSocket *socket);
    // While busy (a request being answered, or a connection kept open on purpose) the idle limit
    // does not apply and the connection is not displaced.
    void setBusy(QLocalSocket *socket, bool busy);
    // True (and the connection closed) when pendingBytes of an unfinished request reach the limit;
    // a non-empty refusal is written to the peer first.
    bool exceedsPendingLimit(QLocalSocket *socket, qint64 pendingBytes, const QByteArray &refusal = {});

    int connectionCount() const { return int(m_connections.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Connection
    {
        QPointer<QLocalSocket> socket;
        QTimer *idleTimer = nullptr;
        bool busy = false;
    };

    Connection *find(QLocalSocket *socket);
    void forget(QLocalSocket *socket);
    void close(QLocalSocket *socket, const QByteArray &lastWords = {});
    void checkListening();
    void log(Level level, const QString &text) const;

    QPointer<QLocalServer> m_server;
    QString m_name;
    Limits m_limits;
    Relisten m_relisten;
    LogLine m_log;
    QList<Connection> m_connections;
    QTimer *m_listenCheck = nullptr;
    bool m_capReported = false;
    bool m_relistenFailing = false;
    bool m_checkQueued = false;
};
