#pragma once

#include "services/updateservice/UpdateLinkPolicy.h"

#include <QString>

#include <functional>
#include <optional>

// Answer of one command-line package download.
enum class ReDownloadStatus : int {
    notPresent,   // nothing usable was obtained
    sizeMatching, // the existing file has the announced size; nothing was downloaded
    sizeDiffer,   // the existing file's size differs (intermediate: it is removed and fetched again)
    failed,       // a time-out or a download error
    downloaded,   // the package was downloaded and moved into place
};
// The case name ("sizeDiffer").
QString reDownloadStatusName(ReDownloadStatus status);

// Downloads the package named by the daemon's application configuration into
// "auto-update.zip" of the user's data folder (made when missing). Synchronous: download() blocks
// the calling thread until the transfer ends or a time-out expires. A package counts only with
// the expected size (the offer's, else the one the server announces; unknown fails) and, when
// the offer gives one, the expected SHA-256. A file from an earlier run is kept only when the
// offer's SHA-256 confirms it; a matching size alone does not.
class Updater
{
public:
    using Print = std::function<void(const QString &)>;

    static constexpr const char *packageFileName = "auto-update.zip";
    static constexpr qint64 maximumPackageSize = qint64(1) << 30;

    // Prints through the shared engine's output manager.
    Updater();
    explicit Updater(Print print);

    std::optional<QString> location() const { return m_location; }

    double requestTimeoutSec() const { return m_requestTimeoutSec; }
    void setRequestTimeoutSec(double seconds) { m_requestTimeoutSec = seconds; }
    double downloadTimeoutSec() const { return m_downloadTimeoutSec; }
    void setDownloadTimeoutSec(double seconds) { m_downloadTimeoutSec = seconds; }

    // The link to fetch; none: the daemon's application configuration.
    void setDownloadLink(const std::optional<QString> &link) { m_link = link; }
    // The folder of the package; none: the user's data folder ($XDG_DATA_HOME).
    void setFolder(const std::optional<QString> &folder) { m_folder = folder; }
    // What the offer says of the package; not set: the daemon's application configuration.
    void setExpectedPackage(std::optional<qint64> size, const QString &sha256)
    {
        m_expectedSize = size;
        m_expectedSha256 = sha256;
        m_expectationSet = true;
    }
    // Which links may be fetched: https, and plain http on the loopback interface only.
    const UpdateLinkPolicy &linkPolicy() const { return m_policy; }

    ReDownloadStatus download();

private:
    std::optional<qint64> announcedSize(const QUrl &url, bool *timedOut);
    ReDownloadStatus fetch(const QUrl &url, bool existingFile, std::optional<qint64> expectedSize);
    // Why the file is not the offered package (SHA-256); empty when it is or no digest is offered.
    QString digestMismatch(const QString &path) const;
    void removeFile(const QString &path);

    Print m_print;
    std::optional<QString> m_link;
    std::optional<QString> m_folder;
    std::optional<QString> m_location;
    bool m_expectationSet = false;
    std::optional<qint64> m_expectedSize;
    QString m_expectedSha256;
    UpdateLinkPolicy m_policy;
    double m_requestTimeoutSec = 600;
    double m_downloadTimeoutSec = 600;
};
