/*
 * Keeps a single instance by holding a lock file, and takes requests from later starts on a local
 * socket. listen() takes the lock, binds the socket, then sets up the guard and the folder watch;
 * only the lock's holder may remove or bind the socket's path. Watch events and the slow check
 * lead to reclaim(), which restores the lock file and socket or moves both to the current default
 * paths. A start that finds the lock taken hands its request over through listenOrHandOver().
 * Received requests pass onNewConnection() and onReadyRead() and leave as signals.
 */
#include "app/SingleInstanceChannel.h"

#include "platform/codesign/PeerValidator.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/Directories.h"
#include "platform/utilities/InstanceLock.h"
#include "platform/utilities/LocalSocketPath.h"
#include "shared/LogLineBudget.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Request = SingleInstanceClient::Request;

// The lock paths that channels of this process own: the process-wide lock cannot tell them apart.
QMutex ownedLocksMutex;
// Callers hold ownedLocksMutex for as long as they use the returned set, since it is shared by all
// channels of the process.
QSet<QString> &ownedLocks()
{
    static QSet<QString> paths;
    return paths;
}

} // namespace

SingleInstanceChannel::SingleInstanceChannel(QObject *parent)
    : SingleInstanceChannel(SingleInstanceClient::defaultSocketPath(),
                            SingleInstanceClient::defaultLockPath(), parent)
{
    // Only a channel made this way moves to new default paths or looks for an instance in the
    // fallback folder; one given its own paths stays with them.
    m_followsDefault = true;
}

