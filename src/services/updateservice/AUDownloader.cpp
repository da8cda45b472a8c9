/*
 * Fetches an update package into a private partial file, checks it against the offer and puts it
 * at the destination. downloadUpdate queues a job, and startJob chooses between a local copy, a
 * resumed request and a fresh one. Network signals then run through onMetaData, onReadyRead and
 * onFinished. A handler that stops a transfer records why in m_abort and aborts the reply;
 * onFinished turns that reason, or the network error, into a restart, a resume or a failure.
 * m_generation voids queued jobs after a cancellation, and the stored validator lets a later
 * request continue the kept bytes.
 */
#include "services/updateservice/AUDownloader.h"

#include "models/settings/SettingsUserDefaults.h"
#include "platform/logging/Logger.h"
#include "services/updateservice/LogText.h"
#include "shared/StringExtensions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {

QString settingsKey()
{
    return QString(SettingsUserDefaults::latestDownloadedVersionLink);
}

// Errors after which the transfer may continue from the kept bytes.
bool isConnectionLoss(QNetworkReply::NetworkError error)
{
    // An error that is not listed, such as a missing file on the server, ends the download at once
    // without using up resume attempts.
    switch (error) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // the transfer time-out; our own aborts never get here
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

// "bytes 100-199/1000" -> first 100, total 1000 (-1 for "*").
bool parseContentRange(const QByteArray &value, qint64 *first, qint64 *total)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*bytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(value));
    if (!match.hasMatch())
        return false;
    *first = match.captured(1).toLongLong();
    *total = match.captured(3) == QLatin1String("*") ? -1 : match.captured(3).toLongLong();
    return true;
}

} // namespace

QString auDownloaderStateName(AUDownloaderState state)
{
    switch (state) {
    case AUDownloaderState::idle:
        return QStringLiteral("idle");
    case AUDownloaderState::downloading:
        return QStringLiteral("downloading");
    case AUDownloaderState::ready:
        return QStringLiteral("ready");
    case AUDownloaderState::failedToDownload:
        return QStringLiteral("failedToDownload");
    }
    return QString();
}

// An empty private directory selects the store's default one, and a null settings store selects
// the shared one; the caller keeps ownership of a store it passes in.
AUDownloader::AUDownloader(const QString &destination, AUDownloaderOptions options, QObject *parent)
    : QObject(parent), m_destination(destination), m_options(std::move(options)),
      m_store(m_options.privateDirectory.isEmpty() ? UpdateResumeStore::defaultDirectory()
                                                   : m_options.privateDirectory),
      m_settings(m_options.store ? m_options.store : &SettingsUserDefaults::store()),
      m_network(new QNetworkAccessManager(this))
{
    m_deadline.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; a deadline never ends a request before its time.
    m_deadline.setTimerType(Qt::PreciseTimer);
    // The deadline limits one request as a whole, however steadily bytes arrive, whereas the
    // transfer time-out set in startRequest limits a standstill.
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (!m_reply)
            return;
        logweave::updaterLogger().error(
            QStringLiteral("AUDownloader: the download did not finish within %1 s, giving up")
                .arg(std::chrono::duration_cast<std::chrono::seconds>(m_options.requestDeadline).count()));
        // The reason is set before abort(), which can emit finished before it returns; onFinished
        // then sees a refusal and fails instead of resuming.
        m_abort = AbortReason::refused;
        m_reply->abort();
    });
    logweave::updaterLogger().info(QStringLiteral("AUDownloader: Setup complete"));
}

AUDownloader::~AUDownloader()
{
    logweave::updaterLogger().info(QStringLiteral("AUDownloader: deinit, canceling all tasks"));
    // Disconnected first, so that the abort cannot call back into an object that is being
    // destroyed.
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        delete m_reply;
    }
}

std::optional<QString> AUDownloader::latestDownloadedVersionLink() const
{
    return m_settings->string(settingsKey());
}

void AUDownloader::setLatestDownloadedVersionLink(const std::optional<QString> &link)
{
    m_settings->setValue(link, settingsKey());
}

