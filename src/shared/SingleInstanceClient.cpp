/*
 * Hands one request to the running instance over a local socket, and derives the socket and lock
 * paths both sides use. The exchange itself is in the anonymous send(): it connects, checks whose
 * process listens, writes one line of JSON and reads one line back. handOver() runs it once;
 * requestQuit() repeats it while nobody listens but another process holds the lock, then waits for
 * the peer process to end. The caller owns the socket because requestQuit() still needs the
 * connection after the answer. These calls block their thread for up to the given timeouts.
 */
#include "shared/SingleInstanceClient.h"

#include "platform/codesign/PeerCredentials.h"
#include "platform/codesign/PeerValidator.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/Directories.h"
#include "platform/utilities/InstanceLock.h"
#include "platform/utilities/LocalSocketPath.h"
#include "shared/GlobalConstants.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr QLatin1String kRequestKey{"request"};
constexpr QLatin1String kUrlKey{"url"};
constexpr QLatin1String kActivate{"activate"};
constexpr QLatin1String kCallbackURL{"callbackURL"};
constexpr QLatin1String kQuit{"quit"};

bool sameUser(const QLocalSocket &socket)
{
    // Built on the first call and kept, so the user ID is the one the process had then.
    static const codesign::PeerValidator validator(QList<uint>{uint(::getuid())});
    return validator.check(socket.socketDescriptor()).isEmpty();
}

// Connects, checks the listener and sends; false (with the result) when that did not work.
std::optional<SingleInstanceClient::HandOverResult> send(QLocalSocket &socket, const QString &socketPath,
                                                         const SingleInstanceClient::Request &request,
                                                         int timeoutMs)
{
    using R = SingleInstanceClient::HandOverResult;
    // An empty path counts as no instance here; requestQuit() filters empty paths out beforehand
    // because its noInstance promises more.
    if (socketPath.isEmpty())
        return R::noInstance;
    if (const QString tooLong = SingleInstanceClient::unreachableReason(socketPath); !tooLong.isEmpty()) {
        logweave::uiLogger().error(QStringLiteral("SingleInstance: ") + tooLong);
        return R::unreachable;
    }
    // Started before connecting, so all steps share one budget: with 3000 ms, a connection that
    // takes 1000 leaves 2000 for the write and the answer.
    const QDeadlineTimer deadline(timeoutMs);
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return R::noInstance;
    // Checked before anything is written, so a callback URL does not reach another user's process.
    if (!sameUser(socket)) {
        logweave::uiLogger().warning(
            QStringLiteral("SingleInstance: the instance socket belongs to another user"));
        return R::failed;
    }
    const QByteArray message = SingleInstanceClient::encode(request);
    // The size includes the closing newline: 65536 bytes still go out, 65537 do not.
    if (message.size() > SingleInstanceClient::maximumRequestSize) {
        logweave::uiLogger().warning(
            QStringLiteral("SingleInstance: a request of %1 bytes is longer than the instance takes")
                .arg(message.size()));
        return R::refused;
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))))
        return R::failed;
    // The answer may come with the connection's end (a refusal closes it at once). One request per
    // hand-over: a stopped instance queues every request it is sent and would handle each later.
    bool open = true;
    // One read may bring only part of the answer, so the loop goes on until a whole line is
    // buffered, the connection ends or the time is up.
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState) {
        if (!socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
            // A failed wait means either that time ran out or that the peer closed; only the first
            // leaves the connection open and leads to the withdrawal below.
            open = socket.state() == QLocalSocket::ConnectedState;
            break;
        }
    }
    if (!socket.canReadLine() && open && socket.state() == QLocalSocket::ConnectedState) {
        // Withdrawn: from here on the instance's answer cannot be sent, and an answer sent before
        // it is still read.
        ::shutdown(int(socket.socketDescriptor()), SHUT_RD);
        // The zero timeout takes in only what has already arrived; without this call canReadLine()
        // would see just Qt's own buffer and miss an answer that came in at the last moment.
        socket.waitForReadyRead(0);
        if (!socket.canReadLine())
            return R::unanswered;
    }
    // The longest known answer, "refused\n", has 8 bytes and fits. A longer line is cut at the
    // limit, matches neither answer and ends as failed, as does a connection closed without one.
    const QByteArray answer = socket.canReadLine() ? socket.readLine(16) : QByteArray();
    if (answer == SingleInstanceClient::refusedAnswer)
        return R::refused;
    if (answer != SingleInstanceClient::acceptedAnswer)
        return R::failed;
    // No value means success; handOver() turns it into delivered and requestQuit() leaves its loop
    // on it.
    return std::nullopt;
}

