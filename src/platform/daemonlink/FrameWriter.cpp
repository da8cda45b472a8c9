/*
 * Sends frames with non-blocking socket calls and keeps the unsent rest in a backlog, all under
 * one mutex. A write goes straight to the socket only while the backlog is empty; otherwise it
 * joins the end, so frames neither overtake nor interleave. flush() later drains the backlog from
 * the front.
 */
#include "platform/daemonlink/FrameWriter.h"

#include <cerrno>
#include <sys/socket.h>

namespace daemonlink {

void FrameWriter::open(int descriptor)
{
    std::lock_guard lock(m_mutex);
    m_descriptor = descriptor;
    m_backlog.clear();
}

void FrameWriter::close()
{
    std::lock_guard lock(m_mutex);
    m_descriptor = -1;
    m_backlog.clear();
}

FrameWriter::Result FrameWriter::sendLocked(const char *data, qsizetype size, qsizetype *sent)
{
    *sent = 0;
    while (*sent < size) {
        const ssize_t n =
            ::send(m_descriptor, data + *sent, size_t(size - *sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            *sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Result::Queued;
        return Result::Broken;
    }
    return Result::Written;
}

FrameWriter::Result FrameWriter::write(const QByteArray &frame)
{
    std::lock_guard lock(m_mutex);
    if (m_descriptor < 0)
        return Result::Closed;
    if (!m_backlog.isEmpty()) {
        m_backlog.append(frame);
        return Result::Queued;
    }
    qsizetype sent = 0;
    const Result result = sendLocked(frame.constData(), frame.size(), &sent);
    // If the kernel took 60 bytes of a 100-byte frame, the last 40 wait here. They must go out
    // before any other frame, or the peer would read a frame cut in the middle.
    if (result == Result::Queued)
        m_backlog = frame.mid(sent);
    return result;
}

FrameWriter::Result FrameWriter::flush()
{
    std::lock_guard lock(m_mutex);
    if (m_descriptor < 0)
        return Result::Closed;
    if (m_backlog.isEmpty())
        return Result::Written;
    qsizetype sent = 0;
    const Result result = sendLocked(m_backlog.constData(), m_backlog.size(), &sent);
    m_backlog.remove(0, sent);
    return result;
}

bool FrameWriter::hasBacklog() const
{
    std::lock_guard lock(m_mutex);
    return !m_backlog.isEmpty();
}

} // namespace daemonlink
