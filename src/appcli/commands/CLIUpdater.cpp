#include "appcli/commands/CLIUpdater.h"

#include "appcli/AgentCLI.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <cstdio>
#include <memory>

namespace {

int milliseconds(double seconds)
{
    const double ms = seconds * 1000.0;
    if (ms <= 0)
        return 0;
    return ms > double(INT_MAX) ? INT_MAX : int(ms);
}

QString optionalText(qint64 value)
{
    return QStringLiteral("Optional(") + QString::number(value) + QLatin1Char(')');
}

// Runs a local event loop until the reply finishes or the limit passes; true when it finished.
bool waitFor(QNetworkReply *reply, int limitMs)
{
    if (reply->isFinished())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(limitMs);
    loop.exec();
    return reply->isFinished();
}

// A reply that is dropped without its signals reaching anyone.
void discard(QNetworkReply *reply)
{
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->abort();
}

qint64 contentLength(const QNetworkReply &reply)
{
    bool ok = false;
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    return ok ? length : -1;
}

QNetworkRequest packageRequest(const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setRawHeader("Content-Type", "application/data");
    return request;
}

// Redirects are followed only to links the policy allows.
void checkRedirects(QNetworkReply *reply, const UpdateLinkPolicy &policy)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, &policy](const QUrl &target) {
        if (policy.allows(target))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
}

} // namespace

QString reDownloadStatusName(ReDownloadStatus status)
{
    switch (status) {
    case ReDownloadStatus::notPresent:
        return QStringLiteral("notPresent");
    case ReDownloadStatus::sizeMatching:
        return QStringLiteral("sizeMatching");
    case ReDownloadStatus::sizeDiffer:
        return QStringLiteral("sizeDiffer");
    case ReDownloadStatus::failed:
        return QStringLiteral("failed");
    case ReDownloadStatus::downloaded:
        return QStringLiteral("downloaded");
    }
    return {};
}

Updater::Updater() : Updater([](const QString &text) { AgentCLI::shared().outputManager().doPrint(text); }) {}

Updater::Updater(Print print) : m_print(std::move(print))
{
    m_policy.allowedSchemes = {QStringLiteral("https")};
    m_policy.allowLocalFiles = false;
    m_policy.allowHttpOnLoopback = true;
}

ReDownloadStatus Updater::download()
{
    const QString link = m_link ? *m_link : KestrovaXPC::appConfig().downloadLink;
    const QUrl url(link);
    m_print(QStringLiteral("CLI: Updater: url : ") + url.path());
    if (!m_policy.allows(url)) {
        // The package is installed with the daemon's rights: only HTTPS (or the loopback host).
        m_print(QStringLiteral("Error downloading: refused download link \"") +
                url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo) +
                QStringLiteral("\", only HTTPS is allowed"));
        return ReDownloadStatus::failed;
    }

    const QString folder =
        m_folder ? *m_folder : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty()) {
        m_print(
            QStringLiteral("Can's get user's \"Library/Application Support\" error:no writable data folder"));
        return ReDownloadStatus::failed;
    }
    const QString location = QDir(folder).filePath(QLatin1String(packageFileName));
    m_location = location;

    ReDownloadStatus status = ReDownloadStatus::notPresent;
    bool existingFile = false;
    const QFileInfo info(location);
    if (!info.exists()) {
        m_print(QStringLiteral("file not exist ") + location);
    } else {
        const qint64 localSize = info.size();
        bool timedOut = false;
        const std::optional<qint64> announced = announcedSize(url, &timedOut);
        if (timedOut) {
            m_print(QStringLiteral("Connection takes too long"));
            return ReDownloadStatus::failed;
        }
        if (announced) {
            if (*announced == localSize) {
                status = ReDownloadStatus::sizeMatching;
            } else {
                status = ReDownloadStatus::sizeDiffer;
                m_print(QStringLiteral("CLI: Updater: size NOT EQUAL: ") + optionalText(*announced) +
                        QStringLiteral(" != ") + optionalText(localSize));
            }
        }
        if (status == ReDownloadStatus::sizeDiffer) {
            removeFile(location);
            status = ReDownloadStatus::notPresent;
        }
        existingFile = true;
    }
    if (status != ReDownloadStatus::notPresent)
        return status;
    return fetch(url, existingFile);
}