bool AUDownloader::isUpdateDownloaded() const
{
    // This tests for a file's presence and not its content, which verifyDownloadedUpdate checks.
    return !m_destination.isEmpty() && QFileInfo(m_destination).isFile();
}

void AUDownloader::setState(AUDownloaderState state)
{
    // The delegate is called synchronously, and also when the state stays the same, so members it
    // may read have to be set before this call.
    m_state = state;
    if (m_delegate)
        m_delegate->didChangeState(state);
}

void AUDownloader::setProgress(double progress)
{
    m_progress = progress;
    if (m_delegate)
        m_delegate->didChangeProgress(progress);
}

void AUDownloader::downloadUpdate(const QString &link)
{
    logweave::updaterLogger().info(QStringLiteral("AUDownloader: Download update flow started for ") +
                                   updatelog::linkText(link));
    // A queued job counts as running too: until startJob has run there is no reply, yet a second
    // call for the same link must not start again.
    const bool transferRunning = m_reply || m_jobPending;
    if (m_state == AUDownloaderState::downloading && m_currentDownloadLink == link && transferRunning) {
        logweave::updaterLogger().info(
            QStringLiteral("AUDownloader: Already downloading this version, skipping restart"));
        return;
    }
    // Reached for another link, or for the same link when neither a reply nor a job is left.
    if (m_state == AUDownloaderState::downloading) {
        logweave::updaterLogger().info(QStringLiteral(
            "AUDownloader: New version detected, canceling current download and starting new"));
        cancelUpdateDownload();
        deleteDownloadedFileIfExists();
    }
    m_currentDownloadLink = link;
    m_failure = AUDownloadFailure::none;
    // checkForUpdates starts from idle alone, so a state left over from the last run, such as
    // ready or failedToDownload, has to be reset first.
    setState(AUDownloaderState::idle);
    m_resumeAttemptCount = 0;
    checkForUpdates();
}

void AUDownloader::checkForUpdates()
{
    logweave::updaterLogger().info(QStringLiteral("AUDownloader: Check for update"));
    if (m_state != AUDownloaderState::idle || !m_currentDownloadLink) {
        logweave::updaterLogger().info(
            QStringLiteral("AUDownloader: State is not idle, abort checkForUpdate. State: ") +
            auDownloaderStateName(m_state));
        return;
    }
    setState(AUDownloaderState::downloading);
    // The job carries the current generation, and a cancellation raises the counter. With a job
    // queued as 4 and a cancel before it runs, the counter is 5 and startJob(4) returns without
    // effect.
    const quint64 generation = ++m_generation;
    m_jobPending = true;
    // Queued so that the caller gets control back before any file or network work, and before a
    // failure can be reported.
    QMetaObject::invokeMethod(
        this, [this, generation, link = *m_currentDownloadLink] { startJob(generation, link); },
        Qt::QueuedConnection);
}

void AUDownloader::startJob(quint64 generation, const QString &link)
{
    if (generation != m_generation)
        return;
    m_jobPending = false;
    // Strict parsing rejects a malformed link instead of repairing it, and a link without a scheme
    // is refused as well.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (link.trimmed().isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        logweave::updaterLogger().error(QStringLiteral("AUDownloader: download url is wrong"));
        failDownload();
        return;
    }
    if (m_expected.sha256.trimmed().isEmpty()) {
        // Size and link prove nothing about the bytes: the package is installed only when its
        // digest matches the one the daemon offered.
        logweave::updaterLogger().error(
            QStringLiteral("AUDownloader: the update offer carries no SHA-256, refusing it"));
        failDownload();
        return;
    }
    // The policy is asked before the local-file branch, so file links need its consent too.
    if (!m_options.linkPolicy.allows(url)) {
        logweave::updaterLogger().error(QStringLiteral("AUDownloader: refusing to download over \"") +
                                        url.scheme() +
                                        QStringLiteral("\": only https links and local files are fetched"));
        failDownload(AUDownloadFailure::insecureLink);
        return;
    }
    if (url.isLocalFile()) {
        // A local file passes the same checks as a fetched one. Without an offered size its own
        // size is passed in, so the size comparison matches itself and the digest and the maximum
        // size decide.
        logweave::updaterLogger().info(
            QStringLiteral("AUDownloader: Local file URL detected, skipping network download"));
        // The offer's size when it gives one; the user's own file is not changed.
        handleSuccessUpdateLoading(url.toLocalFile(),
                                   m_expected.size.value_or(QFileInfo(url.toLocalFile()).size()), true);
        return;
    }
    if (!checkAndResumeDownloadIfPossible(url))
        createDownloadTask(url);
}

