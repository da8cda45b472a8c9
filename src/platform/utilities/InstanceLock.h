#pragma once

#include <QString>
#include <QtGlobal>

namespace oqutilities {

// A write lock on a whole file, held by this process until release() or its end. A POSIX record
// lock: the kernel drops it when the process ends (an ended process that is not reaped yet holds
// none), a child never inherits it, and its holder can be asked for by any process that may open
// the file. The lock files of one process are opened once each: closing a second descriptor of the
// file would drop the lock.
class InstanceLock
{
public:
    InstanceLock() = delete;

    enum class State {
        held,          // by this process
        heldByAnother, // holderPid names it
        unavailable,   // the file cannot be opened or locked; reason says why
        notHeld,       // query() only: nobody holds it
    };
    struct Result
    {
        State state = State::unavailable;
        qint64 holderPid = 0;
        QString reason;
        // take(): what stood at the path and was replaced, for the log; empty when nothing was.
        QString replaced;
        // take(): this user's file whose mode kept it closed, made 0600 in place; empty otherwise.
        QString mended;
    };

    // Takes the lock on path (made 0600 when missing) unless another process holds it. In a
    // private folder of this user (0700 or stricter, owned by this user) an entry whose kind cannot
    // serve as the lock (a directory, a link, a special file, a file of another owner) is replaced,
    // and this user's file whose mode keeps it closed is made 0600; both happen under a lock on
    // the folder, so that two processes never replace each other's lock file. A lock file that
    // cannot be opened for another reason (no descriptor or memory left) stays: a live process may
    // hold it. The result is then unavailable, its reason the system's.
    static Result take(const QString &path);
    // Whether this process holds the lock on path and path still names the locked file (it was
    // neither removed nor replaced).
    static bool namesHeldFile(const QString &path);
    // take() again where path no longer names the file this process locked (its folder was
    // cleaned): a later take() elsewhere then finds the new file held by this process. The old
    // lock is given up once the new one is held; it stays when the new one cannot be taken.
    static Result retake(const QString &path);
    // Who holds the lock on path, without taking it or making the file: held (this process),
    // heldByAnother, notHeld (also when no file exists), or unavailable.
    static Result query(const QString &path);
    // Gives it up (nothing when this process does not hold it).
    static void release(const QString &path);
    static bool isHeld(const QString &path);
};

} // namespace oqutilities
