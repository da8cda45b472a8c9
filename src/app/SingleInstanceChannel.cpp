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
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Request = SingleInstanceClient::Request;

// The lock paths that channels of this process own: the process-wide lock cannot tell them apart.
QMutex ownedLocksMutex;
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
}

SingleInstanceChannel::SingleInstanceChannel(QString socketPath, QString lockPath, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_lockPath(std::move(lockPath))
{
    if (m_lockPath.isEmpty() && !m_socketPath.isEmpty())
        m_lockPath = m_socketPath + QStringLiteral(".lock");
    m_requestLogBudget = new LogLineBudget(
        maxLoggedRequests,
        [](int notLogged) {
            logweave::uiLogger().info(
                QStringLiteral("SingleInstance: %1 more lines about requests were not logged")
                    .arg(notLogged));
        },
        this);
}

SingleInstanceChannel::~SingleInstanceChannel()
{
    close();
}

void SingleInstanceChannel::close()
{
    // Nothing is taken again from here on.
    delete m_folderWatch;
    m_folderWatch = nullptr;
    // The guard first: it would listen again on a server that stopped.
    delete m_guard;
    m_guard = nullptr;
    // Closing removes the path (and ends the connections, a quit request's too) while the lock
    // still says that the path is this process's.
    delete m_server;
    m_server = nullptr;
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
    if (isListening())
        return true;
    if (!takeLock() || !listenOnPath(false))
        return false;
    // The guard logs a failed attempt to listen again once, not each time.
    if (!m_guard)
        m_guard = new LocalServerGuard(
            m_server, QStringLiteral("SingleInstance"), m_limits, [this] { return listenOnPath(true); },
            [this](LocalServerGuard::Level level, const QString &line) { logRequest(level, line); });
    watchFolder();
    return true;
}

void SingleInstanceChannel::watchFolder()
{
    if (!m_folderWatch) {
        m_folderWatch = new QFileSystemWatcher(this);
        connect(m_folderWatch, &QFileSystemWatcher::directoryChanged, this, &SingleInstanceChannel::reclaim);
    }
    // A removed folder is no longer watched: it is added again once it is back.
    const QString folder = QFileInfo(m_lockPath).absolutePath();
    for (const QString &path : {folder, QFileInfo(folder).absolutePath()}) {
        if (!m_folderWatch->directories().contains(path) && QFileInfo(path).isDir())
            m_folderWatch->addPath(path);
    }
}

void SingleInstanceChannel::reclaim()
{
    if (!m_ownsLock || !m_server)
        return;
    const QString folder = QFileInfo(m_lockPath).absolutePath();
    if (!oqutilities::InstanceLock::namesHeldFile(m_lockPath)) {
        if (!oqutilities::Directories::ensurePrivateDirectory(folder)) {
            logweave::uiLogger().error(
                QStringLiteral("SingleInstance: the instance lock file is gone and its folder cannot be "
                               "made again: ") +
                folder);
            return;
        }
        const auto lock = oqutilities::InstanceLock::retake(m_lockPath);
        switch (lock.state) {
        case oqutilities::InstanceLock::State::held:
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
            watchFolder();
            return;
        }
    }
    struct stat info = {};
    const bool socketThere = ::lstat(QFile::encodeName(m_socketPath).constData(), &info) == 0 &&
                             quint64(info.st_dev) == m_socketDevice && quint64(info.st_ino) == m_socketInode;
    // A server that stopped listening is the guard's to start again.
    if (!socketThere && m_server->isListening()) {
        // The listening socket cannot be bound to a new path: a new one takes its place. The open
        // connections stay.
        m_server->close();
        if (listenOnPath(false))
            logweave::uiLogger().warning(
                QStringLiteral("SingleInstance: the instance socket was removed; listening again"));
    }
    watchFolder();
}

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
    const QMutexLocker locker(&ownedLocksMutex);
    if (ownedLocks().contains(m_lockPath)) {
        m_heldByAnother = true;
        m_holderPid = QCoreApplication::applicationPid();
        return false;
    }
    const auto lock = oqutilities::InstanceLock::take(m_lockPath);
    if (!lock.replaced.isEmpty())
        logweave::uiLogger().warning(QStringLiteral("SingleInstance: instance lock file replaced: ") +
                                     lock.replaced);
    if (!lock.mended.isEmpty())
        logweave::uiLogger().warning(QStringLiteral("SingleInstance: instance lock file mended: ") +
                                     lock.mended);
    switch (lock.state) {
    case oqutilities::InstanceLock::State::held:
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
    m_failure = QStringLiteral("no instance lock: ") + lock.reason;
    logweave::uiLogger().error(QStringLiteral("SingleInstance: cannot listen: ") + m_failure);
    return false;
}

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
    if (const QString tooLong = oqutilities::LocalSocketPath::tooLongReason(m_socketPath); !tooLong.isEmpty())
        return failed(tooLong);
    const QString dir = QFileInfo(m_socketPath).absolutePath();
    if (!oqutilities::Directories::ensurePrivateDirectory(dir))
        return failed(QStringLiteral("cannot make the folder private: ") + dir);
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
    struct stat info = {};
    if (::lstat(QFile::encodeName(m_socketPath).constData(), &info) == 0) {
        m_socketDevice = quint64(info.st_dev);
        m_socketInode = quint64(info.st_ino);
    }
    return true;
}

