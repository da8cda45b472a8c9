#pragma once

#include "platform/codesign/ZQCodeSignValidatorProtocol.h"
#include "shared/LocalServerGuard.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QLocalServer;
class QLocalSocket;

// The local service through which the daemon has a page opened in the user's browser.
// Listens from construction on a socket in a private (0700) folder under the runtime
// directory; the host hands endpoint() to the daemon. Only peers the validator accepts are
// served; every "openURL" request is answered exactly once. Pages are opened at most
// maxOpensPerConnection times a second for one connection and maxOpens times a second for all;
// requests beyond that are answered with an error and open nothing. A flood of connections is
// logged for its first maxLoggedConnections each second, then summed up. Lives on the thread that
// made it.
class GUIServicesProvider : public QObject
{
    Q_OBJECT

public:
    // Reports the outcome once: no value when the page was opened, else why not.
    // May be called on any thread.
    using OpenResult = std::function<void(std::optional<QString> error)>;
    // Opens an http(s) address in the default browser.
    using UrlOpener = std::function<void(const QUrl &url, OpenResult done)>;

    // runtimeDirectory: where the private folder is made; empty for the user's runtime directory.
    // limits: connection cap, idle limit and the largest request held in memory.
    GUIServicesProvider(std::shared_ptr<const ZQCodeSignValidatorProtocol> validator, UrlOpener opener,
                        const QString &runtimeDirectory = {}, QObject *parent = nullptr,
                        const LocalServerGuard::Limits &limits = defaultLimits());
    ~GUIServicesProvider() override;

    // Absolute path of the listening socket; empty when listening failed, failure() says why.
    QString endpoint() const;
    QString failure() const { return m_failure; }
    bool isListening() const;
    // From here on a removed folder or socket is not made again: for an owner that removes them
    // itself while it still runs (the command line's exit). On the provider's thread.
    void stopKeepingFolder();

    static constexpr char kOpenedText[] = "Open complete with default browser";
    static constexpr int maxOpensPerConnection = 2;
    static constexpr int maxOpens = 4;
    static constexpr int maxLoggedConnections = 10;
    // Monotonic time for the rate limit; a test may set its own.
    using Clock = std::function<std::chrono::milliseconds()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }
    static LocalServerGuard::Limits defaultLimits();

Q_SIGNALS:
    // A peer passed the check and is served.
    void connectionAccepted();
    // A peer was refused.
    void connectionRefused();

private:
    // Makes the folder and the socket again when they are removed (a clean-up of the runtime
    // folder); none where listening failed.
    QFileSystemWatcher *m_folderWatch = nullptr;
    void onNewConnection();
    void serve(QLocalSocket *socket);
    void handleRequest(QLocalSocket *socket, qint64 id, const QString &method, const QJsonObject &params);
    static void sendReply(QLocalSocket *socket, const QJsonObject &reply);
    // Counts an opening for socket; false when it would pass a rate limit.
    bool admitOpening(QLocalSocket *socket);
    // Whether a new connection's lines are logged (maxLoggedConnections a second).
    bool logsConnection();

    std::shared_ptr<const ZQCodeSignValidatorProtocol> m_validator;
    UrlOpener m_opener;
    QLocalServer *m_server = nullptr;
    LocalServerGuard *m_guard = nullptr;
    QString m_directory;
    QString m_endpoint;
    QString m_failure;
    Clock m_clock;
    // Times of the openings within the last second, of each connection and of all.
    QHash<const QLocalSocket *, std::deque<std::chrono::milliseconds>> m_openingsBy;
    std::deque<std::chrono::milliseconds> m_openings;
    std::chrono::milliseconds m_lastRefusalLogged{-1};
    std::chrono::milliseconds m_connectionLogSecond{-1};
    int m_connectionsLogged = 0;
    int m_connectionsNotLogged = 0;
};
