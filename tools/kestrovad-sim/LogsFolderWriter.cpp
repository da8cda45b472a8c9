/*
 * Creates a new subfolder in a folder given by path and writes new files into it through
 * descriptors instead of paths. open() checks the folder, takes on the user's file-system identity
 * if the process is root, then makes and opens the subfolder. write() needs that second descriptor
 * and returns false without it. The destructor closes both and gives back the identity, so the
 * object's lifetime bounds the switch.
 */
#include "LogsFolderWriter.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrovadsim {

LogsFolderWriter::LogsFolderWriter(const QString &folder, uint uid) : m_folder(folder), m_uid(uid) {}

LogsFolderWriter::~LogsFolderWriter()
{
    if (m_targetFd >= 0)
        ::close(m_targetFd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
    if (m_switched) {
        ::setfsuid(uid_t(m_oldFsUid));
        ::setfsgid(gid_t(m_oldFsGid));
    }
}

bool LogsFolderWriter::open(const QString &subfolder, QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    m_folderFd =
        ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_folderFd < 0)
        return fail(QStringLiteral("the logs folder cannot be opened: ") +
                    QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st
    {
    };
    // fstat() looks at the directory already opened, so swapping the path after this point cannot
    // change what was checked.
    if (::fstat(m_folderFd, &st) != 0 || !S_ISDIR(st.st_mode))
        return fail(QStringLiteral("the logs folder is not a directory"));
    if (st.st_uid != m_uid)
        return fail(QStringLiteral("the logs folder does not belong to the requesting user"));
    // A root daemon writes with the user's identity, so the user owns what it writes.
    if (::geteuid() == 0 && m_uid != 0) {
        // setfsuid() returns the previous id, which the destructor puts back. The switch comes
        // before mkdirat() so that the new subfolder belongs to the user.
        m_oldFsUid = ::setfsuid(uid_t(m_uid));
        m_oldFsGid = ::setfsgid(st.st_gid);
        m_switched = true;
    }
    const QByteArray name = QFile::encodeName(subfolder);
    if (name.isEmpty() || name.contains('/') || name.startsWith('.'))
        return fail(QStringLiteral("bad subfolder name"));
    // An existing entry of this name makes mkdirat() fail, so a successful call means the
    // subfolder is new.
    if (::mkdirat(m_folderFd, name.constData(), 0700) != 0)
        return fail(QStringLiteral("cannot create %1: %2")
                        .arg(subfolder, QString::fromLocal8Bit(std::strerror(errno))));
    m_targetFd = ::openat(m_folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_targetFd < 0)
        return fail(QStringLiteral("cannot open %1").arg(subfolder));
    return true;
}

bool LogsFolderWriter::write(const QString &name, const QByteArray &data)
{
    const QByteArray encoded = QFile::encodeName(name);
    if (m_targetFd < 0 || encoded.isEmpty() || encoded.contains('/'))
        return false;
    const int fd =
        ::openat(m_targetFd, encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // write() may take fewer bytes than asked for; `done` marks where the next round continues.
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += n;
    }
    // close() can still report a delayed write error, so its result counts.
    return ::close(fd) == 0;
}

} // namespace kestrovadsim
