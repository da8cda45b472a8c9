#pragma once

#include "services/updateservice/AUDownloaderProtocol.h"
#include "services/updateservice/UpdateLinkPolicy.h"
#include "services/updateservice/UpdateResumeStore.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class UserDefaults;

struct AUDownloaderOptions
{
    UpdateLinkPolicy linkPolicy;
    // Folder of the resume data and the bytes received so far; empty: the default private one.
    QString privateDirectory;
    // Holds "latestDownloadedVersionLink"; none: the application's settings store.
    UserDefaults *store = nullptr;
    // A transfer without any data for this long counts as a lost connection.
    std::chrono::milliseconds transferTimeout{180000};
    // A request not finished this long after it began fails (a server trickling bytes would
    // otherwise hold the download for ever).
    std::chrono::milliseconds requestDeadline{std::chrono::hours(2)};
    // A package announced or growing past this is refused.
    qint64 maximumPackageSize = qint64(1) << 30;
};

// Fetches the update package over HTTPS and stores it at the destination. A lost connection
// resumes with Range and If-Range from the bytes kept in a private folder (at most
// maxResumeAttempts times per download, and across restarts of the process); the resume data
// names the link, validator and size it belongs to, so another link starts afresh. A server
// that answers a range with the whole file restarts cleanly. A file link is copied as a
// finished download. A package counts as downloaded only with the expected size (from the offer,
// else as the server announced it; unknown or over maximumPackageSize fails) and the offer's
// SHA-256; an offer without one is refused before anything is fetched. Main thread only; the
// delegate is called on it.
class AUDownloader : public QObject, public AUDownloaderProtocol
{
    Q_OBJECT

public:
    static constexpr int maxResumeAttempts = 3;

    explicit AUDownloader(const QString &destination, AUDownloaderOptions options = {},
                          QObject *parent = nullptr);
    ~AUDownloader() override;

    AUDownloaderDelegate *delegate() const override { return m_delegate; }
    void setDelegate(AUDownloaderDelegate *delegate) override { m_delegate = delegate; }
    std::optional<QString> latestDownloadedVersionLink() const override;
    void setLatestDownloadedVersionLink(const std::optional<QString> &link) override;
    AUDownloaderState state() const override { return m_state; }
    AUDownloadFailure lastFailure() const override { return m_failure; }
    double progress() const override { return m_progress; }
    std::optional<QString> currentDownloadLink() const override { return m_currentDownloadLink; }
    bool isUpdateDownloaded() const override;

    void setExpectedPackage(const UpdatePackageExpectation &expected) override { m_expected = expected; }
    void downloadUpdate(const QString &link) override;
    void cancelUpdateDownload() override;
    void deleteDownloadedUpdate() override;
    bool versionFileEqualAndDownloaded(const QString &versionDownloadLink) override;
    bool verifyDownloadedUpdate(const std::optional<QString> &expectedSha256,
                                QString *reason = nullptr) override;

    QString downloadDestinationPath() const { return m_destination; }
    int resumeAttemptCount() const { return m_resumeAttemptCount; }
    const UpdateResumeStore &resumeStore() const { return m_store; }

private:
    void setState(AUDownloaderState state);
    void setProgress(double progress);
    void checkForUpdates();
    void startJob(quint64 generation, const QString &link);
    bool checkAndResumeDownloadIfPossible(const QUrl &url);
    void createDownloadTask(const QUrl &url);
    void resumeDownload(const QUrl &url, const UpdateResumeData &data);
    void startRequest(const QUrl &url, qint64 offset, const QString &validator);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void handleResumableDownload();
    void handleSuccessUpdateLoading(const QString &location, qint64 expectedSize, bool localFile = false);
    // The size the finished package must have; -1 when nobody said.
    qint64 expectedSize() const;
    // Why the bytes at path are not the expected package; empty when they are.
    QString packageMismatch(const QString &path, qint64 expectedSize) const;
    void removeResumeData();
    void deleteDownloadedFileIfExists();
    void failDownload(AUDownloadFailure why = AUDownloadFailure::other);
    void dropReply();
    bool hasResumePoint() const;

    QString m_destination;
    AUDownloaderOptions m_options;
    UpdateResumeStore m_store;
    UserDefaults *m_settings;
    QNetworkAccessManager *m_network;
    AUDownloaderDelegate *m_delegate = nullptr;

    UpdatePackageExpectation m_expected;
    AUDownloaderState m_state = AUDownloaderState::idle;
    AUDownloadFailure m_failure = AUDownloadFailure::none;
    double m_progress = 0;
    std::optional<QString> m_currentDownloadLink;
    int m_resumeAttemptCount = 0;
    // Drops start jobs queued before a cancellation or a newer start.
    quint64 m_generation = 0;

    // The transfer in progress.
    QPointer<QNetworkReply> m_reply;
    QFile m_partial;
    QUrl m_url;
    qint64 m_offset = 0;     // bytes kept from before this request
    qint64 m_totalSize = -1; // the whole package, when the server tells
    QString m_validator;
    bool m_acceptsRanges = true;
    qint64 m_written = 0; // bytes in the partial file
    bool m_headersHandled = false;
    bool m_jobPending = false;
    // Why this side aborted the transfer.
    enum class AbortReason { none, restartFresh, localFailure, refused };
    QTimer m_deadline; // of the request in progress
    AbortReason m_abort = AbortReason::none;
};