SingleInstanceChannel::SingleInstanceChannel(QString socketPath, QString lockPath, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_lockPath(std::move(lockPath))
{
    // A socket path ending in "tray.sock" gives a lock path ending in "tray.sock.lock". With both
    // paths empty the lock path stays empty, and takeLock() reports that as a failure.
    if (m_lockPath.isEmpty() && !m_socketPath.isEmpty())
        m_lockPath = m_socketPath + QStringLiteral(".lock");
    // Other processes decide how many requests come in, so the lines about them are limited and
    // the dropped ones are logged as a number.
    m_requestLogBudget = new LogLineBudget(
        maxLoggedRequests,
        [](int notLogged) {
            logweave::uiLogger().info(
                QStringLiteral("SingleInstance: %1 more lines about requests were not logged")
                    .arg(notLogged));
        },
        this);
    // Used by takeLock() only: moveToDefaultPaths() and reclaim() call InstanceLock directly, so
    // replacing this function does not change them.
    m_takeLock = [](const QString &path) { return oqutilities::InstanceLock::take(path); };
    m_addWatch = [](int fd, const QString &path, quint32 mask) {
        return ::inotify_add_watch(fd, QFile::encodeName(path).constData(), mask);
    };
}

SingleInstanceChannel::~SingleInstanceChannel()
{
    close();
}

// Ends first what could call reclaim(), then the guard, the server and the lock. It may be called
// again, as by the destructor after an explicit close: the pointers are null by then and the lock
// is released only while it is owned. A reclaim() still queued finds no owned lock and does
// nothing.
void SingleInstanceChannel::close()
{
    // Nothing is taken again from here on.
    unwatch();
    delete m_inotifyNotifier;
    m_inotifyNotifier = nullptr;
    if (m_inotifyFd >= 0)
        ::close(m_inotifyFd);
    m_inotifyFd = -1;
    delete m_slowCheck;
    m_slowCheck = nullptr;
    // The guard first: it would listen again on a server that stopped.
    delete m_guard;
    m_guard = nullptr;
    // Closing removes the path (and ends the connections, a quit request's too) while the lock
    // still says that the path is this process's.
    delete m_server;
    m_server = nullptr;
    // A channel that did not get the lock must leave the lock and the list entry to their owner.
    if (!m_ownsLock)
        return;
    oqutilities::InstanceLock::release(m_lockPath);
    const QMutexLocker locker(&ownedLocksMutex);
    ownedLocks().remove(m_lockPath);
    m_ownsLock = false;
}

QString SingleInstanceChannel::defaultSocketPath()
{
    return SingleInstanceClient::defaultSocketPath();
}

bool SingleInstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

LocalServerGuard::Limits SingleInstanceChannel::defaultLimits()
{
    LocalServerGuard::Limits limits;
    limits.maxConnections = 32;
    limits.idleTimeout = std::chrono::seconds(10);
    // One byte over the longest request, so that a longer one shows as such.
    limits.maxPendingBytes = maximumRequestSize + 1;
    return limits;
}

bool SingleInstanceChannel::listen()
{
    // May be called again after a failure: a lock already taken is kept, so if only the binding
    // failed, the next call tries just the socket.
    if (isListening())
        return true;
    // The order matters: listenOnPath() deletes whatever is at the socket's path, which is right
    // only with the lock in hand.
    if (!takeLock() || !listenOnPath(false))
        return false;
    // The guard logs a failed attempt to listen again once, not each time.
    if (!m_guard)
        m_guard = new LocalServerGuard(
            m_server, QStringLiteral("SingleInstance"), m_limits, [this] { return listenOnPath(true); },
            [this](LocalServerGuard::Level level, const QString &line) { logRequest(level, line); });
    // Comes last because reclaim(), where the events lead, does nothing before there is an owned
    // lock and a server.
    watchFolder();
    return true;
}

void SingleInstanceChannel::setSlowCheckInterval(std::chrono::milliseconds interval)
{
    m_slowCheckInterval = interval;
    if (m_slowCheck)
        m_slowCheck->setInterval(interval);
}

bool SingleInstanceChannel::slowCheckActive() const
{
    return m_slowCheck && m_slowCheck->isActive();
}

void SingleInstanceChannel::unwatch()
{
    // The inotify descriptor stays open for the next watch. Removing a watch queues an IN_IGNORED
    // event under its old number; as the member no longer holds that number, the event is not
    // taken for the loss of the current watch.
    if (m_watchDescriptor >= 0 && m_inotifyFd >= 0)
        ::inotify_rm_watch(m_inotifyFd, m_watchDescriptor);
    m_watchDescriptor = -1;
    m_watchedPath.clear();
}

void SingleInstanceChannel::onWatchEvents()
{
    // The records are read in place, so the buffer needs their alignment. It must also hold at
    // least one record with the longest file name, or read() fails.
    alignas(struct inotify_event) char buffer[4096];
    bool selfGone = false;
    for (;;) {
        const ssize_t n = ::read(m_inotifyFd, buffer, sizeof buffer);
        // The descriptor does not block, so an emptied queue ends the loop with an error result
        // instead of waiting.
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            // After any of these the watch no longer stands for the wanted path. IN_IGNORED and
            // IN_UNMOUNT arrive without being part of the mask, and events of an earlier watch are
            // left out by its number.
            if (event->wd == m_watchDescriptor &&
                (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)))
                selfGone = true;
            // A record is a fixed header and len bytes of name, padding included: a 16-byte header
            // with a len of 32 puts the next record 48 bytes further on.
            at += ssize_t(sizeof(struct inotify_event)) + ssize_t(event->len);
        }
    }
    // Moved away, the watch would follow the folder elsewhere.
    if (selfGone)
        unwatch();
    // Runs once for however many events were read, because it looks at the files themselves and
    // not at what the events said.
    reclaim();
}