bool AUDownloader::checkAndResumeDownloadIfPossible(const QUrl &url)
{
    const std::optional<UpdateResumeData> data = m_store.loadResumeData();
    if (!data) {
        logweave::updaterLogger().info(QStringLiteral("AUDownloader: No resumeData on disk"));
        return false;
    }
    // Kept bytes of another package must not be continued, since the new package would then begin
    // with foreign data.
    if (data->link != m_currentDownloadLink.value_or(QString())) {
        logweave::updaterLogger().info(
            QStringLiteral("AUDownloader: resumeData belongs to another link, starting afresh"));
        m_store.removeResumeData();
        return false;
    }
    const qint64 kept = m_store.partialSize();
    // With a total of 1000, 1001 kept bytes are rejected but 1000 pass; a request from byte 1000
    // then typically gets status 416, which onMetaData turns into a fresh start. A total of -1
    // means unknown and skips the upper limit.
    if (kept <= 0 || (data->totalSize >= 0 && kept > data->totalSize)) {
        logweave::updaterLogger().info(
            QStringLiteral("AUDownloader: resumeData has no usable bytes, starting afresh"));
        m_store.removeResumeData();
        return false;
    }
    logweave::updaterLogger().info(
        QStringLiteral("AUDownloader: Found resumeData on disk, resuming download"));
    resumeDownload(url, *data);
    return true;
}

void AUDownloader::createDownloadTask(const QUrl &url)
{
    // Validator and total belong to an earlier answer and would be wrong for a file fetched from
    // byte 0.
    m_validator.clear();
    m_totalSize = -1;
    startRequest(url, 0, QString());
    // startRequest can fail before it creates a reply, and then there is no task to log.
    if (m_reply)
        logweave::updaterLogger().info(QStringLiteral("AUDownloader: Started new download task"));
}

void AUDownloader::resumeDownload(const QUrl &url, const UpdateResumeData &data)
{
    logweave::updaterLogger().info(QStringLiteral("AUDownloader: Resuming download..."));
    m_totalSize = data.totalSize;
    // The offset is the size on disk, so the partial file must be closed before a resume;
    // onFinished does that before it gets here through handleResumableDownload.
    startRequest(url, m_store.partialSize(), data.validator);
}

void AUDownloader::startRequest(const QUrl &url, qint64 offset, const QString &validator)
{
    // Resets what belongs to a single request. m_totalSize is left out because the callers set it
    // beforehand: -1 for a fresh start, the stored total for a resume.
    m_url = url;
    m_offset = offset;
    m_written = offset;
    m_validator = validator;
    m_acceptsRanges = true;
    m_headersHandled = false;
    m_abort = AbortReason::none;
    // Shows the kept share at once: 250 of 1000 bytes gives 0.25, so a resumed download does not
    // jump back to zero.
    if (offset > 0 && m_totalSize > 0)
        setProgress(qBound(0.0, double(offset) / double(m_totalSize), 1.0));

    if (!m_store.ensureDirectory()) {
        logweave::updaterLogger().error(QStringLiteral("AUDownloader: no private folder for the download"));
        failDownload();
        return;
    }
    if (m_partial.isOpen())
        m_partial.close();
    m_partial.setFileName(m_store.partialPath());
    // Appending keeps the bytes that the Range header below skips; a fresh start truncates, so no
    // older tail can remain behind the new data.
    const QIODevice::OpenMode mode = offset > 0 ? (QIODevice::WriteOnly | QIODevice::Append)
                                                : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_partial.open(mode)) {
        logweave::updaterLogger().error(QStringLiteral("AUDownloader: can't write the download: ") +
                                        m_partial.errorString());
        failDownload();
        return;
    }
    m_partial.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Qt holds each redirect until redirectAllowed is emitted, which gives the handler below the
    // chance to test the target first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setRawHeader("Cache-Control", "no-cache");
    // Byte ranges count in the stored bytes: no transparent decompression.
    request.setRawHeader("Accept-Encoding", "identity");
    // When this time-out strikes, Qt reports OperationCanceledError, which isConnectionLoss counts
    // as resumable.
    request.setTransferTimeout(int(m_options.transferTimeout.count()));
    if (offset > 0) {
        // If-Range makes the range conditional: a server whose file still fits the validator sends
        // the rest with 206, and one whose file has changed sends the whole new file with 200.
        request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + '-');
        request.setRawHeader("If-Range", validator.toLatin1());
    }

    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    // Started anew for each request, so every resume gets the full time again.
    m_deadline.start(m_options.requestDeadline);
    connect(reply, &QNetworkReply::metaDataChanged, this, &AUDownloader::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &AUDownloader::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &AUDownloader::onFinished);
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &target) {
        // A local file may be allowed as the offered link, but not as the target of a redirect.
        if (m_options.linkPolicy.allows(target) && !target.isLocalFile()) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        logweave::updaterLogger().error(
            QStringLiteral("AUDownloader: refusing a redirect to a link that is not allowed"));
        m_abort = AbortReason::refused;
        reply->abort();
    });
}

