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

// What a failed open found at path, and how take() deals with it.
enum class Entry {
    unusable, // no regular file, or a file of another owner: replaced
    ownMode,  // this user's file that its mode keeps closed: made 0600 in place
    keep,     // a regular file of this user that failed for another reason (no descriptor left, no
              // memory): a live process may hold its lock, so it stays
};

Entry classify(const QByteArray &native, int openError, QString *what)
{
    struct stat info = {};
    if (::lstat(native.constData(), &info) != 0)
        return Entry::keep;
    if (S_ISDIR(info.st_mode)) {
        *what = QStringLiteral("a folder");
        return Entry::unusable;
    }
    if (S_ISLNK(info.st_mode)) {
        *what = QStringLiteral("a symbolic link");
        return Entry::unusable;
    }
    if (!S_ISREG(info.st_mode)) {
        *what = QStringLiteral("a special file");
        return Entry::unusable;
    }
    *what = QStringLiteral("a file of uid %1, mode %2")
                .arg(info.st_uid)
                .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (info.st_uid != ::geteuid())
        return Entry::unusable;
    if ((openError == EACCES || openError == EPERM) && (info.st_mode & 0600) != 0600)
        return Entry::ownMode;
    return Entry::keep;
}

// Removes what stands at path (a folder with its content); false when it cannot.
bool removeEntry(const QString &path)
{
    struct stat info = {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &info) != 0)
        return errno == ENOENT;
    if (S_ISDIR(info.st_mode))
        return QDir(path).removeRecursively();
    return ::unlink(native.constData()) == 0;
}

InstanceLock::Result outcome(InstanceLock::State state, qint64 holderPid = 0, QString reason = {})
{
    InstanceLock::Result result;
    result.state = state;
    result.holderPid = holderPid;
    result.reason = std::move(reason);
    return result;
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

namespace {
// The lock file at path opened (replaced or mended where it cannot serve, see take()) and locked
// by this process: its descriptor, or -1 with the outcome in *result.
int openAndLock(const QString &path, InstanceLock::Result *result)
{
    using State = InstanceLock::State;
    const QByteArray native = QFile::encodeName(path);
    const auto fail = [result](State state, const QString &reason, qint64 holderPid = 0) {
        result->state = state;
        result->reason = reason;
        result->holderPid = holderPid;
        return -1;
    };
    // Held while the entry is looked at and perhaps replaced: a process that replaces it never
    // removes a lock file another one has just made and locked.
    Descriptor folder{openPrivateFolder(path)};
    if (folder.fd >= 0)
        ::flock(folder.fd, LOCK_EX);
    int fd = openLockFile(native);
    if (fd < 0) {
        const int openError = errno;
        const QString cannotOpen = QStringLiteral("cannot open %1: %2").arg(path, errorText(openError));
        QString what;
        // Only an entry of a kind that cannot be the lock goes. A lock file that merely failed to
        // open (no descriptor or memory left) may be held by a live process: a new file in its
        // place would be a second lock.
        const Entry entry = folder.fd >= 0 ? classify(native, openError, &what) : Entry::keep;
        if (entry == Entry::keep)
            return fail(State::unavailable, cannotOpen);
        if (entry == Entry::ownMode) {
            // The folder is private and locked: nobody swaps the file for a link meanwhile.
            if (::chmod(native.constData(), 0600) != 0)
                return fail(State::unavailable, cannotOpen);
            result->mended = what + QStringLiteral(", made 0600 (") + cannotOpen + QLatin1Char(')');
        } else {
            if (!removeEntry(path))
                return fail(State::unavailable, cannotOpen);
            result->replaced = what + QStringLiteral(" (") + cannotOpen + QLatin1Char(')');
        }
        fd = openLockFile(native);
        if (fd < 0)
            return fail(State::unavailable, QStringLiteral("cannot open %1: %2").arg(path, errorText(errno)));
    }
    // A second try when the holder let go between the two calls.
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct flock lock = wholeFile(F_WRLCK);
        if (::fcntl(fd, F_SETLK, &lock) == 0) {
            result->state = State::held;
            return fd;
        }
        const int code = errno;
        if (code != EAGAIN && code != EACCES) {
            ::close(fd);
            return fail(State::unavailable, QStringLiteral("cannot lock %1: %2").arg(path, errorText(code)));
        }
        struct flock holder = wholeFile(F_WRLCK);
        if (::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type == F_UNLCK)
            continue;
        // This process holds no lock on the file: closing drops nothing.
        ::close(fd);
        return fail(State::heldByAnother, {}, holder.l_type != F_UNLCK ? qint64(holder.l_pid) : 0);
    }
    ::close(fd);
    return fail(State::unavailable, QStringLiteral("cannot lock %1").arg(path));
}

// Whether path still names the file whose descriptor is fd.
bool namesFile(const QString &path, int fd)
{
    struct stat atPath = {};
    struct stat held = {};
    return ::lstat(QFile::encodeName(path).constData(), &atPath) == 0 && ::fstat(fd, &held) == 0 &&
           atPath.st_dev == held.st_dev && atPath.st_ino == held.st_ino;
}
} // namespace

InstanceLock::Result InstanceLock::take(const QString &path)
{
    const QMutexLocker locker(&locksMutex());
    if (holdsHere(path))
        return outcome(State::held);
    Result result;
    const int fd = openAndLock(path, &result);
    if (fd >= 0)
        heldLocks().insert(path, HeldLock{fd, ::getpid()});
    return result;
}

bool InstanceLock::namesHeldFile(const QString &path)
{
    const QMutexLocker locker(&locksMutex());
    return holdsHere(path) && namesFile(path, heldLocks().value(path).fd);
}

InstanceLock::Result InstanceLock::retake(const QString &path)
{
    const QMutexLocker locker(&locksMutex());
    const bool holds = holdsHere(path);
    if (holds && namesFile(path, heldLocks().value(path).fd))
        return outcome(State::held);
    Result result;
    const int fd = openAndLock(path, &result);
    if (fd < 0)
        return result; // the old lock stays: it still tells this process's own lock files apart
    if (holds) {
        // Another file than the new one: closing it drops the old lock only.
        ::close(heldLocks().value(path).fd);
    }
    heldLocks().insert(path, HeldLock{fd, ::getpid()});
    return result;
}

InstanceLock::Result InstanceLock::query(const QString &path)
{
    const QMutexLocker locker(&locksMutex());
    if (holdsHere(path))
        return outcome(State::held);
    const QByteArray native = QFile::encodeName(path);
    Descriptor file{::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    if (file.fd < 0) {
        if (errno == ENOENT)
            return outcome(State::notHeld);
        return outcome(State::unavailable, 0,
                       QStringLiteral("cannot open %1: %2").arg(path, errorText(errno)));
    }
    struct stat info = {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return outcome(State::unavailable, 0, QStringLiteral("%1 is no lock file").arg(path));
    struct flock holder = wholeFile(F_WRLCK);
    if (::fcntl(file.fd, F_GETLK, &holder) != 0)
        return outcome(State::unavailable, 0,
                       QStringLiteral("cannot read the lock of %1: %2").arg(path, errorText(errno)));
    if (holder.l_type == F_UNLCK)
        return outcome(State::notHeld);
    return outcome(State::heldByAnother, qint64(holder.l_pid));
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
