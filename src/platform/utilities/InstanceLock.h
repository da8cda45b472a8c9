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
    };
    struct Result
    {
        State state = State::unavailable;
        qint64 holderPid = 0;
        QString reason;
    };

    // Takes the lock on path (made 0600 when missing) unless another process holds it.
    static Result take(const QString &path);
    // Gives it up (nothing when this process does not hold it).
    static void release(const QString &path);
    static bool isHeld(const QString &path);
};

} // namespace oqutilities