void AUDownloader::onMetaData()
{
    QNetworkReply *reply = m_reply;
    if (!reply || m_headersHandled)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0 || (status >= 300 && status < 400))
        return; // a redirect: the next answer counts
    // metaDataChanged can fire more than once, and onReadyRead calls this method too; the flag
    // makes sure a final answer is evaluated once per request.
    m_headersHandled = true;

    // The server has nothing from this offset on, so the kept bytes do not fit its file and the
    // package is fetched from the start.
    if (status == 416 && m_offset > 0) {
        m_abort = AbortReason::restartFresh;
        reply->abort();
        return;
    }
    if (status == 206) {
        qint64 first = -1;
        qint64 total = -1;
        // The part must begin exactly where the kept bytes end: with 100 bytes kept, "bytes
        // 100-199/1000" fits and sets the total to 1000, while a part starting at 0 would be
        // appended in the wrong place.
        if (!parseContentRange(reply->rawHeader("Content-Range"), &first, &total) || first != m_offset) {
            // A restart is chosen for resumed requests alone. A fresh request already starts at 0,
            // so repeating it after a bad answer could go on without end.
            m_abort = m_offset > 0 ? AbortReason::restartFresh : AbortReason::refused;
            reply->abort();
            return;
        }
        if (total >= 0)
            m_totalSize = total;
    } else if (status == 200) {
        if (m_offset > 0) {
            logweave::updaterLogger().info(
                QStringLiteral("AUDownloader: server sent the whole package, starting from the beginning"));
            // The body starts at byte 0, so the kept bytes are dropped. The file is open for
            // appending, and after the resize the next write lands at its beginning.
            m_partial.resize(0);
            m_offset = 0;
            m_written = 0;
        }
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        // A missing length leaves the total at -1; the offer's size must then supply the figure,
        // or onFinished refuses the result.
        m_totalSize = ok ? length : -1;
        m_acceptsRanges = reply->rawHeader("Accept-Ranges").trimmed().toLower() != "none";
        // The validator sent with the request described the earlier file; this answer's own
        // headers provide the new one below.
        m_validator.clear();
    } else {
        return; // errors end in onFinished
    }

    // Stops before the body is stored. If the offer says 500 bytes and the server announces 600,
    // nothing more is fetched; an unknown total of -1 passes and is settled in onFinished.
    if (m_totalSize > m_options.maximumPackageSize ||
        (m_expected.size && m_totalSize >= 0 && m_totalSize != *m_expected.size)) {
        logweave::updaterLogger().error(
            QStringLiteral("AUDownloader: the server announces ") + QString::number(m_totalSize) +
            QStringLiteral(" bytes, expected ") +
            (m_expected.size ? QString::number(*m_expected.size)
                             : QStringLiteral("at most ") + QString::number(m_options.maximumPackageSize)));
        m_abort = AbortReason::refused;
        reply->abort();
        return;
    }

    // A strong ETag wins over a date, and a date is taken only when no validator is held. For
    // W/"abc" with a Last-Modified date, a fresh download keeps the date.
    const QByteArray etag = reply->rawHeader("ETag").trimmed();
    const QByteArray lastModified = reply->rawHeader("Last-Modified").trimmed();
    // If-Range takes a strong entity tag or a date only.
    if (!etag.isEmpty() && !etag.startsWith("W/"))
        m_validator = QString::fromLatin1(etag);
    else if (!lastModified.isEmpty() && m_validator.isEmpty())
        m_validator = QString::fromLatin1(lastModified);

    // Saved as soon as the headers are known, so that an application that ends in the middle of
    // the transfer still leaves a resume point. An answer that cannot be resumed removes the older
    // record instead.
    if (!m_validator.isEmpty() && m_acceptsRanges) {
        QString error;
        if (!m_store.saveResumeData(
                {m_currentDownloadLink.value_or(m_url.toString()), m_validator, m_totalSize}, &error))
            logweave::updaterLogger().warning(
                QStringLiteral("AUDownloader: Failed to save resumeData to disk: ") + error);
    } else {
        QFile::remove(m_store.resumeDataPath());
    }
}