SingleInstanceChannel::Claim
SingleInstanceChannel::listenOrHandOver(const std::optional<QString> &callbackURL, int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    bool waitLogged = false;
    for (;;) {
        // Steps 1 and 2.
        if (listen())
            return Claim::listening;
        if (!m_heldByAnother)
            return Claim::neither;
        // Step 3: the whole remaining time on one connection, the request sent once.
        const int answerMs = int(std::max<qint64>(deadline.remainingTime(), 100));
        switch (handOver(m_socketPath, callbackURL, answerMs)) {
        case HandOverResult::delivered:
            return Claim::handedOver;
        case HandOverResult::refused:
            return Claim::refused;
        case HandOverResult::unanswered:
            return Claim::unanswered;
        case HandOverResult::unreachable:
            m_failure = SingleInstanceClient::unreachableReason(m_socketPath);
            return Claim::neither;
        case HandOverResult::noInstance: // not listening yet (or its socket was removed)
        case HandOverResult::failed:     // closed unanswered: it is ending
            break;
        }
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
        QThread::msleep(50);
    }
}

void SingleInstanceChannel::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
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
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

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
        Q_EMIT quitRequested();
        return;
    }
}

void SingleInstanceChannel::logRequest(LocalServerGuard::Level level, const QString &text)
{
    // Errors (the server stopped listening) are rare and always written.
    if (level != LocalServerGuard::Level::error && !m_requestLogBudget->take())
        return;
    LocalServerGuard::writeLine(level, text);
}

QByteArray SingleInstanceChannel::encodeRequest(const std::optional<QString> &callbackURL)
{
    return SingleInstanceClient::encode(callbackURL ? Request{Request::Kind::callbackURL, *callbackURL}
                                                    : Request{Request::Kind::activate, {}});
}

std::optional<std::optional<QString>> SingleInstanceChannel::decodeRequest(const QByteArray &line)
{
    const auto request = SingleInstanceClient::decode(line);
    if (!request || request->kind == Request::Kind::quit)
        return std::nullopt;
    if (request->kind == Request::Kind::activate)
        return std::optional<QString>();
    return std::optional<QString>(request->url);
}

SingleInstanceChannel::HandOverResult
SingleInstanceChannel::handOver(const QString &socketPath, const std::optional<QString> &callbackURL,
                                int timeoutMs)
{
    return SingleInstanceClient::handOver(socketPath,
                                          callbackURL ? Request{Request::Kind::callbackURL, *callbackURL}
                                                      : Request{Request::Kind::activate, {}},
                                          timeoutMs);
}