void SingleInstanceChannel::watchFolder()
{
    // The folder itself, for what goes from it and for its own move, removal or new owner; its
    // parent (shared with every program of the session) only while the folder is missing.
    const QString folder = QFileInfo(m_lockPath).absolutePath();
    const QString parent = QFileInfo(folder).absolutePath();
    const bool present = QFileInfo(folder).isDir();
    const QString wanted = present ? folder : parent;
    // The parent's mask adds IN_CREATE to see the folder come back. Only the folder's mask has
    // IN_DONT_FOLLOW, so a symbolic link put in its place is not watched as if it were the folder.
    const quint32 mask = present ? (IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF |
                                    IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW)
                                 : (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                    IN_MOVE_SELF | IN_ONLYDIR);
    // The path alone would not do: a folder removed and made again has the same path but needs a
    // new watch. onWatchEvents() has reset the descriptor in that case, so the test fails and a
    // new watch is added.
    if (m_watchDescriptor >= 0 && m_watchedPath == wanted)
        return;
    unwatch();
    if (m_inotifyFd < 0) {
        m_inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inotifyFd >= 0) {
            m_inotifyNotifier = new QSocketNotifier(m_inotifyFd, QSocketNotifier::Read, this);
            connect(m_inotifyNotifier, &QSocketNotifier::activated, this,
                    &SingleInstanceChannel::onWatchEvents);
        }
    }
    // Keeps the reason when inotify_init1() failed; otherwise the attempt to add the watch
    // replaces it, before isDir() can change errno.
    int error = errno;
    if (m_inotifyFd >= 0) {
        m_watchDescriptor = m_addWatch(m_inotifyFd, wanted, mask);
        error = errno;
        // Gone meanwhile: seen now rather than never.
        if (m_watchDescriptor < 0 && !QFileInfo(wanted).isDir()) {
            // Queued because reclaim() itself calls watchFolder(): a direct call could nest the
            // two for as long as the folder comes and goes.
            QMetaObject::invokeMethod(this, &SingleInstanceChannel::reclaim, Qt::QueuedConnection);
            return;
        }
    }
    if (m_watchDescriptor >= 0) {
        m_watchedPath = wanted;
        // Once moved, the slow check also sees the default paths come back.
        if (m_slowCheck && !m_moved)
            m_slowCheck->stop();
        return;
    }
    // Logged once for the channel's lifetime, while the slow check is started after each failure.
    // The interval is shown in seconds, so 2500 ms reads as 2.5.
    if (!m_watchFailureLogged) {
        m_watchFailureLogged = true;
        logweave::uiLogger().error(QStringLiteral("SingleInstance: the folder %1 cannot be watched (%2); "
                                                  "its paths are checked every %3 s instead")
                                       .arg(wanted, QString::fromLocal8Bit(std::strerror(error)))
                                       .arg(double(m_slowCheckInterval.count()) / 1000.0));
    }
    startSlowCheck();
}

void SingleInstanceChannel::startSlowCheck()
{
    if (!m_slowCheck) {
        m_slowCheck = new QTimer(this);
        m_slowCheck->setInterval(m_slowCheckInterval);
        connect(m_slowCheck, &QTimer::timeout, this, &SingleInstanceChannel::reclaim);
    }
    // A running timer is left alone: start() would begin the interval anew, and frequent calls
    // could put the check off again and again.
    if (!m_slowCheck->isActive())
        m_slowCheck->start();
}

