#pragma once

#include "services/updateservice/AUDownloaderDelegate.h"

#include <QString>

#include <optional>

// What the update offer says of its package; a download that does not match it fails.
struct UpdatePackageExpectation
{
    std::optional<qint64> size; // bytes
    QString sha256;             // hex; empty when the offer gives none
};

// The update package downloader as the update service uses it.
class AUDownloaderProtocol
{
public:
    virtual ~AUDownloaderProtocol() = default;

    // Not owned; the owner clears it before it goes away.
    virtual AUDownloaderDelegate *delegate() const = 0;
    virtual void setDelegate(AUDownloaderDelegate *delegate) = 0;
    // The link whose package was last completely downloaded (kept in the settings store).
    virtual std::optional<QString> latestDownloadedVersionLink() const = 0;
    virtual void setLatestDownloadedVersionLink(const std::optional<QString> &link) = 0;
    virtual AUDownloaderState state() const = 0;
    // Why the state became failedToDownload; none before any failure.
    virtual AUDownloadFailure lastFailure() const { return AUDownloadFailure::other; }
    virtual double progress() const = 0;
    virtual std::optional<QString> currentDownloadLink() const = 0;
    // A file lies at the destination.
    virtual bool isUpdateDownloaded() const = 0;

    // What the next downloadUpdate() must bring; without a size the server's announced length
    // counts, and a package of unknown size fails.
    virtual void setExpectedPackage(const UpdatePackageExpectation &) {}
    // Starts (or keeps) the download of link.
    virtual void downloadUpdate(const QString &link) = 0;
    // Stops the running download on purpose: no failure is reported for it.
    virtual void cancelUpdateDownload() = 0;
    virtual void deleteDownloadedUpdate() = 0;
    // link is the last completely downloaded one and its file is still at the destination.
    virtual bool versionFileEqualAndDownloaded(const QString &versionDownloadLink) = 0;
    // The package at the destination has the size it was downloaded with and, when given, the
    // SHA-256 (hex); reason receives why not.
    virtual bool verifyDownloadedUpdate(const std::optional<QString> &expectedSha256,
                                        QString *reason = nullptr) = 0;
};
