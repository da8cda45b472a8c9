/*
 * Appends bytes to a log file through a raw descriptor and moves the file aside before a write
 * that would take it past the limit. open sets the path, limits and starting size that write and
 * rotate rely on. A descriptor of -1 means closed, and write then drops its data.
 */
#include "platform/logging/PrivateRotatingFile.h"

#include "platform/logging/PrivatePaths.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace logweave {

PrivateRotatingFile::~PrivateRotatingFile()
{
    close();
}

bool PrivateRotatingFile::open(const QString &path, qint64 maxSize, int maxBackups)
{
    close();
    const int fd = openPrivateFileForAppend(path);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    ::fstat(fd, &st);
    m_fd = fd;
    m_path = path;
    setLimits(maxSize, maxBackups);
    m_size = st.st_size;
    return true;
}

void PrivateRotatingFile::setLimits(qint64 maxSize, int maxBackups)
{
    // Negative limits count as 0: a size of 0 turns rotation off, and 0 backups makes rotate
    // delete the full file instead of renaming it.
    m_maxSize = maxSize > 0 ? maxSize : 0;
    m_maxBackups = maxBackups > 0 ? maxBackups : 0;
}

void PrivateRotatingFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // The reset lets close run again without effect, as when the destructor follows an explicit
    // close.
    m_fd = -1;
}

QString PrivateRotatingFile::backupPath(const QString &path, int index)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // The extra 1 removes the dot: "app.log" with index 2 gives "app" and then "app.2.log", while
    // "app" without a suffix gives "app.2".
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    QString result = base + QLatin1Char('.') + QString::number(index);
    if (!suffix.isEmpty())
        result += QLatin1Char('.') + suffix;
    return result;
}

void PrivateRotatingFile::write(const char *data, std::size_t size)
{
    if (m_fd < 0)
        return;
    // With a limit of 100 and 90 bytes in the file, 10 more still fit and 11 rotate first. An
    // empty file is not rotated, so a single block larger than the limit is written whole.
    if (m_maxSize > 0 && m_size > 0 && m_size + qint64(size) > m_maxSize)
        rotate();
    // rotate closes the file and may fail to open the new one.
    if (m_fd < 0)
        return;
    std::size_t done = 0;
    // A single write may take only part of the data, or be interrupted by a signal before taking
    // any.
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        done += std::size_t(n);
    }
    m_size += qint64(size);
}

void PrivateRotatingFile::rotate()
{
    close();
    if (m_maxBackups == 0) {
        QFile::remove(m_path);
    } else {
        QFile::remove(backupPath(m_path, m_maxBackups));
        // Going from the highest index down keeps a rename from overwriting a backup that has yet
        // to move: with 3 backups, 3 is removed, 2 becomes 3, 1 becomes 2, and the live file then
        // becomes 1.
        for (int i = m_maxBackups - 1; i >= 1; --i) {
            const QByteArray from = QFile::encodeName(backupPath(m_path, i));
            const QByteArray to = QFile::encodeName(backupPath(m_path, i + 1));
            std::rename(from.constData(), to.constData());
        }
        std::rename(QFile::encodeName(m_path).constData(),
                    QFile::encodeName(backupPath(m_path, 1)).constData());
    }
    m_fd = openPrivateFileForAppend(m_path);
    m_size = 0;
}

} // namespace logweave
