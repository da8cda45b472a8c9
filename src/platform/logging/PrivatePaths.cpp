/*
 * Creates folders and files that only their owner may use, on top of the POSIX calls. Both
 * functions look at what is really on disk after creating or opening it, because something else
 * may already stand at that path.
 */
#include "platform/logging/PrivatePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logweave {

bool ensurePrivateDirectory(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    // For "/a/b" this visits "/a", then "/a/b". stat follows symbolic links, so a linked parent
    // folder is accepted.
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(current);
        struct stat st
        {
        };
        if (::stat(native.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        // EEXIST is let through because another process may create the folder between stat and
        // mkdir.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    const QByteArray leaf = QFile::encodeName(clean);
    struct stat st
    {
    };
    // lstat does not follow links, so a leaf that is a symbolic link fails here, as does a folder
    // owned by another user.
    if (::lstat(leaf.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(leaf.constData(), 0700) != 0)
        return false;
    return true;
}

int openPrivateFileForAppend(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    // Checking the open descriptor instead of the path examines the very file that will be
    // written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    if ((st.st_mode & 0777) != 0600)
        ::fchmod(fd, 0600);
    return fd;
}

} // namespace logweave
