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
    };

    // Takes the lock on path (made 0600 when missing) unless another process holds it. In a
    // private folder of this user (0700 or stricter, owned by this user) an entry that cannot serve
    // as the lock (no regular file, not openable: a directory, a link, a file of another owner or
    // mode) is replaced; the replacement and the take happen under a lock on the folder, so that
    // two processes never replace each other's lock file.
    static Result take(const QString &path);
    // Who holds the lock on path, without taking it or making the file: held (this process),
    // heldByAnother, notHeld (also when no file exists), or unavailable.
    static Result query(const QString &path);
    // Gives it up (nothing when this process does not hold it).
    static void release(const QString &path);
    static bool isHeld(const QString &path);
};

} // namespace oqutilities