void AUDownloader::onReadyRead()
{
    // Data may be signalled before the headers were evaluated, and the offset and limits used
    // below depend on them.
    if (!m_headersHandled)
        onMetaData();
    QNetworkReply *reply = m_reply;
    // Evaluating the headers may just have aborted the reply; its bytes must then not reach the
    // file.
    if (!reply || m_abort != AbortReason::none)
        return;
    const QByteArray data = reply->readAll();
    if (data.isEmpty())
        return;
    // Tested before writing, so the file does not grow beyond the limit. With 1000 bytes expected
    // and 900 written, a block of 200 would make 1100 and is refused. Without a known size the
    // general maximum applies.
    const qint64 limit = expectedSize() >= 0 ? expectedSize() : m_options.maximumPackageSize;
    if (m_written + data.size() > limit) {
        logweave::updaterLogger().error(QStringLiteral("AUDownloader: the package grows past ") +
                                        QString::number(limit) + QStringLiteral(" bytes"));
        m_abort = AbortReason::refused;
        reply->abort();
        return;
    }
    // A short write, for example on a full disk, would leave a gap before the next block, so the
    // transfer ends here.
    if (m_partial.write(data) != data.size()) {
        logweave::updaterLogger().error(QStringLiteral("AUDownloader: can't write the download: ") +
                                        m_partial.errorString());
        m_abort = AbortReason::localFailure;
        reply->abort();
        return;
    }
    m_written += data.size();
    if (m_totalSize > 0) {
        const double progress = double(m_written) / double(m_totalSize);
        if (progress >= 0.0 && progress <= 1.0)
            setProgress(progress);
    }
}

