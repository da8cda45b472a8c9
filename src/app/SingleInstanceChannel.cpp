#include "app/SingleInstanceChannel.h"

#include "platform/codesign/PeerValidator.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/Directories.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

constexpr QLatin1String kRequestKey{"request"};
constexpr QLatin1String kUrlKey{"url"};
constexpr QLatin1String kActivate{"activate"};
constexpr QLatin1String kCallbackURL{"callbackURL"};
constexpr char kAnswer[] = "ok\n";

logweave::Logger &log()
{
    return logweave::uiLogger();
}

} // namespace

SingleInstanceChannel::SingleInstanceChannel(QString socketPath, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath))
{
}

SingleInstanceChannel::~SingleInstanceChannel() = default;

QString SingleInstanceChannel::defaultSocketPath()
{
    const QString dir = oqutilities::Directories::runtimeDirectory();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/instance.sock");
}

bool SingleInstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstanceChannel::listen()
{
    if (isListening())
        return true;
    if (m_socketPath.isEmpty()) {
        log().error(QStringLiteral("SingleInstance: no private runtime folder for the instance socket"));
        return false;
    }
    const QString dir = QFileInfo(m_socketPath).absolutePath();
    if (!oqutilities::Directories::ensurePrivateDirectory(dir)) {
        log().error(QStringLiteral("SingleInstance: cannot make the folder private: ") + dir);
        return false;
    }
    if (!m_server) {
        // No socket options: with them the socket is bound elsewhere and renamed over the path,
        // which would take the path from a running instance. The private folder guards access.
        m_server = new QLocalServer(this);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceChannel::onNewConnection);
    }
    if (m_server->listen(m_socketPath))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError) {
        log().error(QStringLiteral("SingleInstance: cannot listen: ") + m_server->errorString());
        return false;
    }
    // A socket file exists: either another instance answers, or it was left behind.
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(1000)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(m_socketPath);
    if (m_server->listen(m_socketPath))
        return true;
    log().error(QStringLiteral("SingleInstance: cannot listen: ") + m_server->errorString());
    return false;
}

void SingleInstanceChannel::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        static const codesign::PeerValidator sameUser(QList<uint>{uint(::getuid())});
        const QString refusal = sameUser.check(socket->socketDescriptor());
        if (!refusal.isEmpty()) {
            log().warning(QStringLiteral("SingleInstance: peer refused: ") + refusal);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void SingleInstanceChannel::onReadyRead(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maximumRequestSize) {
            log().warning(QStringLiteral("SingleInstance: request too long, connection closed"));
            socket->abort();
        }
        return;
    }
    const QByteArray line = socket->readLine(maximumRequestSize + 1);
    const auto request = decodeRequest(line);
    if (!request) {
        log().warning(QStringLiteral("SingleInstance: malformed request ignored"));
        socket->abort();
        return;
    }
    socket->write(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    if (*request) {
        // The URL may carry a sign-in code: it is not logged.
        log().info(QStringLiteral("SingleInstance: callback URL handed over by another process"));
        Q_EMIT callbackURLReceived(**request);
    } else {
        log().info(QStringLiteral("SingleInstance: activation requested by another process"));
        Q_EMIT activationRequested();
    }
}

QByteArray SingleInstanceChannel::encodeRequest(const std::optional<QString> &callbackURL)
{
    QJsonObject object;
    if (callbackURL) {
        object.insert(kRequestKey, kCallbackURL);
        object.insert(kUrlKey, *callbackURL);
    } else {
        object.insert(kRequestKey, kActivate);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<std::optional<QString>> SingleInstanceChannel::decodeRequest(const QByteArray &line)
{
    if (line.size() > maximumRequestSize)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString request = object.value(kRequestKey).toString();
    if (request == kActivate)
        return std::optional<QString>();
    if (request == kCallbackURL && object.value(kUrlKey).isString())
        return std::optional<QString>(object.value(kUrlKey).toString());
    return std::nullopt;
}

SingleInstanceChannel::HandOverResult SingleInstanceChannel::handOver(const QString &socketPath,
                                                                      const std::optional<QString> &callbackURL,
                                                                      int timeoutMs)
{
    if (socketPath.isEmpty())
        return HandOverResult::noInstance;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return HandOverResult::noInstance;
    static const codesign::PeerValidator sameUser(QList<uint>{uint(::getuid())});
    if (!sameUser.check(socket.socketDescriptor()).isEmpty()) {
        log().warning(QStringLiteral("SingleInstance: the instance socket belongs to another user"));
        return HandOverResult::failed;
    }
    socket.write(encodeRequest(callbackURL));
    if (!socket.waitForBytesWritten(timeoutMs))
        return HandOverResult::failed;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return HandOverResult::failed;
    }
    return socket.readLine(16) == kAnswer ? HandOverResult::delivered : HandOverResult::failed;
}