std::optional<qint64> Updater::announcedSize(const QUrl &url, bool *timedOut)
{
    QEventLoop dispatcher; // gives a plain worker thread its event dispatcher before the first socket
    QNetworkAccessManager network;
    network.setTransferTimeout(milliseconds(m_requestTimeoutSec));
    QNetworkReply *reply = network.head(packageRequest(url, milliseconds(m_requestTimeoutSec)));
    checkRedirects(reply, m_policy);
    if (!waitFor(reply, milliseconds(m_requestTimeoutSec))) {
        discard(reply);
        *timedOut = true;
        return std::nullopt;
    }
    const qint64 length = reply->error() == QNetworkReply::NoError ? contentLength(*reply) : -1;
    if (length > 0)
        return length;
    return std::nullopt;
}

ReDownloadStatus Updater::fetch(const QUrl &url, bool existingFile)
{
    const QString location = *m_location;
    QEventLoop dispatcher;
    QNetworkAccessManager network;
    network.setTransferTimeout(milliseconds(m_requestTimeoutSec));

    auto temporary = std::make_unique<QTemporaryFile>(
        QDir(QDir::tempPath()).filePath(QStringLiteral("cli-update-XXXXXX")));
    temporary->setAutoRemove(false);
    bool writeFailed = !temporary->open();

    QNetworkReply *reply = network.get(packageRequest(url, milliseconds(m_requestTimeoutSec)));
    checkRedirects(reply, m_policy);
    qint64 received = 0;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray chunk = reply->readAll();
        if (writeFailed)
            return;
        if (temporary->write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        received += chunk.size();
    });
    m_print(QStringLiteral("Downloading ..."));
    if (!waitFor(reply, milliseconds(m_downloadTimeoutSec))) {
        discard(reply);
        temporary->remove();
        m_print(QStringLiteral("Download takes too long"));
        return ReDownloadStatus::failed;
    }
    if (!writeFailed) {
        const QByteArray rest = reply->readAll();
        if (temporary->write(rest) != rest.size())
            writeFailed = true;
        received += rest.size();
        if (!temporary->flush())
            writeFailed = true;
    }
    temporary->close();

    QString mime = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (mime.isEmpty())
        mime = QStringLiteral("text");
    const qint64 expected = contentLength(*reply);
    const bool transferred = reply->error() == QNetworkReply::NoError && !writeFailed;
    const bool complete = expected < 0 || received == expected;
    ReDownloadStatus status = ReDownloadStatus::notPresent;
    if (transferred && complete && !mime.contains(QLatin1String("text"))) {
        if (existingFile)
            removeFile(location);
        if (QFile::rename(temporary->fileName(), location)) {
            status = ReDownloadStatus::downloaded;
        } else {
            std::fputs("running updater, hoping that existing file i sup to date \n", stdout);
            std::fflush(stdout);
            temporary->remove();
        }
    } else {
        QString error = QStringLiteral("nil");
        if (reply->error() != QNetworkReply::NoError)
            error = reply->errorString();
        else if (writeFailed)
            error = QStringLiteral("cannot write the download: ") + temporary->errorString();
        else if (!complete)
            error = QStringLiteral("received ") + QString::number(received) + QStringLiteral(" of ") +
                    QString::number(expected) + QStringLiteral(" bytes");
        m_print(QStringLiteral("Error downloading: ") + error);
        removeFile(temporary->fileName());
        status = ReDownloadStatus::failed;
    }
    return status;
}

void Updater::removeFile(const QString &path)
{
    QFile file(path);
    if (!file.remove())
        m_print(QStringLiteral("Removing existing downloaded installer error: ") + file.errorString());
}
