#include "platform/utilities/InstanceLock.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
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
} // namespace

InstanceLock::Result InstanceLock::take(const QString &path)
{
    const QMutexLocker locker(&locksMutex());
    if (holdsHere(path))
        return {State::held, 0, {}};
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return {State::unavailable, 0, QStringLiteral("cannot open %1: %2").arg(path, errorText(errno))};
    Result result;
    // A second try when the holder let go between the two calls.
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct flock lock = wholeFile(F_WRLCK);
        if (::fcntl(fd, F_SETLK, &lock) == 0) {
            heldLocks().insert(path, HeldLock{fd, ::getpid()});
            return {State::held, 0, {}};
        }
        const int code = errno;
        if (code != EAGAIN && code != EACCES) {
            result = {State::unavailable, 0, QStringLiteral("cannot lock %1: %2").arg(path, errorText(code))};
            break;
        }
        struct flock holder = wholeFile(F_WRLCK);
        if (::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type == F_UNLCK)
            continue;
        result = {State::heldByAnother, holder.l_type != F_UNLCK ? qint64(holder.l_pid) : 0, {}};
        break;
    }
    if (result.state == State::unavailable && result.reason.isEmpty())
        result.reason = QStringLiteral("cannot lock %1").arg(path);
    // This process holds no lock on the file: closing drops nothing.
    ::close(fd);
    return result;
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
