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
// "auto-update.zip" of the user's data folder. Synchronous: download() blocks the calling
// thread until the transfer ends or a time-out expires. A file from an earlier run is kept when
// its size equals the size the server announces for the link.
class Updater
{
public:
    using Print = std::function<void(const QString &)>;

    static constexpr const char *packageFileName = "auto-update.zip";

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
    // Which links may be fetched: https, and plain http on the loopback interface only.
    const UpdateLinkPolicy &linkPolicy() const { return m_policy; }

    ReDownloadStatus download();

private:
    std::optional<qint64> announcedSize(const QUrl &url, bool *timedOut);
    ReDownloadStatus fetch(const QUrl &url, bool existingFile);
    void removeFile(const QString &path);

    Print m_print;
    std::optional<QString> m_link;
    std::optional<QString> m_folder;
    std::optional<QString> m_location;
    UpdateLinkPolicy m_policy;
    double m_requestTimeoutSec = 600;
    double m_downloadTimeoutSec = 600;
};