// Moves the lock and the socket to the paths that a new start would use now. False means that
// nothing was changed, and the caller goes on with the old paths. True means that the lock has
// moved, even if the new socket could not be bound.
bool SingleInstanceChannel::moveToDefaultPaths()
{
    if (!m_followsDefault)
        return false;
    // Worked out afresh, as the defaults may have changed since the constructor; if the lock path
    // is still the same, there is nowhere to move to.
    const QString lockPath = SingleInstanceClient::defaultLockPath();
    const QString socketPath = SingleInstanceClient::defaultSocketPath();
    if (lockPath.isEmpty() || socketPath.isEmpty() || lockPath == m_lockPath)
        return false;
    // Held to the end, so that no other channel sees the list between its two changes. The mutex
    // is not recursive: nothing called from here, listenOnPath() included, may lock it.
    const QMutexLocker locker(&ownedLocksMutex);
    if (ownedLocks().contains(lockPath))
        return false;
    // The new lock is taken before the old one is given up, so a failure leaves the instance with
    // what it had.
    const auto lock = oqutilities::InstanceLock::take(lockPath);
    if (lock.state != oqutilities::InstanceLock::State::held) {
        logweave::uiLogger().error(
            QStringLiteral("SingleInstance: the instance lock cannot be moved to %1: %2")
                .arg(lockPath, lock.state == oqutilities::InstanceLock::State::heldByAnother
                                   ? QStringLiteral("process %1 holds it").arg(lock.holderPid)
                                   : lock.reason));
        return false;
    }
    ownedLocks().insert(lockPath);
    // From now on reclaim() begins by asking whether the defaults have changed once more, which
    // leads back to the first folder when it is usable again.
    m_moved = true;
    startSlowCheck();
    // A listening socket cannot be bound to a new path: a new one takes its place. The open
    // connections stay.
    m_server->close();
    // Released after the server has closed and before m_lockPath is overwritten, since the old
    // path is still needed for the release and the list.
    oqutilities::InstanceLock::release(m_lockPath);
    ownedLocks().remove(m_lockPath);
    const QString from = QFileInfo(m_lockPath).absolutePath();
    m_lockPath = lockPath;
    m_socketPath = socketPath;
    if (listenOnPath(false))
        logweave::uiLogger().warning(
            QStringLiteral(
                "SingleInstance: the folder %1 can no longer be this user's; the instance lock and "
                "socket moved to %2")
                .arg(from, QFileInfo(lockPath).absolutePath()));
    return true;
}

