/*
 * Listens on a local socket in a private folder and opens web pages for peers that pass
 * validation. A new connection goes through the guard, the validator and then serve(), which
 * decodes frames into requests; handleRequest checks the URL and the opening rate before it calls
 * the opener, whose answer returns to the provider's thread as a reply. A folder keeper holds a
 * lock on the folder and restores folder and socket at the same path when they are removed, so the
 * endpoint stays valid. Logging must be configured before a provider is made.
 */
#include "services/guiservices/GUIServicesProvider.h"

#include "platform/codesign/PeerCredentials.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"
#include "platform/daemonlink/wire/Protocol.h"
#include "platform/utilities/Directories.h"
#include "platform/utilities/LocalSocketPath.h"
#include "services/guiservices/GUIServiceLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace wire = daemonlink::wire;

namespace {

const QString kSocketName = QStringLiteral("gui-services.sock");

// The prefix must stay in step with the "gui-services-*" filter in removeEndedFolders, or left
// folders are no longer found. mkdtemp replaces the six X.
const QString kFolderPattern = QStringLiteral("gui-services-XXXXXX");

int openFolder(const QString &path)
{
    // A symbolic link or a plain file at the path is refused. O_CLOEXEC keeps a started program
    // from inheriting the descriptor, which would hold the lock beyond this process's end.
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

// An exclusive lock on a folder (flock), held until the descriptor closes; -1 when not taken.
// wait: false for a lock that another process may hold.
int lockFolder(const QString &path, bool wait)
{
    const int fd = openFolder(path);
    // flock belongs to the open descriptor, not to the process, so a second provider in the same
    // process is kept out as well.
    if (fd >= 0 && ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Closes its descriptor at the end of the scope, which also releases a folder lock taken through
// it. Do not copy it: both copies would close the same number.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Whether a process listens on the socket at path.
bool listensAt(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The address needs room for a closing zero: with the 108 bytes Linux gives sun_path, a path
    // of 107 bytes fits and one of 108 does not.
    if (size_t(native.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    // Non-blocking, so that a listener with a full backlog cannot hold up the clean-up.
    Descriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (socket.fd < 0)
        return false;
    const int connected = ::connect(socket.fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    // A full backlog (EAGAIN) is a listener too.
    return connected == 0 || errno == EAGAIN || errno == EINPROGRESS;
}

// Removes the folders that providers left when they ended (killed, say). A provider holds a lock
// on its folder from making it until its end; one without it (a start that had no such lock) is
// kept while it listens. Under the runtime folder's lock, which making a folder takes too.
void removeEndedFolders(const QString &base)
{
    const QDir folder(base);
    const QStringList names = folder.entryList({QStringLiteral("gui-services-*")},
                                               QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        struct stat info = {};
        // lstat does not follow links, so a link with a matching name is skipped, as is a folder
        // of another user.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        // Held until the end of this round, so the folder stays locked while it is being removed.
        const Descriptor lock{lockFolder(path, false)};
        if (lock.fd < 0 || listensAt(QDir(path).filePath(kSocketName)))
            continue;
        if (QDir(path).removeRecursively())
            panekit::guiServiceLog().info([name]() -> QString {
                return QStringLiteral("removed the folder of a listener that has ended: ") + name;
            });
    }
}

// A unique 0700 folder under base, locked by this process (its descriptor in *lock); empty on
// failure. The folders of ended providers are removed first.
QString makePrivateDirectory(const QString &base, int *lock)
{
    if (base.isEmpty() || !oqutilities::Directories::ensurePrivateDirectory(base))
        return {};
    // Makes clean-up and creation one step between processes. Without it another start could come
    // between mkdtemp and the folder's own lock, find a folder that is neither locked nor listened
    // in, and remove it.
    const Descriptor baseLock{lockFolder(base, true)};
    removeEndedFolders(base);
    // mkdtemp writes the final name into this buffer, so it has to be a modifiable copy.
    QByteArray pattern = QFile::encodeName(QDir(base).filePath(kFolderPattern));
    if (!::mkdtemp(pattern.data()))
        return {};
    const QString path = QFile::decodeName(pattern);
    *lock = lockFolder(path, false);
    return path;
}

// What the provider keeps of its folder, to make it again when it is removed.
class FolderKeeper : public QObject
{
public:
    using QObject::QObject;
    // Closing the descriptor gives up the folder's lock; from then on a later start may clear the
    // folder away.
    ~FolderKeeper() override
    {
        if (lock >= 0)
            ::close(lock);
    }
    QString base;
    QString directory;
    int lock = -1;
    QFileSystemWatcher *watch = nullptr;
    // Device and inode tell the provider's own socket file from another one that has appeared at
    // the same path.
    quint64 socketDevice = 0;
    quint64 socketInode = 0;

    void noteSocket(const QString &path)
    {
        struct stat info = {};
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
            socketDevice = quint64(info.st_dev);
            socketInode = quint64(info.st_ino);
        }
    }
    bool socketThere(const QString &path) const
    {
        struct stat info = {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
               quint64(info.st_dev) == socketDevice && quint64(info.st_ino) == socketInode;
    }
    // Whether the folder at its path is still the locked one.
    bool folderThere() const
    {
        struct stat atPath = {};
        struct stat held = {};
        // lstat looks at what the path names now, fstat at the folder behind the held descriptor.
        // A folder removed and made again differs in its inode, which cannot be reused while the
        // descriptor is open.
        return lock >= 0 && ::lstat(QFile::encodeName(directory).constData(), &atPath) == 0 &&
               ::fstat(lock, &held) == 0 && atPath.st_dev == held.st_dev && atPath.st_ino == held.st_ino;
    }
    // Makes the folder again at its path (private, locked); false when it cannot.
    bool remake()
    {
        if (!oqutilities::Directories::ensurePrivateDirectory(base))
            return false;
        const Descriptor baseLock{lockFolder(base, true)};
        // An existing folder is accepted at first, since something else may have made it again
        // already; the checks below decide whether it can be used.
        if (::mkdir(QFile::encodeName(directory).constData(), 0700) != 0 && errno != EEXIST)
            return false;
        struct stat info = {};
        // The folder must be a real directory of this user that is closed to group and others:
        // mode 0700 & 077 is 0 and passes, 0750 & 077 is 050 and is refused.
        if (::lstat(QFile::encodeName(directory).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
            return false;
        // The old descriptor still locks the removed folder, which is another inode, so the two
        // locks do not collide. It is closed only once the new lock is held, and a failure leaves
        // it unchanged.
        const int fresh = lockFolder(directory, false);
        if (fresh < 0)
            return false;
        if (lock >= 0)
            ::close(lock);
        lock = fresh;
        return true;
    }
    // Watches the folder, the runtime folder and its parent; a removed one is added again once
    // it is back.
    void arm()
    {
        // The runtime folder is shared with the session's programs: watched only while base is
        // missing, so that their files do not wake an idle process.
        const QString parent = QFileInfo(base).absolutePath();
        // When base disappears, the parent is watched instead. The return of base then signals a
        // change, the folder is remade, and the next call here drops the parent again.
        const bool baseThere = QFileInfo(base).isDir();
        if (baseThere && watch->directories().contains(parent))
            watch->removePath(parent);
        for (const QString &path : {directory, base, parent}) {
            if (path == parent && baseThere)
                continue;
            // The watcher forgets a directory that is removed from disk, so a remade one has to be
            // added again. A path that does not exist yet is left for a later call.
            if (!watch->directories().contains(path) && QFileInfo(path).isDir())
                watch->addPath(path);
        }
    }
};

// The address without query and fragment: sign-in pages carry one-time values there.
QString loggableUrl(const QUrl &url)
{
    // User info is dropped too, as it can hold a name and password.
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

} // namespace

LocalServerGuard::Limits GUIServicesProvider::defaultLimits()
{
    LocalServerGuard::Limits limits;
    limits.maxConnections = 16;
    limits.idleTimeout = std::chrono::seconds(10);
    // An openURL request is a few kilobytes; the frame format would allow 16 MiB.
    limits.maxPendingBytes = qint64{256} * 1024;
    return limits;
}

GUIServicesProvider::GUIServicesProvider(std::shared_ptr<const ZQCodeSignValidatorProtocol> validator,
                                         UrlOpener opener, const QString &runtimeDirectory, QObject *parent,
                                         const LocalServerGuard::Limits &limits)
    : QObject(parent), m_validator(std::move(validator)), m_opener(std::move(opener)), m_clock([] {
          // A steady clock, so that the one-second windows do not shift when the system time is
          // changed.
          return std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::steady_clock::now().time_since_epoch());
      })
{
    // A missing validator stops the process at once, so that no peer is ever served without a
    // check.
    if (!m_validator)
        qFatal("GUIServicesProvider needs a peer validator");

    const QString base =
        runtimeDirectory.isEmpty() ? oqutilities::Directories::runtimeDirectory() : runtimeDirectory;
    int folderLock = -1;
    m_directory = makePrivateDirectory(base, &folderLock);
    auto *keeper = new FolderKeeper(this);
    // The keeper owns the lock from here on. As a child object it is deleted after the provider's
    // destructor body, so the folder is still locked while it is being removed there.
    keeper->lock = folderLock;
    if (m_directory.isEmpty()) {
        m_failure = QStringLiteral("cannot make a private folder for the listener");
        panekit::guiServiceLog().error([this]() -> QString { return m_failure; });
        return;
    }

    const QString path = QDir(m_directory).filePath(kSocketName);
    // Checked before listening. The folder just made is removed and its path forgotten, which
    // leaves the destructor nothing to clean up.
    if (const QString tooLong = oqutilities::LocalSocketPath::tooLongReason(path); !tooLong.isEmpty()) {
        m_failure = tooLong;
        panekit::guiServiceLog().error(
            [this]() -> QString { return QStringLiteral("cannot listen: ") + m_failure; });
        QDir().rmdir(m_directory);
        m_directory.clear();
        return;
    }
    m_server = new QLocalServer(this);
    // Has to be set before listen(), because Qt applies the access options when it creates the
    // socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        m_failure = m_server->errorString();
        panekit::guiServiceLog().error(
            [this]() -> QString { return QStringLiteral("listen failed: ") + m_failure; });
        // The folder's path is kept, so the destructor still removes it; the server exists but
        // does not listen, and isListening() answers false.
        return;
    }
    m_endpoint = m_server->fullServerName();
    // onNewConnection uses the guard, which is made only in the next statement. The signal comes
    // from the event loop, so the guard is there by then.
    connect(m_server, &QLocalServer::newConnection, this, &GUIServicesProvider::onNewConnection);
    m_guard = new LocalServerGuard(
        m_server, QStringLiteral("GUIServicesProvider"), limits,
        [this, path] { return m_server->listen(path); },
        [](LocalServerGuard::Level level, const QString &text) {
            if (level == LocalServerGuard::Level::info)
                panekit::guiServiceLog().info([text]() -> QString { return text; });
            else
                panekit::guiServiceLog().error([text]() -> QString { return text; });
        });
    panekit::guiServiceLog().debug([]() -> QString { return QStringLiteral("start listening..."); });

    // The daemon knows this path: a clean-up of the runtime folder does not take it away.
    keeper->base = base;
    keeper->directory = m_directory;
    keeper->noteSocket(path);
    keeper->watch = new QFileSystemWatcher(keeper);
    m_folderWatch = keeper->watch;
    connect(keeper->watch, &QFileSystemWatcher::directoryChanged, this, [this, keeper, path] {
        // The folder comes before the socket, which needs it to listen in. remake() runs only when
        // the folder at the path is no longer the locked one.
        if (!keeper->folderThere() && !keeper->remake()) {
            panekit::guiServiceLog().error([folder = keeper->directory]() -> QString {
                return QStringLiteral("the listener's folder was removed and cannot be made again: ") +
                       folder;
            });
            // Watches are renewed after a failure too, so that the next change in a watched folder
            // starts another attempt.
            keeper->arm();
            return;
        }
        if (!keeper->socketThere(path)) {
            // A server whose socket file was removed still counts as listening, and listen()
            // refuses in that state, so it has to be closed first.
            m_server->close();
            if (m_server->listen(path)) {
                // Creating the socket changes the folder and may signal again; with the new inode
                // noted, that signal finds nothing to repair.
                keeper->noteSocket(path);
                panekit::guiServiceLog().info(
                    []() -> QString { return QStringLiteral("the socket was removed; listening again"); });
            } else {
                panekit::guiServiceLog().error([why = m_server->errorString()]() -> QString {
                    return QStringLiteral("the socket was removed; cannot listen again: ") + why;
                });
            }
        }
        keeper->arm();
    });
    keeper->arm();
}

GUIServicesProvider::~GUIServicesProvider()
{
    if (m_server)
        m_server->close();
    if (!m_directory.isEmpty()) {
        // rmdir takes only an empty folder, so the socket file has to go first.
        QFile::remove(QDir(m_directory).filePath(kSocketName));
        QDir().rmdir(m_directory);
    }
}

// Ends the restoring only: the keeper still holds the folder's lock, and the server goes on
// listening.
void GUIServicesProvider::stopKeepingFolder()
{
    // The keeper looks at its watch only from the watch's own signal.
    delete m_folderWatch;
    m_folderWatch = nullptr;
}

QString GUIServicesProvider::endpoint() const
{
    return m_endpoint;
}

bool GUIServicesProvider::isListening() const
{
    return m_server && m_server->isListening();
}

bool GUIServicesProvider::logsConnection()
{
    using namespace std::chrono_literals;
    const std::chrono::milliseconds now = m_clock();
    // A window starts with a connection, not with a timer: one begun at 5000 ms still covers 5999
    // ms, and a connection at 6000 ms opens the next. The number left out is therefore logged when
    // a later connection arrives. A negative start means that there has been no window yet.
    if (m_connectionLogSecond.count() < 0 || now - m_connectionLogSecond >= 1s) {
        if (m_connectionsNotLogged > 0) {
            panekit::guiServiceLog().info([count = m_connectionsNotLogged]() -> QString {
                return QStringLiteral("%1 more connections were not logged").arg(count);
            });
        }
        m_connectionLogSecond = now;
        m_connectionsLogged = 0;
        m_connectionsNotLogged = 0;
    }
    if (m_connectionsLogged < maxLoggedConnections) {
        ++m_connectionsLogged;
        return true;
    }
    ++m_connectionsNotLogged;
    return false;
}

void GUIServicesProvider::onNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!m_guard->admit(socket))
            continue;
        // A flood of connections must not rotate the log history away.
        const bool logged = logsConnection();
        const qintptr descriptor = socket->socketDescriptor();
        // The credentials read here serve the log lines only; a peer whose pid is unknown is still
        // judged by the validator.
        const auto peer = codesign::readPeerCredentials(descriptor);
        const QString pid = peer ? QString::number(peer->pid) : QStringLiteral("unknown");
        if (logged) {
            panekit::guiServiceLog().debug(
                [pid]() -> QString { return QStringLiteral("Validating new connection from pid: ") + pid; });
        }
        try {
            // Refuses by throwing. It must come before serve(), so that nothing a peer sends is
            // read until the peer has passed.
            m_validator->validateXpcConnectionDynamic(descriptor);
        } catch (const CodeSignValidationError &error) {
            const QString &why = error.description();
            if (logged) {
                panekit::guiServiceLog().error([pid, why]() -> QString {
                    return QStringLiteral("Connection validation failed for pid: ") + pid +
                           QStringLiteral(", error: ") + why;
                });
            }
            // abort() drops the connection without waiting for unsent data, and the object is
            // deleted later from the event loop.
            socket->abort();
            socket->deleteLater();
            Q_EMIT connectionRefused();
            continue;
        }
        if (logged) {
            panekit::guiServiceLog().debug([pid]() -> QString {
                return QStringLiteral("Connection peer validation passed for pid: ") + pid;
            });
        }
        serve(socket);
        if (logged)
            panekit::guiServiceLog().debug(
                []() -> QString { return QStringLiteral("new connection accepted"); });
        Q_EMIT connectionAccepted();
    }
}

void GUIServicesProvider::serve(QLocalSocket *socket)
{
    // The server creates its sockets as its own children; the provider takes this one over.
    socket->setParent(this);
    // One decoder for each connection, kept alive by the readyRead handler, so a frame split over
    // several reads is put together across signals.
    auto decoder = std::make_shared<wire::FrameDecoder>();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The pointer is used only as a key here. Without the removal, a later socket at the same
    // address would inherit the old one's openings.
    connect(socket, &QObject::destroyed, this, [this, socket] { m_openingsBy.remove(socket); });
    // Answers count as activity: the idle limit applies again once a reply went out.
    connect(socket, &QLocalSocket::bytesWritten, this, [this, socket] { m_guard->setBusy(socket, false); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, decoder] {
        m_guard->noteActivity(socket);
        decoder->append(socket->readAll());
        // One read can bring several frames, so decoding goes on until the decoder asks for more
        // data.
        for (;;) {
            QJsonObject object;
            const auto status = decoder->next(&object);
            if (status == wire::FrameDecoder::Status::NeedMore) {
                // What stays buffered is one unfinished frame.
                m_guard->exceedsPendingLimit(socket, decoder->bufferedBytes());
                return;
            }
            if (status == wire::FrameDecoder::Status::Error) {
                panekit::guiServiceLog().error([decoder]() -> QString {
                    return QStringLiteral("closing connection: ") + decoder->errorString();
                });
                socket->abort();
                return;
            }
            wire::Message message;
            QString why;
            if (!wire::parseMessage(object, &message, &why)) {
                // Only a broken request is answered; other malformed messages are passed over. The
                // connection stays open because the frame itself was readable.
                if (object.value(QStringLiteral("kind")).toString() == QLatin1String(wire::kKindRequest))
                    sendReply(socket, wire::makeErrorReply(message.id, wire::MalformedRequest, why));
                continue;
            }
            if (message.kind != wire::MessageKind::Request)
                continue;
            // Set before the request is handled: a reply flushed there can emit bytesWritten at
            // once, and setting the flag afterwards would leave the socket marked busy.
            m_guard->setBusy(socket, true);
            handleRequest(socket, message.id, message.method, message.params);
        }
    });
}

void GUIServicesProvider::handleRequest(QLocalSocket *socket, qint64 id, const QString &method,
                                        const QJsonObject &params)
{
    if (method != QLatin1String("openURL")) {
        sendReply(socket,
                  wire::makeErrorReply(id, wire::UnknownMethod, QStringLiteral("Unknown method: ") + method));
        return;
    }
    const QJsonValue urlValue = params.value(QStringLiteral("url"));
    // toString() would turn a number or a missing value into an empty text, so the type is checked
    // first for a fitting error.
    if (!urlValue.isString()) {
        sendReply(socket,
                  wire::makeErrorReply(id, wire::MalformedRequest, QStringLiteral("url must be a text")));
        return;
    }
    const QUrl url(urlValue.toString(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    panekit::guiServiceLog().debug(
        [url]() -> QString { return QStringLiteral("open URL: ") + loggableUrl(url); });
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        panekit::guiServiceLog().error(
            []() -> QString { return QStringLiteral("refused to open a URL that is not http or https"); });
        sendReply(socket, wire::makeErrorReply(id, wire::InternalError,
                                               QStringLiteral("Only http and https addresses are opened")));
        return;
    }
    if (!m_opener) {
        sendReply(socket,
                  wire::makeErrorReply(id, wire::InternalError, QStringLiteral("No browser available")));
        return;
    }
    // Checked last, so that only requests that would reach the opener count against the limits.
    if (!admitOpening(socket)) {
        sendReply(socket, wire::makeErrorReply(id, wire::InvalidState,
                                               QStringLiteral("Too many pages to open, try again later")));
        return;
    }

    // The opener may answer on any thread, and must not answer twice.
    auto answered = std::make_shared<std::atomic_bool>(false);
    // Both pointers turn null when their object is destroyed, since the browser's answer may come
    // after the peer or the provider has gone.
    QPointer<QLocalSocket> target(socket);
    QPointer<GUIServicesProvider> self(this);
    m_opener(url, [answered, target, self, id](std::optional<QString> error) {
        // exchange() returns the former value: the first answer sees false and goes on, and each
        // later one sees true and is dropped.
        if (answered->exchange(true))
            return;
        QJsonObject reply;
        if (error) {
            reply = wire::makeErrorReply(id, wire::InternalError,
                                         QStringLiteral("Error from default browser: ") + *error);
            panekit::guiServiceLog().error(
                [e = *error]() -> QString { return QStringLiteral("Error from default browser: ") + e; });
        } else {
            reply = wire::makeReply(id, {{QStringLiteral("message"), QLatin1String(kOpenedText)}});
        }
        // Written on the provider's thread; dropped when the peer is gone.
        if (GUIServicesProvider *provider = self.data()) {
            // Runs at once if the answer came on the provider's thread and is queued to it
            // otherwise. The socket is tested inside the call, because the peer may leave while
            // the call waits.
            QMetaObject::invokeMethod(provider, [target, reply] {
                if (target)
                    sendReply(target.data(), reply);
            });
        }
    });
}

bool GUIServicesProvider::admitOpening(QLocalSocket *socket)
{
    using namespace std::chrono_literals;
    const std::chrono::milliseconds now = m_clock();
    const auto forget = [now](std::deque<std::chrono::milliseconds> &times) {
        // A sliding window with the oldest time in front: with openings at 0 and 400 ms, a request
        // at 1000 ms drops the first and still counts the second.
        while (!times.empty() && now - times.front() >= 1s)
            times.pop_front();
    };
    // Makes an empty entry on a connection's first request; the destroyed handler in serve()
    // removes it.
    std::deque<std::chrono::milliseconds> &mine = m_openingsBy[socket];
    forget(mine);
    forget(m_openings);
    // Both limits must have room: the one for this connection and the one shared by all
    // connections.
    if (mine.size() >= size_t(maxOpensPerConnection) || m_openings.size() >= size_t(maxOpens)) {
        // One line a second at most, however long the flood.
        if (m_lastRefusalLogged.count() < 0 || now - m_lastRefusalLogged >= 1s) {
            m_lastRefusalLogged = now;
            panekit::guiServiceLog().error(
                []() -> QString { return QStringLiteral("too many pages to open, refusing requests"); });
        }
        return false;
    }
    // Only admitted openings are noted, in both lists, so refused requests do not lengthen the
    // wait.
    mine.push_back(now);
    m_openings.push_back(now);
    return true;
}

void GUIServicesProvider::sendReply(QLocalSocket *socket, const QJsonObject &reply)
{
    // The peer may have hung up before a delayed answer arrives; the reply is then dropped.
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write(wire::encodeFrame(reply));
    // Sends what the socket takes right away instead of leaving it to the event loop.
    socket->flush();
}

#include "moc_GUIServicesProvider.cpp"
