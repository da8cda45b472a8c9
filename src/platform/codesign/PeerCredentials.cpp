#include "platform/codesign/PeerCredentials.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace codesign {

QString processExecutable(qint64 pid)
{
    const QByteArray link =
        pid == 0 ? QByteArrayLiteral("/proc/self/exe") : "/proc/" + QByteArray::number(pid) + "/exe";
    char target[4096];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target)
        return {};
    return QFile::decodeName(QByteArray(target, qsizetype(length)));
}

std::optional<PeerCredentials> readPeerCredentials(qintptr socketDescriptor, QString *error)
{
    if (socketDescriptor < 0) {
        if (error)
            *error = QStringLiteral("no socket descriptor");
        return std::nullopt;
    }
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) !=
            0 ||
        length != sizeof(credentials)) {
        if (error)
            *error = QStringLiteral("SO_PEERCRED failed: ") + QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    if (credentials.pid <= 0) {
        if (error)
            *error = QStringLiteral("peer has no process");
        return std::nullopt;
    }
    PeerCredentials peer;
    peer.pid = credentials.pid;
    peer.uid = credentials.uid;
    peer.gid = credentials.gid;
    peer.executable = processExecutable(peer.pid);
    return peer;
}

} // namespace codesign