// Compares the files on disk with what this process holds and repairs the differences: first the
// folder and lock file, then the socket, whose path only the lock's holder may bind. With
// everything in place it only renews the watch if needed, so it can be called at any time, by
// events, the timer or a queued call.
void SingleInstanceChannel::reclaim()
{
    if (!m_ownsLock || !m_server)
        return;
    if (m_moved && moveToDefaultPaths()) {
        watchFolder();
        return;
    }
    const QString folder = QFileInfo(m_lockPath).absolutePath();
    // Read with lstat(), so a symbolic link in the folder's place is judged as a link and not by
    // its target. A folder that is simply gone makes the call fail and is made again further down.
    struct stat folderInfo = {};
    const QByteArray nativeFolder = QFile::encodeName(folder);
    // Replaced by something else, or given to another user: a start no longer looks there.
    if (::lstat(nativeFolder.constData(), &folderInfo) == 0 &&
        (!S_ISDIR(folderInfo.st_mode) || folderInfo.st_uid != ::geteuid()) && moveToDefaultPaths()) {
        watchFolder();
        return;
    }
    // A lock on a file that its path no longer names keeps nobody out: the next start would make a
    // new file there and lock that one.
    if (!oqutilities::InstanceLock::namesHeldFile(m_lockPath)) {
        // The lock file needs its folder first. If that cannot be made, the default paths are
        // tried, and failing those the watch is renewed so that a later event brings another
        // attempt.
        if (!oqutilities::Directories::ensurePrivateDirectory(folder)) {
            if (moveToDefaultPaths()) {
                watchFolder();
                return;
            }
            logweave::uiLogger().error(
                QStringLiteral("SingleInstance: the instance lock file is gone and its folder cannot be "
                               "made again: ") +
                folder);
            watchFolder();
            return;
        }
        auto lock = oqutilities::InstanceLock::retake(m_lockPath);
        bool yielded = false;
        if (lock.state == oqutilities::InstanceLock::State::heldByAnother) {
            // A start took the new file first: the newer instance yields. It is asked to quit (it
            // has taken the socket's path too, or will once it listens), and the lock is taken
            // again once it gave it up.
            const qint64 newer = lock.holderPid;
            const auto quit = SingleInstanceClient::requestQuit(m_socketPath, m_lockPath, 5000, 10000);
            // Finding no instance counts as much as a quit: in both cases the new file may be
            // free, and retake() shows whether it is. After any other result the state stays
            // heldByAnother and the switch below gives up.
            if (quit == SingleInstanceClient::QuitResult::quit ||
                quit == SingleInstanceClient::QuitResult::noInstance) {
                lock = oqutilities::InstanceLock::retake(m_lockPath);
                yielded = lock.state == oqutilities::InstanceLock::State::held;
                if (yielded)
                    logweave::uiLogger().warning(
                        QStringLiteral("SingleInstance: the instance lock file was removed and process %1 "
                                       "took the new one; it was asked to quit, and the lock is taken again")
                            .arg(newer));
            }
        }
        switch (lock.state) {
        case oqutilities::InstanceLock::State::held:
            if (!yielded)
                logweave::uiLogger().warning(
                    QStringLiteral("SingleInstance: the instance lock file was removed; it is taken again"));
            break;
        case oqutilities::InstanceLock::State::heldByAnother:
            // A start took the new file first: only the lock's holder binds the socket's path.
            logweave::uiLogger().error(
                QStringLiteral("SingleInstance: the instance lock file was removed and process %1 took "
                               "the new one")
                    .arg(lock.holderPid));
            return;
        case oqutilities::InstanceLock::State::unavailable:
        case oqutilities::InstanceLock::State::notHeld:
            logweave::uiLogger().error(
                QStringLiteral("SingleInstance: the instance lock file was removed and cannot be taken "
                               "again: ") +
                lock.reason);
            // The watch goes on, so a later change in the folder leads to another attempt.
            watchFolder();
            return;
        }
    }
    struct stat info = {};
    // The path counts as this server's only if device and inode match those noted by
    // listenOnPath(). A socket that another process bound under the same name therefore counts as
    // gone.
    const bool socketThere = ::lstat(QFile::encodeName(m_socketPath).constData(), &info) == 0 &&
                             quint64(info.st_dev) == m_socketDevice && quint64(info.st_ino) == m_socketInode;
    // A server that stopped listening is the guard's to start again.
    if (!socketThere && m_server->isListening()) {
        // The listening socket cannot be bound to a new path: a new one takes its place. The open
        // connections stay.
        m_server->close();
        // QLocalServer refuses to listen while it is already listening, hence the close before.
        // The server object stays the same, so its signal connection and the guard go on working.
        if (listenOnPath(false))
            logweave::uiLogger().warning(
                QStringLiteral("SingleInstance: the instance socket was removed; listening again"));
    }
    // Also needed when nothing was repaired: once the folder is back, this takes the watch from
    // the parent to the folder.
    watchFolder();
}

// Returns the lock and socket paths of an instance in the fallback folder, under the same file
// names: a lock "tray.lock" is looked for as "tray.lock" there. It only queries that lock and
// never takes it.
std::optional<std::pair<QString, QString>> SingleInstanceChannel::fallbackHolder() const
{
    if (!m_followsDefault)
        return std::nullopt;
    const QString fallback = oqutilities::Directories::runtimeFallbackPath();
    // A channel already in the fallback folder has nothing else to look for.
    if (QFileInfo(m_lockPath).absolutePath() == fallback)
        return std::nullopt;
    const QString lockPath = fallback + QLatin1Char('/') + QFileInfo(m_lockPath).fileName();
    if (oqutilities::InstanceLock::query(lockPath).state != oqutilities::InstanceLock::State::heldByAnother)
        return std::nullopt;
    return std::pair{lockPath, fallback + QLatin1Char('/') + QFileInfo(m_socketPath).fileName()};
}

