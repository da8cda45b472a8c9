/*
 * Fetches the update package into a data folder and accepts it only when its SHA-256 equals the
 * expected one. download() settles the link, size and digest, checks the link against the policy
 * and reuses a file already in place if size and digest fit; otherwise fetch() writes the answer
 * to a temporary file, judges it and moves it to the final location. The network calls are
 * asynchronous underneath but block the caller in a local event loop with a time limit. Link
 * policy, expected values and location are members shared by these steps, so one Updater serves
 * one download at a time.
 */
#include "appcli/commands/CLIUpdater.h"

#include "appcli/AgentCLI.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"

#include <QCryptographicHash>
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

// Clamps first, since a double outside the range of int has no defined conversion. 2.5 gives 2500,
// a negative value gives 0, and anything past INT_MAX milliseconds, about 24.8 days, stays at
// INT_MAX.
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
    // A finished reply will not emit finished again, so without this test the loop would run until
    // the timer fired.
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
    // abort() can emit finished and error signals before it returns, and the handlers in fetch()
    // capture its locals by reference, so they are cut off first.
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
    // This limit counts silence, not total time: Qt aborts the transfer when no data moves for
    // that long, while waitFor() bounds the whole call.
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
    // The policy is captured by reference, so it must outlive the reply; both callers pass
    // m_policy of the running Updater. The property set on refusal lets fetch() tell this abort
    // from a transfer time-out, as both show up as a cancelled operation.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, &policy](const QUrl &target) {
        if (policy.allows(target)) {
            Q_EMIT reply->redirectAllowed();
        } else {
            reply->setProperty("refusedRedirect", true);
            reply->abort();
        }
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
    const ZQAppConfig config = (m_link && m_expectationSet) ? ZQAppConfig() : KestrovaXPC::appConfig();
    const QString link = m_link ? *m_link : config.downloadLink;
    if (!m_expectationSet) {
        m_expectedSize = config.packageSize;
        m_expectedSha256 = config.packageSha256;
    }
    m_expectedSha256 = m_expectedSha256.trimmed();
    const QUrl url(link);
    m_print(QStringLiteral("CLI: Updater: url : ") + url.path());
    // The refusal line drops the query and user info from the link, as either may hold
    // credentials.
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
    if (!QDir().mkpath(folder)) {
        m_print(QStringLiteral("Can's get user's \"Library/Application Support\" error:cannot create ") +
                folder);
        return ReDownloadStatus::failed;
    }
    const QString location = QDir(folder).filePath(QLatin1String(packageFileName));
    m_location = location;
    if (m_expectedSha256.isEmpty()) {
        // Size and link prove nothing of the bytes, which are installed with the daemon's rights.
        m_print(QStringLiteral("Error downloading: the update offer carries no SHA-256"));
        return ReDownloadStatus::failed;
    }

    ReDownloadStatus status = ReDownloadStatus::notPresent;
    bool existingFile = false;
    std::optional<qint64> expected = m_expectedSize;
    const QFileInfo info(location);
    if (!info.exists()) {
        m_print(QStringLiteral("file not exist ") + location);
    } else {
        const qint64 localSize = info.size();
        bool timedOut = false;
        // The server is asked only when a file is already there; its answer fills in for an offer
        // without a size and never overrides one that has it. A time-out here ends the attempt
        // before the larger download is tried.
        const std::optional<qint64> announced = announcedSize(url, &timedOut);
        if (timedOut) {
            m_print(QStringLiteral("Connection takes too long"));
            return ReDownloadStatus::failed;
        }
        if (!expected)
            expected = announced;
        // With no size from either source the status stays notPresent and the old file is kept for
        // now; fetch() replaces it once the new one has passed its checks.
        if (expected) {
            if (*expected == localSize) {
                status = ReDownloadStatus::sizeMatching;
            } else {
                status = ReDownloadStatus::sizeDiffer;
                m_print(QStringLiteral("CLI: Updater: size NOT EQUAL: ") + optionalText(*expected) +
                        QStringLiteral(" != ") + optionalText(localSize));
            }
        }
        // A size that fits proves nothing: only the offered SHA-256 lets the file be used as is.
        if (status == ReDownloadStatus::sizeMatching) {
            const QString mismatch = digestMismatch(location);
            if (!mismatch.isEmpty()) {
                m_print(QStringLiteral("CLI: Updater: existing file not used (") + mismatch +
                        QStringLiteral("), downloading again"));
                status = ReDownloadStatus::sizeDiffer;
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
    return fetch(url, existingFile, expected);
}

QString Updater::digestMismatch(const QString &path) const
{
    // An empty result means no objection, and a missing expected digest gives the same. download()
    // refuses an empty digest before it gets here, and a new caller would have to do so too.
    if (m_expectedSha256.isEmpty())
        return {};
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QStringLiteral("the package cannot be read");
    if (QString::fromLatin1(hash.result().toHex()).compare(m_expectedSha256, Qt::CaseInsensitive) != 0)
        return QStringLiteral("SHA-256 does not match the offer");
    return {};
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

ReDownloadStatus Updater::fetch(const QUrl &url, bool existingFile, std::optional<qint64> expectedSize)
{
    // Only download() calls this, once it has chosen where the package goes.
    if (!m_location)
        return ReDownloadStatus::failed;
    const QString location = *m_location;
    QEventLoop dispatcher;
    QNetworkAccessManager network;
    const int stallMs = milliseconds(m_requestTimeoutSec);
    network.setTransferTimeout(stallMs);

    auto temporary = std::make_unique<QTemporaryFile>(
        QDir(QDir::tempPath()).filePath(QStringLiteral("cli-update-XXXXXX")));
    // Automatic removal is off, so each failing path below has to delete the file itself.
    temporary->setAutoRemove(false);
    bool writeFailed = !temporary->open();

    QNetworkReply *reply = network.get(packageRequest(url, stallMs));
    checkRedirects(reply, m_policy);
    qint64 received = 0;
    QString refusal;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Lengths of redirect and error answers say nothing about the package, so only 2xx counts.
        // If 1000 bytes are expected and 1200 announced, the transfer stops here; an absent length
        // (-1) passes and is left to the byte count in the readyRead handler.
        if (code < 200 || code >= 300 || !refusal.isEmpty())
            return;
        const qint64 length = contentLength(*reply);
        if (length >= 0 && expectedSize && length != *expectedSize)
            refusal = QStringLiteral("the server announces ") + QString::number(length) +
                      QStringLiteral(" bytes, expected ") + QString::number(*expectedSize);
        else if (length > maximumPackageSize)
            refusal =
                QStringLiteral("the server announces ") + QString::number(length) + QStringLiteral(" bytes");
        if (!refusal.isEmpty())
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray chunk = reply->readAll();
        if (writeFailed || !refusal.isEmpty())
            return;
        // The limit is tested before writing: with 1000 expected and 900 received, a chunk of 100
        // is kept and one of 150 refused, so this handler never writes past the limit.
        const qint64 limit = expectedSize ? *expectedSize : maximumPackageSize;
        if (received + chunk.size() > limit) {
            refusal = QStringLiteral("more than ") + QString::number(limit) + QStringLiteral(" bytes");
            reply->abort();
            return;
        }
        if (temporary->write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        received += chunk.size();
    });
    m_print(QStringLiteral("Downloading ..."));
    // This limit covers the whole download, next to the silence limit set above. discard() has to
    // run before the return because the handlers refer to local variables.
    if (!waitFor(reply, milliseconds(m_downloadTimeoutSec))) {
        discard(reply);
        temporary->remove();
        m_print(QStringLiteral("Download takes too long"));
        return ReDownloadStatus::failed;
    }
    if (!writeFailed && refusal.isEmpty()) {
        // Data may be left in the buffer after the last readyRead. The flush brings out write
        // errors that buffering had hidden, and it comes before the digest, which reads the file
        // again by name.
        const QByteArray rest = reply->readAll();
        if (temporary->write(rest) != rest.size())
            writeFailed = true;
        received += rest.size();
        if (!temporary->flush())
            writeFailed = true;
    }
    temporary->close();

    // No Content-Type says nothing either way: the size and the SHA-256 decide.
    const QString mime = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // The offer's size, else the one announced before (HEAD), else this answer's.
    const qint64 length = contentLength(*reply);
    // An offered size of 1000 wins over whatever this answer says; with neither an expected size
    // nor a length the value is -1, and the download is refused below.
    const qint64 expected = expectedSize ? *expectedSize : length;
    const bool transferred = reply->error() == QNetworkReply::NoError && !writeFailed && refusal.isEmpty();
    const bool isText = mime.contains(QLatin1String("text"));
    QString error;
    // The order matters: a refusal, a failed write and a refused redirect can each abort the
    // reply, so they are tested before OperationCanceledError, which then leaves the transfer
    // time-out. The digest comes last, once the byte count is known to be right.
    if (!refusal.isEmpty())
        error = refusal;
    else if (writeFailed)
        error = QStringLiteral("cannot write the download: ") + temporary->errorString();
    else if (reply->property("refusedRedirect").toBool())
        error = QStringLiteral("refused a redirect to a link that is not allowed");
    else if (reply->error() == QNetworkReply::OperationCanceledError)
        // The transfer time-out: a stalled server.
        error = QStringLiteral("the server sent nothing for %1 seconds").arg(m_requestTimeoutSec);
    else if (reply->error() != QNetworkReply::NoError)
        error = reply->errorString();
    else if (isText)
        error = QStringLiteral("nil");
    else if (expected < 0)
        // A body that ends with the connection cannot be told from one cut short.
        error = QStringLiteral("the package's size is not known");
    else if (received != expected)
        error = QStringLiteral("received ") + QString::number(received) + QStringLiteral(" of ") +
                QString::number(expected) + QStringLiteral(" bytes");
    else
        error = digestMismatch(temporary->fileName());

    ReDownloadStatus status = ReDownloadStatus::notPresent;
    if (transferred && error.isEmpty()) {
        // QFile::rename() does not overwrite, so the old package has to go first, and here it goes
        // only after the new one has passed the checks above.
        if (existingFile)
            removeFile(location);
        // The temporary folder may lie on another file system; rename() then falls back to
        // copying. If the move fails the status stays notPresent, which downloadUpdate() reports
        // as a failed download.
        if (QFile::rename(temporary->fileName(), location)) {
            status = ReDownloadStatus::downloaded;
        } else {
            std::fputs("running updater, hoping that existing file i sup to date \n", stdout);
            std::fflush(stdout);
            temporary->remove();
        }
    } else {
        m_print(QStringLiteral("Error downloading: ") + error);
        removeFile(temporary->fileName());
        status = ReDownloadStatus::failed;
    }
    return status;
}

void Updater::removeFile(const QString &path)
{
    QFile file(path);
    // A failed removal is only printed and the caller goes on; if the old package is still in
    // place, the later rename fails and decides the result.
    if (!file.remove())
        m_print(QStringLiteral("Removing existing downloaded installer error: ") + file.errorString());
}
