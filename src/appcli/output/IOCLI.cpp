#include "appcli/output/IOCLI.h"

#include "platform/utilities/StandardDescriptors.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<unsigned> standardDescriptorsClosedAtStart{0};

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// A copy of fd above the standard descriptors; fd itself when there is no room for one (few open
// files allowed), which then is not silenced; -1 when fd is not open.
int copyOf(int fd, bool *silence)
{
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy >= 0 || errno == EBADF) {
        *silence = true;
        return copy;
    }
    *silence = false;
    return fd;
}

} // namespace

void IOCLI::setClosedAtStart(unsigned closed)
{
    standardDescriptorsClosedAtStart = closed;
}

IOCLI::~IOCLI()
{
    if (m_realStdout > STDERR_FILENO)
        ::close(m_realStdout);
    if (m_realStderr > STDERR_FILENO)
        ::close(m_realStderr);
}

void IOCLI::suppressConsoleLogging()
{
    std::lock_guard lock(m_mutex);
    if (m_suppressed.load())
        return;
    m_suppressed = true;

    std::fflush(stdout);
    std::fflush(stderr);
    bool silenceStderr = false;
    bool silenceStdout = false;
    // A descriptor that was closed at start leads to /dev/null now: it is not written to.
    const unsigned closed = standardDescriptorsClosedAtStart.load();
    m_realStderr = (closed & standarddescriptors::error) != 0 ? -1 : copyOf(STDERR_FILENO, &silenceStderr);
    m_realStdout = (closed & standarddescriptors::output) != 0 ? -1 : copyOf(STDOUT_FILENO, &silenceStdout);

    // Whatever the libraries write from now on is thrown away; nobody can block on it.
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink >= 0) {
        if (silenceStderr)
            ::dup2(sink, STDERR_FILENO);
        if (silenceStdout)
            ::dup2(sink, STDOUT_FILENO);
        ::close(sink);
    }
}

bool IOCLI::write(const QString &text, bool toStandardError)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    const QByteArray bytes = encoder.encode(text + QLatin1Char('\n'));
    if (encoder.hasError())
        return true;
    std::lock_guard lock(m_mutex);
    if (!m_suppressed.load())
        return true;
    const int fd = toStandardError ? m_realStderr : m_realStdout;
    if (fd < 0) {
        // The descriptor was not open when the program started.
        errno = EBADF;
        return false;
    }
    return writeAll(fd, bytes);
}