// True only if this channel owns the lock. Otherwise either m_heldByAnother is set, with the
// holder's process number, or m_failure gives the reason; listenOrHandOver() chooses between
// handing over and giving up by that flag.
bool SingleInstanceChannel::takeLock()
{
    m_heldByAnother = false;
    m_holderPid = 0;
    m_failure.clear();
    if (m_ownsLock)
        return true;
    if (m_lockPath.isEmpty()) {
        m_failure = QStringLiteral("no private runtime folder for the instance socket");
        logweave::uiLogger().error(QStringLiteral("SingleInstance: cannot listen: ") + m_failure);
        return false;
    }
    if (!oqutilities::Directories::ensurePrivateDirectory(QFileInfo(m_lockPath).absolutePath())) {
        m_failure = QStringLiteral("cannot make the folder private: ") + QFileInfo(m_lockPath).absolutePath();
        logweave::uiLogger().error(QStringLiteral("SingleInstance: cannot listen: ") + m_failure);
        return false;
    }
    // Held from the check to the insertion, so two channels cannot both find the path free and
    // claim it.
    const QMutexLocker locker(&ownedLocksMutex);
    // Another channel of this process counts as another instance, with this process's own number
    // as the holder.
    if (ownedLocks().contains(m_lockPath)) {
        m_heldByAnother = true;
        m_holderPid = QCoreApplication::applicationPid();
        return false;
    }
    const auto lock = m_takeLock(m_lockPath);
    if (!lock.replaced.isEmpty())
        logweave::uiLogger().warning(QStringLiteral("SingleInstance: instance lock file replaced: ") +
                                     lock.replaced);
    if (!lock.mended.isEmpty())
        logweave::uiLogger().warning(QStringLiteral("SingleInstance: instance lock file mended: ") +
                                     lock.mended);
    switch (lock.state) {
    case oqutilities::InstanceLock::State::held:
        // A free lock at the usual path does not prove that no instance runs, so the fallback
        // folder is checked before the lock is kept.
        if (const auto other = fallbackHolder()) {
            // A tray whose runtime folder was lost runs in the fallback folder: it is the instance.
            oqutilities::InstanceLock::release(m_lockPath);
            // Both paths now name the other instance's files, so listenOrHandOver() sends its
            // request to that socket and a repeated listen() tries that lock.
            m_lockPath = other->first;
            m_socketPath = other->second;
            m_heldByAnother = true;
            m_holderPid = oqutilities::InstanceLock::query(m_lockPath).holderPid;
            return false;
        }
        ownedLocks().insert(m_lockPath);
        m_ownsLock = true;
        return true;
    case oqutilities::InstanceLock::State::heldByAnother:
        m_heldByAnother = true;
        m_holderPid = lock.holderPid;
        return false;
    case oqutilities::InstanceLock::State::unavailable:
    case oqutilities::InstanceLock::State::notHeld:
        break;
    }
    m_failure = lock.reason;
    logweave::uiLogger().error(QStringLiteral("SingleInstance: the instance lock cannot be taken: ") +
                               m_failure);
    return false;
}

// Binds the socket at m_socketPath and needs the lock to be held. With quiet set a failure is not
// logged, but m_failure still gets the reason.
bool SingleInstanceChannel::listenOnPath(bool quiet)
{
    m_failure.clear();
    const auto failed = [this, quiet](const QString &reason) {
        m_failure = reason;
        if (!quiet)
            logweave::uiLogger().error(QStringLiteral("SingleInstance: cannot listen: ") + reason);
        return false;
    };
    if (m_socketPath.isEmpty())
        return failed(QStringLiteral("no private runtime folder for the instance socket"));
    // Socket addresses have a small fixed size, 108 bytes on Linux, so a long folder name can be
    // too much; testing it first gives a clear reason.
    if (const QString tooLong = oqutilities::LocalSocketPath::tooLongReason(m_socketPath); !tooLong.isEmpty())
        return failed(tooLong);
    const QString dir = QFileInfo(m_socketPath).absolutePath();
    if (!oqutilities::Directories::ensurePrivateDirectory(dir))
        return failed(QStringLiteral("cannot make the folder private: ") + dir);
    // Made once and kept when the path changes, because the guard holds a pointer to this very
    // object.
    if (!m_server) {
        // No socket options: with them the socket is bound elsewhere and renamed over the path.
        // The private folder guards access.
        m_server = new QLocalServer(this);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceChannel::onNewConnection);
    }
    // The lock is this process's: whatever is at the path was left by an instance that has ended.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath))
        return failed(m_server->errorString());
    // Noted for reclaim(), which recognises the bound socket by these two numbers.
    struct stat info = {};
    if (::lstat(QFile::encodeName(m_socketPath).constData(), &info) == 0) {
        m_socketDevice = quint64(info.st_dev);
        m_socketInode = quint64(info.st_ino);
    }
    return true;
}

