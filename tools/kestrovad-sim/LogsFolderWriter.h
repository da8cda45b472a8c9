#pragma once

#include <QByteArray>
#include <QString>

namespace kestrovadsim {

// Writes the collected logs into a folder a client named: the folder must be a real directory
// (never a symbolic link) owned by that client's user, everything below it is made relative to
// the opened folder without following links, and when the daemon runs as root the writes are
// done with the user's file-system identity.
class LogsFolderWriter
{
public:
    LogsFolderWriter(const QString &folder, uint uid);
    ~LogsFolderWriter();
    LogsFolderWriter(const LogsFolderWriter &) = delete;
    LogsFolderWriter &operator=(const LogsFolderWriter &) = delete;

    // Opens the folder and makes the new subfolder name in it; false with the reason otherwise.
    bool open(const QString &subfolder, QString *why);
    // A new file in the subfolder (never replaces or follows an existing one).
    bool write(const QString &name, const QByteArray &data);

private:
    QString m_folder;
    uint m_uid;
    int m_folderFd = -1;
    int m_targetFd = -1;
    bool m_switched = false;
    int m_oldFsUid = -1;
    int m_oldFsGid = -1;
};

} // namespace kestrovadsim
