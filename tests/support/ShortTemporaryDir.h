#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private (0700) temporary folder, removed with its contents, whose path leaves room for the
// socket paths a test makes below it: a unix socket path holds at most 106 bytes, which a long
// TMPDIR (a CI runner's) leaves too little of. Made under the temporary folder where the room
// fits, else under /tmp. A test whose folder could not be made says why (errorString()).
class ShortTemporaryDir
{
public:
    // The bytes a path below a runtime folder (XDG_RUNTIME_DIR) may take: the application's
    // folder, a GUI-services folder and its socket. A daemon's socket fits in it too.
    static constexpr qsizetype kRuntimeRoom = 61;
    // Below a HOME: the application's fallback runtime folder under its state folder, and its
    // sockets; or a runtime folder named "run" or "run-other".
    static constexpr qsizetype kHomeRoom = 71;

    // room: the bytes the deepest path below the folder takes, its leading '/' included. prefix:
    // the start of the folder's name.
    explicit ShortTemporaryDir(qsizetype room = kHomeRoom, const QString &prefix = QStringLiteral("t"));

    bool isValid() const { return m_dir && m_dir->isValid(); }
    QString errorString() const { return m_error; }
    QString path() const { return isValid() ? m_dir->path() : QString(); }
    QString filePath(const QString &name) const { return isValid() ? m_dir->filePath(name) : QString(); }
    void setAutoRemove(bool remove)
    {
        if (m_dir)
            m_dir->setAutoRemove(remove);
    }

    // The bytes a unix socket path may take here (Qt keeps one byte of the address for itself).
    static qsizetype socketPathLimit();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_error;
};