void AUDownloader::onFinished()
{
    QNetworkReply *reply = m_reply;
    // Ignores a finished signal from a reply that is no longer the current one.
    if (!reply || sender() != reply)
        return;
    // Takes in the last buffered bytes. This can itself set m_abort, which is why the reason is
    // copied after it.
    if (m_abort == AbortReason::none && reply->bytesAvailable() > 0)
        onReadyRead();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const AbortReason abort = m_abort;
    // Error, text and reason were copied above because dropReply clears m_reply and schedules the
    // reply for deletion.
    dropReply();
    // Closing flushes the buffered bytes, so that the size and digest taken from the path cover
    // the whole file.
    m_partial.close();

    switch (abort) {
    case AbortReason::restartFresh:
        logweave::updaterLogger().info(
            QStringLiteral("AUDownloader: kept bytes do not fit the server's answer, starting afresh"));
        m_store.removeResumeData();
        // This cannot loop: restartFresh is set for a request with an offset, and this one starts
        // at 0.
        createDownloadTask(m_url);
        return;
    case AbortReason::localFailure:
    case AbortReason::refused:
        failDownload();
        return;
    case AbortReason::none:
        break;
    }

    if (error == QNetworkReply::NoError) {
        const qint64 expected = expectedSize();
        if (expected < 0) {
            // A body that ends with the connection cannot be told from one cut short.
            logweave::updaterLogger().error(
                QStringLiteral("AUDownloader: neither the offer nor the server gives the package's size"));
            m_store.removeResumeData();
            failDownload();
            return;
        }
        // A body that ends early without a network error is treated like a lost connection, so the
        // missing rest is requested.
        if (m_written != expected) {
            logweave::updaterLogger().warning(QStringLiteral("AUDownloader: download ended after ") +
                                              QString::number(m_written) + QStringLiteral(" of ") +
                                              QString::number(expected) + QStringLiteral(" bytes"));
            handleResumableDownload();
            return;
        }
        logweave::updaterLogger().info(
            QStringLiteral("AUDownloader: Download task completed successfully without error"));
        handleSuccessUpdateLoading(m_store.partialPath(), expected);
        return;
    }
    if (isConnectionLoss(error)) {
        handleResumableDownload();
        return;
    }
    logweave::updaterLogger().error(
        QStringLiteral("AUDownloader: Error during downloading an update file: ") + errorText);
    failDownload();
}

bool AUDownloader::hasResumePoint() const
{
    // All three are needed: a validator to prove that the file is unchanged, a server that has not
    // refused ranges, and bytes to continue from.
    return !m_validator.isEmpty() && m_acceptsRanges && m_store.partialSize() > 0;
}

void AUDownloader::handleResumableDownload()
{
    logweave::updaterLogger().warning(QStringLiteral("AUDownloader: Connection lost, pausing download..."));
    if (!hasResumePoint()) {
        // Without a validator the kept bytes cannot be matched to the server's file.
        logweave::updaterLogger().warning(QStringLiteral("AUDownloader: No resumeData found"));
        failDownload();
        return;
    }
    const UpdateResumeData data{m_currentDownloadLink.value_or(m_url.toString()), m_validator, m_totalSize};
    QString saveError;
    // A failed save does not stop this resume, which uses the data in memory; it matters for a
    // later run that has to read it from disk.
    if (m_store.saveResumeData(data, &saveError))
        logweave::updaterLogger().info(QStringLiteral("AUDownloader: resumeData saved to disk"));
    else
        logweave::updaterLogger().warning(
            QStringLiteral("AUDownloader: Failed to save resumeData to disk: ") + saveError);

    // Were maxResumeAttempts 3, the losses at counts 0, 1 and 2 would each start a resume and the
    // fourth would fail. Progress in between does not reset the count, but a new downloadUpdate, a
    // success or a cancellation does.
    if (m_resumeAttemptCount > maxResumeAttempts - 1) {
        logweave::updaterLogger().error(
            QStringLiteral("AUDownloader: Max resume attempts reached, failing download"));
        failDownload();
        return;
    }
    ++m_resumeAttemptCount;
    logweave::updaterLogger().info(QStringLiteral("AUDownloader: Attempting to resume download (") +
                                   QString::number(m_resumeAttemptCount) + QStringLiteral("/") +
                                   QString::number(maxResumeAttempts) + QStringLiteral(")"));
    resumeDownload(m_url, data);
}

qint64 AUDownloader::expectedSize() const
{
    // The offer's size outranks the server's, and -1 remains when neither gives one.
    if (m_expected.size)
        return *m_expected.size;
    return m_totalSize;
}

