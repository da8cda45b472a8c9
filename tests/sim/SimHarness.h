#pragma once

#include "platform/daemonlink/wire/FrameDecoder.h"
#include "support/ShortTemporaryDir.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

// Runs the real kestrovad-sim on a socket in a temporary folder.
class SimProcess
{
public:
    // `tweak` edits the default scenario before it is written for the run.
    explicit SimProcess(bool control, const std::function<void(QJsonObject &)> &tweak = {});
    ~SimProcess();

    bool started() const { return m_started; }
    QString socketPath() const { return m_dir.filePath(QStringLiteral("kestrovad.sock")); }
    QString dirPath() const { return m_dir.path(); }
    QByteArray log();
    // Kills the daemon (no clean-up) and starts it again on the same socket and scenario: a
    // daemon restart, which comes back with the scenario's state. True once it listens again.
    bool restart();
    // Kills the daemon (no clean-up) and leaves it stopped: the link finds it gone.
    void stop();
    // Starts a stopped daemon again on the same socket and scenario; true once it listens.
    bool start();
    // Stops the daemon's process where it is (SIGSTOP) or lets it go on (SIGCONT): a stalled
    // daemon whose socket stays open.
    void pause(bool paused);

private:
    bool launch();

    ShortTemporaryDir m_dir{ShortTemporaryDir::kRuntimeRoom, QStringLiteral("sim")};
    QStringList m_args;
    QProcess m_process;
    QByteArray m_log;
    bool m_started = false;
};

// A bare client of the daemon socket: raw frames in, every frame out kept in order.
class RawClient
{
public:
    explicit RawClient(const QString &socketPath);

    bool isConnected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    void sendRaw(const QByteArray &bytes);
    void send(const QJsonObject &message);
    // hello, then waits for the snapshot; returns it (empty when none came).
    QJsonObject hello(int agentType = 1, bool connectionTimeUpdates = true);
    qint64 request(const QString &method, const QJsonObject &params = {});
    // Waits for the reply to `id`. Generous: a hundred thousand locations through the sanitizers
    // on a loaded two-core machine take seconds, and only a failure waits this long.
    QJsonObject reply(qint64 id, int timeoutMs = 30000);
    // request + reply.
    QJsonObject call(const QString &method, const QJsonObject &params = {});
    // The requests other clients sent with that method ("control.requests", --control only).
    QJsonArray requests(const QString &method);
    // Waits for an event with that callback; returns it, or an empty object.
    QJsonObject waitEvent(const QString &callback, int timeoutMs = 5000);
    // Waits until the daemon closes the connection.
    bool waitClosed(int timeoutMs = 5000);

    QList<QJsonObject> frames() const { return m_frames; }
    void clearFrames() { m_frames.clear(); }
    // Index of the first frame at or after `from` matching the predicate, -1 when none.
    qsizetype find(const std::function<bool(const QJsonObject &)> &match, qsizetype from = 0) const;
    qsizetype findEvent(const QString &callback, qsizetype from = 0) const;
    qsizetype findState(const QString &field, qsizetype from = 0) const;

private:
    void pump();

    QLocalSocket m_socket;
    daemonlink::wire::FrameDecoder m_decoder;
    QList<QJsonObject> m_frames;
    qint64 m_nextId = 1;
};

// The stand-in's sign-in page followed as a browser would: the callback URL it redirects to, or
// an empty URL when it does not answer within timeoutMs.
QUrl followSignInPage(const QUrl &page, int timeoutMs = 20000);
