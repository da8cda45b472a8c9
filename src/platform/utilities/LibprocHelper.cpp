/*
 * Counts a process's UDP sockets by matching two views under its proc folder: the inodes in its
 * udp or udp6 table and the targets of the links in its fd folder. The table covers a whole
 * network namespace, so the descriptors narrow it to one process. A table or folder that cannot be
 * read leads to 0, not to an error.
 */
#include "platform/utilities/LibprocHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>
#include <sys/socket.h>
#include <unistd.h>

namespace oqutilities {

namespace {
// Inodes of the sockets listed in a /proc/<pid>/net/udp{,6} table (column 10).
std::set<quint64> socketInodes(const QString &path)
{
    std::set<quint64> inodes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return inodes;
    bool header = true;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The first line holds the column titles, not a socket.
        if (header) {
            header = false;
            continue;
        }
        const QList<QByteArray> columns = line.simplified().split(' ');
        if (columns.size() < 10)
            continue;
        bool ok = false;
        const quint64 inode = columns.at(9).toULongLong(&ok);
        // Inode 0 names no socket file, so no descriptor could match it.
        if (ok && inode != 0)
            inodes.insert(inode);
    }
    return inodes;
}
} // namespace

LibprocHelper::LibprocHelper(QString procRoot) : m_procRoot(std::move(procRoot)) {}

const LibprocHelper &LibprocHelper::system()
{
    static const LibprocHelper helper;
    return helper;
}

int LibprocHelper::countUDPSockets(qint32 pid, int family) const
{
    const char *table = family == AF_INET ? "udp" : family == AF_INET6 ? "udp6" : nullptr;
    if (!table || pid <= 0)
        return 0;
    const QString dir = m_procRoot + QLatin1Char('/') + QString::number(pid);
    // The table of the process's own network namespace.
    const std::set<quint64> inodes = socketInodes(dir + QStringLiteral("/net/") + QLatin1String(table));
    if (inodes.empty())
        return 0;
    int count = 0;
    const QDir fdDir(dir + QStringLiteral("/fd"));
    for (const QString &fd :
         fdDir.entryList(QDir::System | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        char buffer[64];
        // readlink() adds no final NUL, so only the returned length bounds the text; a full buffer
        // may be a cut-off target and is skipped.
        const ssize_t length =
            ::readlink(QFile::encodeName(fdDir.filePath(fd)).constData(), buffer, sizeof buffer);
        if (length <= 0 || length >= ssize_t(sizeof buffer))
            continue;
        // Socket descriptors read "socket:[12345]".
        const QString name = QString::fromLatin1(buffer, length);
        if (!name.startsWith(QLatin1String("socket:[")) || !name.endsWith(QLatin1Char(']')))
            continue;
        bool ok = false;
        // The prefix takes 8 characters and the bracket one: "socket:[12345]" has 14, so mid(8, 5)
        // gives 12345.
        const quint64 inode = name.mid(8, name.size() - 9).toULongLong(&ok);
        if (ok && inodes.count(inode))
            ++count;
    }
    return count;
}

} // namespace oqutilities