// Returns an empty text when the package fits, else the reason. The cheap size tests come first,
// so a file of the wrong length is not hashed.
QString AUDownloader::packageMismatch(const QString &path, qint64 expectedSize) const
{
    const QFileInfo file(path);
    if (!file.isFile())
        return QStringLiteral("no file at ") + path;
    if (expectedSize < 0)
        return QStringLiteral("the package's size is not known");
    if (expectedSize > m_options.maximumPackageSize)
        return QStringLiteral("the package is larger than ") + QString::number(m_options.maximumPackageSize) +
               QStringLiteral(" bytes");
    if (file.size() != expectedSize)
        return QStringLiteral("size ") + QString::number(file.size()) + QStringLiteral(" instead of ") +
               QString::number(expectedSize);
    if (m_expected.sha256.trimmed().isEmpty())
        return QStringLiteral("the offer carries no SHA-256");
    {
        // The inner block closes the file before the caller renames it, as an open file cannot be
        // renamed on every platform.
        QFile bytes(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!bytes.open(QIODevice::ReadOnly) || !hash.addData(&bytes))
            return QStringLiteral("the package cannot be read");
        // toHex gives lower case, so the comparison ignores case to accept an offer written in
        // capitals.
        if (QString::fromLatin1(hash.result().toHex())
                .compare(m_expected.sha256.trimmed(), Qt::CaseInsensitive) != 0)
            return QStringLiteral("the package's SHA-256 does not match the offer");
    }
    return {};
}

void AUDownloader::handleSuccessUpdateLoading(const QString &location, qint64 expectedSize, bool localFile)
{
    removeResumeData();
    m_resumeAttemptCount = 0;
    logweave::updaterLogger().info(QStringLiteral("AUDownloader: Download complete"));
    // The old package has to go first, because QFile's copy and rename do not overwrite an
    // existing file.
    deleteDownloadedFileIfExists();

    QString moveError;
    if (m_destination.isEmpty())
        moveError = QStringLiteral("no destination");
    else
        moveError = packageMismatch(location, expectedSize);
    // The package reaches the destination only after every check has passed, so a mismatch leaves
    // nothing new there.
    if (moveError.isEmpty()) {
        QDir().mkpath(QFileInfo(m_destination).absolutePath());
        QFile file(location);
        // A local file stays where the user keeps it: it is copied, never moved.
        if (!(localFile ? file.copy(m_destination) : file.rename(m_destination)))
            moveError = file.errorString();
    }
    if (!moveError.isEmpty()) {
        logweave::updaterLogger().error(
            QStringLiteral("AUDownloader: Error during moving item to location: ") + moveError);
        // Rejected bytes are deleted so that they are not resumed later. A location other than the
        // partial path is the user's own file and stays.
        if (location == m_store.partialPath())
            QFile::remove(location);
        failDownload();
        return;
    }
    // Record and link are written together because verifyDownloadedUpdate uses the record only
    // while its link equals the latest downloaded one.
    m_store.savePackageRecord(
        {m_currentDownloadLink.value_or(QString()), expectedSize, m_expected.sha256.trimmed()});
    setLatestDownloadedVersionLink(m_currentDownloadLink);
    // Cleared after both uses above and before the state changes, so the delegate already finds
    // the finished job put away.
    m_currentDownloadLink.reset();
    setState(AUDownloaderState::ready);
}

void AUDownloader::removeResumeData()
{
    // Removes the resume record alone: the partial file must stay, since
    // handleSuccessUpdateLoading is about to check and move it.
    QFile file(m_store.resumeDataPath());
    if (!file.exists()) {
        logweave::updaterLogger().info(QStringLiteral("AUDownloader: No resume data to remove"));
        return;
    }
    if (file.remove())
        logweave::updaterLogger().info(
            QStringLiteral("AUDownloader: resumeData removed after successful download"));
    else
        logweave::updaterLogger().warning(QStringLiteral("AUDownloader: can't remove resumeData. Error: ") +
                                          file.errorString());
}

void AUDownloader::cancelUpdateDownload()
{
    logweave::updaterLogger().info(QStringLiteral("AUDownloader: Cancel update download"));
    // Voids a job that is queued but has not run; it compares its own number with this one and
    // returns.
    ++m_generation;
    m_jobPending = false;
    // A cancellation on purpose ends quietly; the kept bytes stay for a later resume.
    dropReply();
    m_partial.close();
    m_currentDownloadLink.reset();
    m_resumeAttemptCount = 0;
    // A finished or failed state is kept, as there was no running download to cancel.
    if (m_state == AUDownloaderState::downloading)
        setState(AUDownloaderState::idle);
}

