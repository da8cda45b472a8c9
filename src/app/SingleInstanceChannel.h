#pragma once

#include "platform/utilities/InstanceLock.h"
#include "shared/LocalServerGuard.h"
#include "shared/SingleInstanceClient.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class LogLineBudget;
class QSocketNotifier;
class QTimer;
class QLocalServer;
class QLocalSocket;

// One running tray application per user and application ID: the holder of the instance lock,
// listening on the instance socket beside it in a private runtime folder. A later process hands
// it a login callback URL or an activation request and then exits; the command line may ask it to
// quit. Only peers of the same user are heard. The client side lives in SingleInstanceClient. A
// flood of requests is logged for its first maxLoggedRequests each second, then counted.
//
// The start's instance steps, all here (listenOrHandOver() and close()):
// 1. take the instance lock. Only its holder ever binds or removes the socket's path, so a start
//    that yields leaves the running instance reachable;
// 2. holding it: remove what an ended instance left at the path, and listen;
// 3. held by another process: hand the request to the holder (sent once, answered on the same
//    connection). A holder that does not listen yet (it is starting) is waited for; once it gives
//    the lock up (it ended), this start takes the lock itself;
// 4. at the end: stop listening and remove the path, then give the lock up.
// While it listens, a watch on the folder (its parent only while the folder is missing: the
// parent is shared with the session's other programs, whose files must not wake an idle tray)
// sees the lock file or the socket's path go (a clean-up of the runtime folder): the holder makes
// the folder again, locks a new lock file (so that a start finds the lock held by this process,
// not a free one) and listens on the path again, before any start could take them. A folder that
// can no longer be this user's (replaced by a file, given to another user) is left for the paths a
// start now looks for (the default paths' fallback folder). A watch that cannot be added is logged
// once and replaced by a slow check.
// The conflicting-instance check of start-up (ConflictingAppsDetector) then finds the lock held by
// this process, or by the instance it could not reach.
class SingleInstanceChannel : public QObject
{
    Q_OBJECT

public:
    using HandOverResult = SingleInstanceClient::HandOverResult;
    static constexpr qsizetype maximumRequestSize = SingleInstanceClient::maximumRequestSize;
    static constexpr int maxLoggedRequests = 10;

    // The instance of this process's application ID (SingleInstanceClient::applicationID()).
    explicit SingleInstanceChannel(QObject *parent = nullptr);
    // An instance at socketPath whose lock is lockPath (default: socketPath + ".lock").
    explicit SingleInstanceChannel(QString socketPath, QString lockPath = {}, QObject *parent = nullptr);
    // close().
    ~SingleInstanceChannel() override;

    // SingleInstanceClient::defaultSocketPath(): per application ID; empty without a private folder.
    static QString defaultSocketPath();

    QString socketPath() const { return m_socketPath; }
    QString lockPath() const { return m_lockPath; }
    // Takes the instance lock and listens; false when another process (or another channel of this
    // one) holds the lock, or listening fails. Once listening, a server that stops (accept failed)
    // is logged and listens again.
    bool listen();
    bool isListening() const;
    // Stops listening and removes the socket's path, then gives the lock up.
    void close();
    // Whether this channel holds the instance lock.
    bool ownsLock() const { return m_ownsLock; }
    // Whether the last listen found the lock held by another process (or channel).
    bool heldByAnother() const { return m_heldByAnother; }
    // Why the last listen failed; empty when it did not.
    QString failure() const { return m_failure; }
    // Connection cap, idle limit and read-ahead of the instance socket; set before listen().
    static LocalServerGuard::Limits defaultLimits();
    void setLimits(const LocalServerGuard::Limits &limits) { m_limits = limits; }
    // How a folder watch is added (inotify_add_watch: the descriptor, or -1 with errno set);
    // replaced by tests to run out of watches.
    using WatchAdder = std::function<int(int inotifyFd, const QString &path, quint32 mask)>;
    void setWatchAdder(WatchAdder adder) { m_addWatch = std::move(adder); }
    // How the lock is taken at listen() (InstanceLock::take); replaced by tests to fail it.
    using LockTaker = std::function<oqutilities::InstanceLock::Result(const QString &)>;
    void setLockTaker(LockTaker taker) { m_takeLock = std::move(taker); }
    // How often the paths are checked while a watch cannot be added.
    void setSlowCheckInterval(std::chrono::milliseconds interval);
    static constexpr std::chrono::milliseconds defaultSlowCheckInterval{std::chrono::seconds(20)};
    // Whether the paths are checked by the slow timer (a watch could not be added).
    bool slowCheckActive() const;
    // The folder watched now: the lock's folder, or its parent while the folder is missing.
    QString watchedFolder() const { return m_watchDescriptor >= 0 ? m_watchedPath : QString(); }

    enum class Claim { listening, handedOver, refused, unanswered, neither };
    // The steps above: listens as the instance, or hands the callback URL (or an activation) to
    // the holder of the lock. The request is sent once; the holder is waited for at most limitMs in
    // all. refused: the instance does not take the request (too long); unanswered: the holder took
    // the connection and did not answer within the limit (the request was withdrawn and will not
    // be handled); neither: no socket (failure() says why): this process holds the lock
    // (ownsLock()) and runs without one, or the holder cannot be reached over it.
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
    bool takeLock();
    bool listenOnPath(bool quiet);
    // Watches the folder of the lock and socket (its parent while it is missing).
    void watchFolder();
    void unwatch();
    void startSlowCheck();
    void onWatchEvents();
    // Takes the lock file and the socket's path again where they are gone.
    void reclaim();
    // Moves the lock and socket to the default paths where a start looks now (its folder could not
    // be this user's again); false when they are the same or cannot be taken.
    bool moveToDefaultPaths();
    // The lock and socket paths of the fallback folder when another process holds that lock
    // there (a tray whose runtime folder was lost) and this channel follows the default paths.
    std::optional<std::pair<QString, QString>> fallbackHolder() const;
    // Whether the paths are the default ones of the application ID, which move with them.
    bool m_followsDefault = false;
    // Moved away from the first paths at least once.
    bool m_moved = false;
    bool m_watchFailureLogged = false;
    WatchAdder m_addWatch;
    LockTaker m_takeLock;
    QTimer *m_slowCheck = nullptr;
    std::chrono::milliseconds m_slowCheckInterval = defaultSlowCheckInterval;
    // Whether the last failed listen found the lock held by another process or channel.
    bool m_heldByAnother = false;
    qint64 m_holderPid = 0;
    bool m_ownsLock = false;
    // A line about one connection or request, within the flood budget.
    void logRequest(LocalServerGuard::Level level, const QString &text);

    QString m_socketPath;
    QString m_lockPath;
    QString m_failure;
    QLocalServer *m_server = nullptr;
    LocalServerGuard *m_guard = nullptr;
    LocalServerGuard::Limits m_limits = defaultLimits();
    LogLineBudget *m_requestLogBudget = nullptr;
    int m_inotifyFd = -1;
    QSocketNotifier *m_inotifyNotifier = nullptr;
    int m_watchDescriptor = -1;
    QString m_watchedPath;
    // The socket's path as listened on: device and inode.
    quint64 m_socketDevice = 0;
    quint64 m_socketInode = 0;
};