// True while the process runs; an ended one that its parent has not reaped yet counts as ended.
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name stands in parentheses and may itself contain spaces or ")", so the last ")"
    // is the one that ends it. In "12 (a) b) Z 1" the state letter follows two characters after
    // that.
    const qsizetype close = line.lastIndexOf(')');
    // A line without ")" counts as running, so the caller waits on to its deadline and does not
    // report an end too early.
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

} // namespace

QString SingleInstanceClient::unreachableReason(const QString &socketPath)
{
    return oqutilities::LocalSocketPath::tooLongReason(socketPath);
}

bool SingleInstanceClient::answerAccepted(qintptr socketDescriptor)
{
    // sizeof counts the terminating zero: 4 for "ok\n", so 3 bytes are sent.
    constexpr qsizetype length = sizeof(acceptedAnswer) - 1;
    // Straight on the descriptor, nothing buffered before it: a sender that withdrew its request
    // (or closed) makes this fail instead of the answer waiting in a buffer.
    const ssize_t sent =
        ::send(int(socketDescriptor), acceptedAnswer, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    // MSG_NOSIGNAL turns a closed peer into a result of -1 where SIGPIPE would otherwise be
    // raised. Anything short of the whole line counts as not answered.
    return sent == ssize_t(length);
}

QString SingleInstanceClient::applicationID()
{
    return GlobalConstants::mainAppBundleID().value_or(GlobalConstants::appBundleID());
}

QString SingleInstanceClient::socketPath(const QString &applicationID)
{
    if (applicationID.isEmpty())
        return {};
    const QString dir = oqutilities::Directories::runtimeDirectory();
    if (dir.isEmpty())
        return {};
    // Six digest bytes give 12 hex digits, so the file name has 26 characters for any ID. Socket
    // paths have a small system limit, which the lock's path, an ordinary file, does not share.
    const QByteArray digest = QCryptographicHash::hash(applicationID.toUtf8(), QCryptographicHash::Sha256);
    return dir + QStringLiteral("/instance-") + QString::fromLatin1(digest.left(6).toHex()) +
           QStringLiteral(".sock");
}

// A slash in the ID becomes %2F, so the result stays a single entry of the runtime folder.
QString SingleInstanceClient::lockPath(const QString &applicationID)
{
    if (applicationID.isEmpty())
        return {};
    const QString dir = oqutilities::Directories::runtimeDirectory();
    if (dir.isEmpty())
        return {};
    // Letters, digits, '.', '-' and '_' as they are, the rest percent-encoded.
    return dir + QLatin1Char('/') +
           QString::fromLatin1(applicationID.toUtf8().toPercentEncoding(QByteArrayLiteral("._-"))) +
           QStringLiteral(".tray.lock");
}

QString SingleInstanceClient::defaultSocketPath()
{
    return socketPath(applicationID());
}

QString SingleInstanceClient::defaultLockPath()
{
    return lockPath(applicationID());
}

QString SingleInstanceClient::unreachableReason(const QString &socketPath, const QString &lockPath)
{
    if (socketPath.isEmpty() || lockPath.isEmpty())
        return QStringLiteral("no private runtime folder for the instance socket");
    if (QString tooLong = unreachableReason(socketPath); !tooLong.isEmpty())
        return tooLong;
    // The socket itself is not tried here, so the text for heldByAnother holds only after an
    // attempt to reach the instance has failed.
    const auto lock = oqutilities::InstanceLock::query(lockPath);
    if (lock.state == oqutilities::InstanceLock::State::unavailable)
        return lock.reason;
    if (lock.state == oqutilities::InstanceLock::State::heldByAnother)
        return QStringLiteral("the instance (process %1) does not answer on its socket").arg(lock.holderPid);
    return {};
}

QByteArray SingleInstanceClient::encode(const Request &request)
{
    QJsonObject object;
    switch (request.kind) {
    case Request::Kind::activate:
        object.insert(kRequestKey, kActivate);
        break;
    case Request::Kind::callbackURL:
        object.insert(kRequestKey, kCallbackURL);
        object.insert(kUrlKey, request.url);
        break;
    case Request::Kind::quit:
        object.insert(kRequestKey, kQuit);
        break;
    }
    // The newline ends the message. JSON escapes line breaks inside the URL, so no other newline
    // byte can occur: activate becomes {"request":"activate"} and one newline.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<SingleInstanceClient::Request> SingleInstanceClient::decode(const QByteArray &line)
{
    // Tested before parsing, so an oversized line costs no JSON work.
    if (line.size() > maximumRequestSize)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A missing or non-text value reads as an empty string, which matches no kind and falls
    // through to the end.
    const QString request = object.value(kRequestKey).toString();
    if (request == kActivate)
        return Request{Request::Kind::activate, {}};
    if (request == kQuit)
        return Request{Request::Kind::quit, {}};
    if (request == kCallbackURL && object.value(kUrlKey).isString())
        return Request{Request::Kind::callbackURL, object.value(kUrlKey).toString()};
    return std::nullopt;
}

SingleInstanceClient::HandOverResult SingleInstanceClient::handOver(const QString &socketPath,
                                                                    const Request &request, int timeoutMs)
{
    QLocalSocket socket;
    return send(socket, socketPath, request, timeoutMs).value_or(HandOverResult::delivered);
}

SingleInstanceClient::QuitResult SingleInstanceClient::requestQuit(const QString &socketPath,
                                                                   const QString &lockPath,
                                                                   int answerTimeoutMs, int quitTimeoutMs)
{
    using LockState = oqutilities::InstanceLock::State;
    // Must come before send(), which reports an empty path as noInstance; here that result is kept
    // for a lock nobody else holds.
    if (socketPath.isEmpty() || lockPath.isEmpty())
        return QuitResult::unreachable;
    QLocalSocket socket;
    const QDeadlineTimer answerDeadline(answerTimeoutMs);
    for (;;) {
        // Each attempt gets what is left of the common deadline. The minimum of 1 ms leaves a last
        // try when the deadline passes during the pause below.
        const auto failure = send(socket, socketPath, Request{Request::Kind::quit, {}},
                                  int(std::max<qint64>(answerDeadline.remainingTime(), 1)));
        if (!failure)
            break;
        if (*failure == HandOverResult::unreachable)
            return QuitResult::unreachable;
        // Refused and unanswered end here too. Only noInstance is tried again, since after the
        // others a repeat could give the same instance a second quit request.
        if (*failure != HandOverResult::noInstance)
            return QuitResult::failed;
        // Nobody answers: none runs only when nobody holds the lock; its holder may be starting
        // (between taking the lock and listening) or quitting (its socket closed, the lock not
        // yet given up).
        const auto lock = oqutilities::InstanceLock::query(lockPath);
        if (lock.state == LockState::notHeld || lock.state == LockState::held)
            return QuitResult::noInstance;
        // Past this point another process holds the lock and time is left, the one case worth
        // another attempt.
        if (lock.state == LockState::unavailable || answerDeadline.hasExpired())
            return QuitResult::unreachable;
        // Returns the socket to its unconnected state, which the next connectToServer() needs.
        socket.abort();
        QThread::msleep(50);
    }
    // The instance closes the connection some time before its process has ended: the answer
    // waits for the process itself.
    const auto peer = codesign::readPeerCredentials(socket.socketDescriptor());
    // Counted from the accepted answer and shared by both waits: of 5000 ms, a connection that
    // closes after 4000 leaves 1000 for the process. The peer's credentials are read before this,
    // as a disconnected socket has no descriptor to ask.
    const QDeadlineTimer deadline(quitTimeoutMs);
    if (socket.state() != QLocalSocket::UnconnectedState &&
        !socket.waitForDisconnected(int(deadline.remainingTime())))
        return QuitResult::stillRunning;
    // A channel of this very process (nothing to wait for) counts by its connection alone.
    if (!peer || peer->pid <= 0 || peer->pid == qint64(::getpid()))
        return QuitResult::quit;
    // The process is looked at before the deadline, so one that ended during the last pause still
    // counts as quit.
    while (processRuns(peer->pid)) {
        if (deadline.hasExpired())
            return QuitResult::stillRunning;
        QThread::msleep(10);
    }
    return QuitResult::quit;
}
