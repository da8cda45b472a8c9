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
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <atomic>
#include <cstdlib>

namespace wire = daemonlink::wire;

namespace {

const QString kSocketName = QStringLiteral("gui-services.sock");

// A unique 0700 folder under base; empty on failure.
QString makePrivateDirectory(const QString &base)
{
    if (base.isEmpty() || !oqutilities::Directories::ensurePrivateDirectory(base))
        return {};
    QByteArray pattern = QFile::encodeName(QDir(base).filePath(QStringLiteral("gui-services-XXXXXX")));
    if (!::mkdtemp(pattern.data()))
        return {};
    return QFile::decodeName(pattern);
}

// The address without query and fragment: sign-in pages carry one-time values there.
QString loggableUrl(const QUrl &url)
{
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
          return std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::steady_clock::now().time_since_epoch());
      })
{
    if (!m_validator)
        qFatal("GUIServicesProvider needs a peer validator");

    const QString base =
        runtimeDirectory.isEmpty() ? oqutilities::Directories::runtimeDirectory() : runtimeDirectory;
    m_directory = makePrivateDirectory(base);
    if (m_directory.isEmpty()) {
        m_failure = QStringLiteral("cannot make a private folder for the listener");
        panekit::guiServiceLog().error([this]() -> QString { return m_failure; });
        return;
    }

    const QString path = QDir(m_directory).filePath(kSocketName);
    if (const QString tooLong = oqutilities::LocalSocketPath::tooLongReason(path); !tooLong.isEmpty()) {
        m_failure = tooLong;
        panekit::guiServiceLog().error(
            [this]() -> QString { return QStringLiteral("cannot listen: ") + m_failure; });
        QDir().rmdir(m_directory);
        m_directory.clear();
        return;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        m_failure = m_server->errorString();
        panekit::guiServiceLog().error(
            [this]() -> QString { return QStringLiteral("listen failed: ") + m_failure; });
        return;
    }
    m_endpoint = m_server->fullServerName();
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
}

GUIServicesProvider::~GUIServicesProvider()
{
    if (m_server)
        m_server->close();
    if (!m_directory.isEmpty()) {
        QFile::remove(QDir(m_directory).filePath(kSocketName));
        QDir().rmdir(m_directory);
    }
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
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!m_guard->admit(socket))
            continue;
        // A flood of connections must not rotate the log history away.
        const bool logged = logsConnection();
        const qintptr descriptor = socket->socketDescriptor();
        const auto peer = codesign::readPeerCredentials(descriptor);
        const QString pid = peer ? QString::number(peer->pid) : QStringLiteral("unknown");
        if (logged) {
            panekit::guiServiceLog().debug(
                [pid]() -> QString { return QStringLiteral("Validating new connection from pid: ") + pid; });
        }
        try {
            m_validator->validateXpcConnectionDynamic(descriptor);
        } catch (const CodeSignValidationError &error) {
            const QString &why = error.description();
            if (logged) {
                panekit::guiServiceLog().error([pid, why]() -> QString {
                    return QStringLiteral("Connection validation failed for pid: ") + pid +
                           QStringLiteral(", error: ") + why;
                });
            }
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
    socket->setParent(this);
    auto decoder = std::make_shared<wire::FrameDecoder>();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this, socket] { m_openingsBy.remove(socket); });
    // Answers count as activity: the idle limit applies again once a reply went out.
    connect(socket, &QLocalSocket::bytesWritten, this, [this, socket] { m_guard->setBusy(socket, false); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, decoder] {
        m_guard->noteActivity(socket);
        decoder->append(socket->readAll());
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
                if (object.value(QStringLiteral("kind")).toString() == QLatin1String(wire::kKindRequest))
                    sendReply(socket, wire::makeErrorReply(message.id, wire::MalformedRequest, why));
                continue;
            }
            if (message.kind != wire::MessageKind::Request)
                continue;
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
    if (!admitOpening(socket)) {
        sendReply(socket, wire::makeErrorReply(id, wire::InvalidState,
                                               QStringLiteral("Too many pages to open, try again later")));
        return;
    }

    // The opener may answer on any thread, and must not answer twice.
    auto answered = std::make_shared<std::atomic_bool>(false);
    QPointer<QLocalSocket> target(socket);
    QPointer<GUIServicesProvider> self(this);
    m_opener(url, [answered, target, self, id](std::optional<QString> error) {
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
        while (!times.empty() && now - times.front() >= 1s)
            times.pop_front();
    };
    std::deque<std::chrono::milliseconds> &mine = m_openingsBy[socket];
    forget(mine);
    forget(m_openings);
    if (mine.size() >= size_t(maxOpensPerConnection) || m_openings.size() >= size_t(maxOpens)) {
        // One line a second at most, however long the flood.
        if (m_lastRefusalLogged.count() < 0 || now - m_lastRefusalLogged >= 1s) {
            m_lastRefusalLogged = now;
            panekit::guiServiceLog().error(
                []() -> QString { return QStringLiteral("too many pages to open, refusing requests"); });
        }
        return false;
    }
    mine.push_back(now);
    m_openings.push_back(now);
    return true;
}

void GUIServicesProvider::sendReply(QLocalSocket *socket, const QJsonObject &reply)
{
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write(wire::encodeFrame(reply));
    socket->flush();
}

#include "moc_GUIServicesProvider.cpp"
