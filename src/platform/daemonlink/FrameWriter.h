#pragma once

#include <QByteArray>

#include <mutex>

namespace daemonlink {

// Writes whole frames to a connected socket descriptor from any thread, in order, without
// waiting for the socket's thread. What the kernel does not take at once waits in a backlog
// that the owner thread flushes when the socket becomes writable.
class FrameWriter
{
public:
    enum class Result {
        Written, // all bytes are with the kernel
        Queued,  // (partly) in the backlog: the owner thread must flush when writable
        Closed,  // no connection
        Broken,  // the socket failed; the connection must be dropped
    };

    // Owner thread. Writes after close() report Closed; close() waits for a write in progress.
    void open(int descriptor);
    void close();

    Result write(const QByteArray &frame);
    // Owner thread: sends what the backlog holds. Written when it is empty, Queued when the
    // socket is full again, Broken on failure.
    Result flush();
    bool hasBacklog() const;

private:
    Result sendLocked(const char *data, qsizetype size, qsizetype *sent);

    mutable std::mutex m_mutex;
    int m_descriptor = -1;
    QByteArray m_backlog;
};

} // namespace daemonlink