// Tries in turn to become the instance and to reach the one that runs, until one succeeds, the
// case is settled or the time is up. It blocks the calling thread. Each round tries the lock
// afresh, so if the holder ends during the wait, this process takes its place.
SingleInstanceChannel::Claim
SingleInstanceChannel::listenOrHandOver(const std::optional<QString> &callbackURL, int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    bool waitLogged = false;
    for (;;) {
        // Steps 1 and 2.
        if (listen())
            return Claim::listening;
        // Nobody else holds the lock, so there is no one to hand over to, and m_failure already
        // has the reason.
        if (!m_heldByAnother)
            return Claim::neither;
        // Step 3: the whole remaining time on one connection, the request sent once.
        const int answerMs = int(std::max<qint64>(deadline.remainingTime(), 100));
        // The answer gets the rest of the limit but at least 100 ms: with 1200 of 5000 ms used it
        // gets 3800, with 4950 used it gets 100 and not 50.
        switch (handOver(m_socketPath, callbackURL, answerMs)) {
        case HandOverResult::delivered:
            return Claim::handedOver;
        case HandOverResult::refused:
            return Claim::refused;
        // Not tried again: the instance may already have the request, and a second one could be
        // handled as well.
        case HandOverResult::unanswered:
            return Claim::unanswered;
        case HandOverResult::unreachable:
            m_failure = SingleInstanceClient::unreachableReason(m_socketPath);
            return Claim::neither;
        case HandOverResult::noInstance: // not listening yet (or its socket was removed)
        case HandOverResult::failed:     // closed unanswered: it is ending
            break;
        }
        // Tested after the attempt, so even a limit of 0 gives one full round.
        if (deadline.hasExpired()) {
            m_failure =
                QStringLiteral("the instance (process %1) does not answer on its socket").arg(m_holderPid);
            return Claim::neither;
        }
        if (!waitLogged) {
            waitLogged = true;
            logweave::uiLogger().info(
                QStringLiteral("SingleInstance: the instance (process %1) does not answer yet; waiting")
                    .arg(m_holderPid));
        }
        // Keeps the loop from spinning on the lock and the socket while the holder starts or ends.
        QThread::msleep(50);
    }
}

