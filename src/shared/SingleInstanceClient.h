#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The client side of the tray application's instance socket, one per user and application ID:
// where it listens, the requests it understands, and handing one over. Used by a second tray
// process and by the command line. Only a listener of the same user is spoken to. The tray that
// holds the instance lock beside it is the one instance of its application ID; only it binds or
// removes the socket's path.
class SingleInstanceClient
{
public:
    SingleInstanceClient() = delete;

    struct Request
    {
        enum class Kind { activate, callbackURL, quit };
        Kind kind = Kind::activate;
        QString url; // callbackURL only

        friend bool operator==(const Request &, const Request &) = default;
    };

    // refused: the instance answered that it does not take the request (longer than it reads).
    // unanswered: the instance kept the connection open without an answer until the time ran out;
    // the request was withdrawn, and an instance that reads it later drops it (its sender has
    // gone). unreachable: the socket cannot be used at all (unreachableReason() says why).
    enum class HandOverResult { delivered, noInstance, failed, refused, unanswered, unreachable };
    enum class QuitResult { quit, noInstance, failed, stillRunning, unreachable };

    static constexpr qsizetype maximumRequestSize = qsizetype(64) * 1024;
    // The instance's answer to a request it takes, and to one it does not.
    static constexpr char acceptedAnswer[] = "ok\n";
    static constexpr char refusedAnswer[] = "refused\n";

    // The application ID whose instance this process is or asks for: the installation's, else
    // the build's.
    static QString applicationID();
    // "<runtime>/com.orvelQuadeVyse.app/instance-<12 hex digits of the ID's SHA-256>.sock" (short,
    // whatever the ID's length); empty when no private folder can be made or without an ID.
    static QString socketPath(const QString &applicationID);
    // "<runtime>/com.orvelQuadeVyse.app/<application ID>.tray.lock" (the ID as one file name);
    // empty when no private folder can be made or without an ID.
    static QString lockPath(const QString &applicationID);
    // Both of applicationID().
    static QString defaultSocketPath();
    static QString defaultLockPath();

    // One request per line of compact JSON.
    static QByteArray encode(const Request &request);
    static std::optional<Request> decode(const QByteArray &line);

    // Why a socket path cannot be used (too long for the system); empty when it can.
    static QString unreachableReason(const QString &socketPath);

    // A request longer than maximumRequestSize is refused here, without asking. The request is
    // sent once: the answer is awaited on the same connection for up to timeoutMs.
    static HandOverResult handOver(const QString &socketPath, const Request &request, int timeoutMs = 3000);

    // The instance's side of a request it has read: sends the accepted answer on the descriptor.
    // False when the sender has gone (it gave up waiting): the request must then be dropped.
    static bool answerAccepted(qintptr socketDescriptor);

    // Asks the running instance to quit and waits until its process has ended (it keeps the
    // connection open until it ends, but closes it some time before its process is gone), at most
    // quitTimeoutMs after it accepted. noInstance only when nobody holds the instance lock at
    // lockPath; a holder that does not answer within answerTimeoutMs is unreachable, as is a lock
    // that cannot be looked at (unreachableReason() then says why).
    static QuitResult requestQuit(const QString &socketPath, const QString &lockPath, int answerTimeoutMs,
                                  int quitTimeoutMs);
    // Why the instance at these paths cannot be reached; empty when nothing is known against it.
    static QString unreachableReason(const QString &socketPath, const QString &lockPath);
};
