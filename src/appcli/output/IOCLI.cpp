#include "appcli/output/IOCLI.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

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

} // namespace

IOCLI::~IOCLI()
{
    if (m_realStdout >= 0)
        ::close(m_realStdout);
    if (m_realStderr >= 0)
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
    m_realStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    m_realStdout = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);

    // Whatever the libraries write from now on is thrown away; nobody can block on it.
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink >= 0) {
        ::dup2(sink, STDERR_FILENO);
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
    const int fd = toStandardError ? m_realStderr : m_realStdout;
    if (fd < 0)
        return true;
    return writeAll(fd, bytes);
}