void AUDownloader::dropReply()
{
    m_deadline.stop();
    QNetworkReply *reply = m_reply;
    // Cleared before the abort, so that code reached from it finds no current reply.
    m_reply = nullptr;
    if (!reply)
        return;
    // Without this the abort would emit finished into onFinished and a deliberate cancellation
    // would end as an error.
    disconnect(reply, nullptr, this, nullptr);
    if (reply->isRunning())
        reply->abort();
    // Deleted later because onFinished calls this while the reply's own signal is still being
    // delivered.
    reply->deleteLater();
}

void AUDownloader::deleteDownloadedUpdate()
{
    logweave::updaterLogger().info(QStringLiteral("AUDownloader: Delete downloaded update file"));
    deleteDownloadedFileIfExists();
}

void AUDownloader::deleteDownloadedFileIfExists()
{
    logweave::updaterLogger().info(QStringLiteral("AUDownloader: Try to delete outdated update file"));
    if (m_destination.isEmpty() || !QFileInfo::exists(m_destination)) {
        logweave::updaterLogger().info(QStringLiteral("AUDownloader: update file does not exist"));
        return;
    }
    if (QFile::remove(m_destination)) {
        // The record goes only once the file is gone, so a file that could not be deleted keeps
        // its description.
        m_store.removePackageRecord();
        logweave::updaterLogger().info(QStringLiteral("AUDownloader: update file deleted"));
    } else {
        logweave::updaterLogger().error(
            QStringLiteral("AUDownloader: Can't delete downloaded file at destination: ") + m_destination);
    }
}

bool AUDownloader::versionFileEqualAndDownloaded(const QString &versionDownloadLink)
{
    const std::optional<QString> latest = latestDownloadedVersionLink();
    if (latest && *latest == versionDownloadLink) {
        // The stored link outlives a deleted package, so an equal link is not enough and the file
        // must exist as well.
        const bool result = isUpdateDownloaded();
        logweave::updaterLogger().info(QStringLiteral("AUDownloader: File for this version exists result: ") +
                                       boolText(result));
        return result;
    }
    logweave::updaterLogger().info(
        QStringLiteral("AUDownloader: current version not equal to latest downloaded"));
    return false;
}

bool AUDownloader::verifyDownloadedUpdate(const std::optional<QString> &expectedSha256, QString *reason)
{
    // Returns false so that a check can end with one statement; a null reason pointer is allowed.
    auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QFileInfo info(m_destination);
    if (m_destination.isEmpty() || !info.isFile())
        return refuse(QStringLiteral("no package at the destination"));
    if (info.size() == 0)
        return refuse(QStringLiteral("the package is empty"));
    const std::optional<UpdatePackageRecord> record = m_store.loadPackageRecord();
    // A record for another link, or one with a negative size, says nothing about this file and is
    // passed over.
    if (record && record->size >= 0 && record->link == latestDownloadedVersionLink().value_or(QString()) &&
        info.size() != record->size) {
        return refuse(QStringLiteral("the package has ") + QString::number(info.size()) +
                      QStringLiteral(" bytes instead of ") + QString::number(record->size));
    }
    // The caller's digest comes first, then the one recorded at download time if its link is still
    // the latest.
    const QString sha256 = expectedSha256 && !expectedSha256->isEmpty() ? *expectedSha256
                           : record && record->link == latestDownloadedVersionLink().value_or(QString())
                               ? record->sha256
                               : QString();
    if (!sha256.isEmpty()) {
        QFile file(m_destination);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // The digest is computed from the file on disk at each call, so a change made since the
        // download is noticed.
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
            return refuse(QStringLiteral("the package cannot be read"));
        if (QString::fromLatin1(hash.result().toHex()).compare(sha256.trimmed(), Qt::CaseInsensitive) != 0)
            return refuse(QStringLiteral("the package's SHA-256 does not match"));
    }
    return true;
}

void AUDownloader::failDownload(AUDownloadFailure why)
{
    m_jobPending = false;
    // Set before setState, since the delegate is called from there. The link is kept, and a new
    // downloadUpdate for it starts over because the state is no longer downloading.
    m_failure = why;
    setState(AUDownloaderState::failedToDownload);
}

#include "moc_AUDownloader.cpp"