void SingleInstanceChannel::onNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Accepts only peers with this process's real user id. The check comes before the guard's
        // admission, so a refused peer is not counted among its connections.
        static const codesign::PeerValidator sameUser(QList<uint>{uint(::getuid())});
        const QString refusal = sameUser.check(socket->socketDescriptor());
        if (!refusal.isEmpty()) {
            logRequest(LocalServerGuard::Level::warning,
                       QStringLiteral("SingleInstance: peer refused: ") + refusal);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (!m_guard->admit(socket))
            continue;
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Bytes that arrived before readyRead was connected may bring no further signal, so they
        // are read at once.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

// Handles one request line per connection. The line may arrive in pieces: until its end is there,
// only the amount waiting is checked, and the next readyRead comes back here.
void SingleInstanceChannel::onReadyRead(QLocalSocket *socket)
{
    m_guard->noteActivity(socket);
    if (!socket->canReadLine()) {
        // The guard reads at most one byte more than the longest request ahead.
        m_guard->exceedsPendingLimit(socket, socket->bytesAvailable(), SingleInstanceClient::refusedAnswer);
        return;
    }
    const QByteArray line = socket->readLine(maximumRequestSize + 1);
    const auto request = SingleInstanceClient::decode(line);
    if (!request) {
        logRequest(LocalServerGuard::Level::warning,
                   QStringLiteral("SingleInstance: malformed request ignored"));
        socket->abort();
        return;
    }
    // A sender that gave up waiting (this process was stopped, say) has withdrawn its request: it
    // was told that it was not delivered, so it is not handled.
    if (!SingleInstanceClient::answerAccepted(socket->socketDescriptor())) {
        logRequest(LocalServerGuard::Level::info,
                   QStringLiteral("SingleInstance: a request whose sender has gone is dropped"));
        socket->abort();
        return;
    }
    switch (request->kind) {
    case Request::Kind::callbackURL:
        // Closed before the signal, so the sender does not wait for the slots. Unlike abort(),
        // used for dropped requests, disconnectFromServer() first sends what is still to be
        // written.
        socket->disconnectFromServer();
        // The URL may carry a sign-in code: it is not logged.
        logRequest(LocalServerGuard::Level::info,
                   QStringLiteral("SingleInstance: callback URL handed over by another process"));
        Q_EMIT callbackURLReceived(request->url);
        return;
    case Request::Kind::activate:
        socket->disconnectFromServer();
        logRequest(LocalServerGuard::Level::info,
                   QStringLiteral("SingleInstance: activation requested by another process"));
        Q_EMIT activationRequested();
        return;
    case Request::Kind::quit:
        // The asker learns that we have gone when this connection closes.
        m_guard->setBusy(socket, true);
        logRequest(LocalServerGuard::Level::info,
                   QStringLiteral("SingleInstance: quit requested by another process"));
        // The connection is left open on return; close() ends it with the server.
        Q_EMIT quitRequested();
        return;
    }
}

// The level is tested first, so an error does not use up any of the budget.
void SingleInstanceChannel::logRequest(LocalServerGuard::Level level, const QString &text)
{
    // Errors (the server stopped listening) are rare and always written.
    if (level != LocalServerGuard::Level::error && !m_requestLogBudget->take())
        return;
    LocalServerGuard::writeLine(level, text);
}

// The presence of the optional decides, not its text: an empty URL is still sent as a callback
// URL, and only no URL at all means activation.
QByteArray SingleInstanceChannel::encodeRequest(const std::optional<QString> &callbackURL)
{
    return SingleInstanceClient::encode(callbackURL ? Request{Request::Kind::callbackURL, *callbackURL}
                                                    : Request{Request::Kind::activate, {}});
}

// The two optionals say different things: an empty outer one means that the line is malformed or a
// quit request, an outer one holding an empty inner one means activation, and with both filled
// there is a URL.
std::optional<std::optional<QString>> SingleInstanceChannel::decodeRequest(const QByteArray &line)
{
    const auto request = SingleInstanceClient::decode(line);
    if (!request || request->kind == Request::Kind::quit)
        return std::nullopt;
    // The empty inner optional is written out because std::nullopt would empty the outer one and
    // read as a malformed line.
    if (request->kind == Request::Kind::activate)
        return std::optional<QString>();
    return std::optional<QString>(request->url);
}

// Makes a single attempt and chooses the kind as encodeRequest() does; repeating it is left to
// listenOrHandOver().
SingleInstanceChannel::HandOverResult
SingleInstanceChannel::handOver(const QString &socketPath, const std::optional<QString> &callbackURL,
                                int timeoutMs)
{
    return SingleInstanceClient::handOver(socketPath,
                                          callbackURL ? Request{Request::Kind::callbackURL, *callbackURL}
                                                      : Request{Request::Kind::activate, {}},
                                          timeoutMs);
}
