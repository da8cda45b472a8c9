/*
 * Asks the kernel who holds the other end of a connected Unix-domain socket and returns the answer
 * as a value, or an error text and nothing when a step fails.
 */
#include "platform/codesign/PeerCredentials.h"

#include "platform/utilities/ProcessesHelper.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/types.h>

namespace codesign {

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
    // The /proc path below is built from the pid, so 4321 reads the link /proc/4321/exe. The
    // struct starts zeroed, and a pid still at zero ends here.
    if (credentials.pid <= 0) {
        if (error)
            *error = QStringLiteral("peer has no process");
        return std::nullopt;
    }
    PeerCredentials peer;
    peer.pid = credentials.pid;
    peer.uid = credentials.uid;
    peer.gid = credentials.gid;
    peer.executable = oqutilities::readLinkTarget("/proc/" + QByteArray::number(peer.pid) + "/exe");
    return peer;
}

} // namespace codesign
