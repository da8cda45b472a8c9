#include "app/SingleInstanceChannel.h"

#include "platform/codesign/PeerValidator.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/Directories.h"
#include "platform/utilities/LocalSocketPath.h"
#include "shared/LogLineBudget.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>

#include <unistd.h>

namespace {

using Request = SingleInstanceClient::Request;

} // namespace

SingleInstanceChannel::SingleInstanceChannel(QString socketPath, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath))
{
    m_requestLogBudget = new LogLineBudget(
        maxLoggedRequests,
        [](int notLogged) {
            logweave::uiLogger().info(
                QStringLiteral("SingleInstance: %1 more lines about requests were not logged")
                    .arg(notLogged));
        },
        this);
}

SingleInstanceChannel::~SingleInstanceChannel() = default;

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
    if (!listenOnPath(false))
        return false;
    // The guard logs a failed attempt to listen again once, not each time.
    if (!m_guard)
        m_guard = new LocalServerGuard(
            m_server, QStringLiteral("SingleInstance"), m_limits, [this] { return listenOnPath(true); },
            [this](LocalServerGuard::Level level, const QString &line) { logRequest(level, line); });
    return true;
}

bool SingleInstanceChannel::listenOnPath(bool quiet)
{
    m_heldByAnother = false;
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
        // No socket options: with them the socket is bound elsewhere and renamed over the path,
        // which would take the path from a running instance. The private folder guards access.
        m_server = new QLocalServer(this);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceChannel::onNewConnection);
    }
    if (m_server->listen(m_socketPath))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return failed(m_server->errorString());
    // A socket file exists: either another instance answers, or it was left behind.
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(1000)) {
        probe.abort();
        m_heldByAnother = true;
        return false;
    }
    QLocalServer::removeServer(m_socketPath);
    if (m_server->listen(m_socketPath))
        return true;
    return failed(m_server->errorString());
}

SingleInstanceChannel::Claim
SingleInstanceChannel::listenOrHandOver(const std::optional<QString> &callbackURL, int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    for (;;) {
        if (listen())
            return Claim::listening;
        const bool heldByAnother = m_heldByAnother;
        // The whole remaining time on one connection: the request is sent once.
        const int answerMs = int(std::max<qint64>(deadline.remainingTime(), 100));
        switch (handOver(m_socketPath, callbackURL, answerMs)) {
        case HandOverResult::delivered:
            return Claim::handedOver;
        case HandOverResult::refused:
            return Claim::refused;
        case HandOverResult::unanswered:
            return Claim::unanswered;
        case HandOverResult::unreachable:
            return Claim::neither;
        case HandOverResult::noInstance:
        case HandOverResult::failed:
            break;
        }
        if (!heldByAnother)
            return Claim::neither;
        if (deadline.hasExpired())
            return Claim::unanswered;
        logweave::uiLogger().info(
            QStringLiteral("SingleInstance: the instance on the socket did not answer; trying again"));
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
