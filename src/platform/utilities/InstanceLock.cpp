#include "platform/utilities/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oqutilities {

namespace {
QMutex &locksMutex()
{
    static QMutex mutex;
    return mutex;
}

struct HeldLock
{
    int fd = -1;
    pid_t owner = 0; // a child made by fork() inherits the table, never the lock
};

// Path -> the locks this process holds.
QHash<QString, HeldLock> &heldLocks()
{
    static QHash<QString, HeldLock> locks;
    return locks;
}

// Whether this process holds the lock on path; forgets one that a parent process took.
bool holdsHere(const QString &path)
{
    const auto it = heldLocks().find(path);
    if (it == heldLocks().end())
        return false;
    if (it->owner == ::getpid())
        return true;
    ::close(it->fd);
    heldLocks().erase(it);
    return false;
}

struct flock wholeFile(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The folder holding a lock file, open for a lock of its own, when it is private to this user
// (owned by it, no access for group or others); -1 otherwise.
int openPrivateFolder(const QString &lockPath)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(lockPath).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The lock file at native, opened read-write (made 0600 when missing); -1 with errno when no
// regular file can be opened there.
int openLockFile(const QByteArray &native)
{
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Removes what stands at path (a folder with its content); false when it cannot.
bool removeEntry(const QString &path, QString *what)
{
    struct stat info = {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &info) != 0)
        return errno == ENOENT;
    if (S_ISDIR(info.st_mode)) {
        *what = QStringLiteral("a folder");
        return QDir(path).removeRecursively();
    }
    *what = S_ISLNK(info.st_mode)   ? QStringLiteral("a symbolic link")
            : S_ISREG(info.st_mode) ? QStringLiteral("a file of uid %1, mode %2")
                                          .arg(info.st_uid)
                                          .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'))
                                    : QStringLiteral("a special file");
    return ::unlink(native.constData()) == 0;
}

struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

InstanceLock::Result InstanceLock::take(const QString &path)
{
    const QMutexLocker locker(&locksMutex());
    if (holdsHere(path))
        return {State::held, 0, {}, {}};
    const QByteArray native = QFile::encodeName(path);
    // Held while the entry is looked at and perhaps replaced: a process that replaces it never
    // removes a lock file another one has just made and locked.
    Descriptor folder{openPrivateFolder(path)};
    if (folder.fd >= 0)
        ::flock(folder.fd, LOCK_EX);
    Result result;
    int fd = openLockFile(native);
    if (fd < 0) {
        const QString cannotOpen = QStringLiteral("cannot open %1: %2").arg(path, errorText(errno));
        QString what;
        if (folder.fd < 0 || !removeEntry(path, &what))
            return {State::unavailable, 0, cannotOpen, {}};
        fd = openLockFile(native);
        if (fd < 0)
            return {
                State::unavailable, 0, QStringLiteral("cannot open %1: %2").arg(path, errorText(errno)), {}};
        result.replaced = what + QStringLiteral(" (") + cannotOpen + QLatin1Char(')');
    }
    // A second try when the holder let go between the two calls.
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct flock lock = wholeFile(F_WRLCK);
        if (::fcntl(fd, F_SETLK, &lock) == 0) {
            heldLocks().insert(path, HeldLock{fd, ::getpid()});
            result.state = State::held;
            return result;
        }
        const int code = errno;
        if (code != EAGAIN && code != EACCES) {
            result.state = State::unavailable;
            result.reason = QStringLiteral("cannot lock %1: %2").arg(path, errorText(code));
            break;
        }
        struct flock holder = wholeFile(F_WRLCK);
        if (::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type == F_UNLCK)
            continue;
        result.state = State::heldByAnother;
        result.holderPid = holder.l_type != F_UNLCK ? qint64(holder.l_pid) : 0;
        break;
    }
    if (result.state == State::unavailable && result.reason.isEmpty())
        result.reason = QStringLiteral("cannot lock %1").arg(path);
    // This process holds no lock on the file: closing drops nothing.
    ::close(fd);
    return result;
}

InstanceLock::Result InstanceLock::query(const QString &path)
{
    const QMutexLocker locker(&locksMutex());
    if (holdsHere(path))
        return {State::held, 0, {}, {}};
    const QByteArray native = QFile::encodeName(path);
    Descriptor file{::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    if (file.fd < 0) {
        if (errno == ENOENT)
            return {State::notHeld, 0, {}, {}};
        return {State::unavailable, 0, QStringLiteral("cannot open %1: %2").arg(path, errorText(errno)), {}};
    }
    struct stat info = {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return {State::unavailable, 0, QStringLiteral("%1 is no lock file").arg(path), {}};
    struct flock holder = wholeFile(F_WRLCK);
    if (::fcntl(file.fd, F_GETLK, &holder) != 0)
        return {State::unavailable,
                0,
                QStringLiteral("cannot read the lock of %1: %2").arg(path, errorText(errno)),
                {}};
    if (holder.l_type == F_UNLCK)
        return {State::notHeld, 0, {}, {}};
    return {State::heldByAnother, qint64(holder.l_pid), {}, {}};
}

void InstanceLock::release(const QString &path)
{
    const QMutexLocker locker(&locksMutex());
    if (!holdsHere(path))
        return;
    ::close(heldLocks().value(path).fd);
    heldLocks().remove(path);
}

bool InstanceLock::isHeld(const QString &path)
{
    const QMutexLocker locker(&locksMutex());
    return holdsHere(path);
}

} // namespace oqutilities
