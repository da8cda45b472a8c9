#pragma once

#include "shared/LocalServerGuard.h"
#include "shared/SingleInstanceClient.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class LogLineBudget;
class QLocalServer;
class QLocalSocket;

// One running tray application per user: it listens on a local socket in a private folder
// under XDG_RUNTIME_DIR. A later process hands it a login callback URL or an activation request
// and then exits; the command line may ask it to quit. Only peers of the same user are heard.
// The client side lives in SingleInstanceClient. A flood of requests is logged for its first
// maxLoggedRequests each second, then counted.
class SingleInstanceChannel : public QObject
{
    Q_OBJECT

public:
    using HandOverResult = SingleInstanceClient::HandOverResult;
    static constexpr qsizetype maximumRequestSize = SingleInstanceClient::maximumRequestSize;
    static constexpr int maxLoggedRequests = 10;

    explicit SingleInstanceChannel(QString socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstanceChannel() override;

    // "<runtime>/com.orvelQuadeVyse.app/instance.sock"; empty when no private folder can be made.
    static QString defaultSocketPath();

    QString socketPath() const { return m_socketPath; }
    // Starts listening; false when another instance answers on the socket or listening fails.
    // Once listening, a server that stops (accept failed) is logged and listens again.
    bool listen();
    bool isListening() const;
    // Why the last listen failed; empty when it did not.
    QString failure() const { return m_failure; }
    // Connection cap, idle limit and read-ahead of the instance socket; set before listen().
    static LocalServerGuard::Limits defaultLimits();
    void setLimits(const LocalServerGuard::Limits &limits) { m_limits = limits; }

    enum class Claim { listening, handedOver, refused, unanswered, neither };
    // Listens, or hands the callback URL (or an activation) to the instance that listens. The
    // request is sent once and its answer awaited for at most limitMs; an instance that closes the
    // connection unanswered has gone (it yielded to this process as a conflicting instance), and
    // this process listens or asks the next one. refused: the instance does not take the request
    // (too long); unanswered: the instance kept it unanswered until the limit, the request was
    // withdrawn and will not be handled; neither: listening failed otherwise (failure() says why),
    // with no instance on the socket.
    Claim listenOrHandOver(const std::optional<QString> &callbackURL, int limitMs = 10000);

    // Hands a callback URL (or, without one, an activation request) to the running instance.
    static HandOverResult handOver(const QString &socketPath, const std::optional<QString> &callbackURL,
                                   int timeoutMs = 3000);

    // The message a request travels in, and its reading; exposed for tests.
    static QByteArray encodeRequest(const std::optional<QString> &callbackURL);
    // Empty optional inside: activation. None: not a valid request (or a quit request).
    static std::optional<std::optional<QString>> decodeRequest(const QByteArray &line);

Q_SIGNALS:
    void callbackURLReceived(const QString &url);
    void activationRequested();
    // The answer was sent; the connection stays open until this process ends.
    void quitRequested();

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    bool listenOnPath(bool quiet);
    // Whether the last failed listen found another instance on the socket.
    bool m_heldByAnother = false;
    // A line about one connection or request, within the flood budget.
    void logRequest(LocalServerGuard::Level level, const QString &text);

    QString m_socketPath;
    QString m_failure;
    QLocalServer *m_server = nullptr;
    LocalServerGuard *m_guard = nullptr;
    LocalServerGuard::Limits m_limits = defaultLimits();
    LogLineBudget *m_requestLogBudget = nullptr;
};
