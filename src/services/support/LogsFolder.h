#pragma once

#include <QString>

#include <functional>
#include <optional>

// The folder the logs are collected into, and showing it to the user. Main thread.
class LogsFolderAccess
{
public:
    virtual ~LogsFolderAccess() = default;
    // The folder's path once it is a real directory of the user's (made when missing); none with
    // the reason otherwise.
    virtual std::optional<QString> prepare(QString *failure) = 0;
    // Shows the folder in the file manager; false when nothing could show it.
    virtual bool reveal(const QString &path) = 0;
    // Puts a copy of the application's own logs into the folder, beside what the daemon
    // collected there; in the background.
    virtual void addApplicationLogs(const QString &path) = 0;
};

// "<Documents>/Tessel Vyse Logs". Only a directory owned by the user that is not a symbolic
// link is handed out: the privileged daemon writes there.
class LocalLogsFolder : public LogsFolderAccess
{
public:
    static QString folderName() { return QStringLiteral("Tessel Vyse Logs"); }
    // The most of the application's logs one collection copies (the newest files first).
    static constexpr qint64 maximumApplicationLogsBytes = qint64{128} * 1024 * 1024;

    // documentsDirectory: the user's Documents folder (none when unknown); reveal: how a folder is
    // shown (the file manager over D-Bus, else the desktop opener, when empty);
    // applicationLogsDirectory: the application's own logs folder (Directories::logsDirectory()
    // when empty).
    explicit LocalLogsFolder(std::function<std::optional<QString>()> documentsDirectory = {},
                             std::function<bool(const QString &)> reveal = {},
                             std::function<QString()> applicationLogsDirectory = {});

    std::optional<QString> prepare(QString *failure) override;
    bool reveal(const QString &path) override;
    // Into "<path>/application-logs-<time>", made 0700.
    void addApplicationLogs(const QString &path) override;

    // Copies the regular files of `from` (not links, FIFOs or devices; not sub-folders), newest
    // first, while they add up to at most maxBytes, into the new folder `to` (0700, files 0600).
    // The number of files copied; -1 when `to` cannot be made.
    static int copyLogFiles(const QString &from, const QString &to, qint64 maxBytes);

    // org.freedesktop.FileManager1.ShowFolders on the session bus, else the desktop opener.
    static bool revealInFileManager(const QString &path);
    // Why path is not acceptable, or empty when it is a real directory owned by uid.
    static QString checkOwnedDirectory(const QString &path, uint uid);

private:
    std::function<std::optional<QString>()> m_documentsDirectory;
    std::function<bool(const QString &)> m_reveal;
    std::function<QString()> m_applicationLogsDirectory;
};
