/*
 * Applies an allow list to a socket peer and answers with text: empty for accepted, otherwise the
 * reason for refusal. The overload taking a descriptor reads the credentials and leaves the
 * verdict to the other one.
 */
#include "platform/codesign/PeerValidator.h"

#include <unistd.h>

namespace codesign {

PeerValidator PeerValidator::daemonPeer()
{
    QList<uint> uids{0u};
    const uint own = ::getuid();
    // For uid 1000 the list becomes {0, 1000}; for root it stays {0} without a duplicate.
    if (own != 0)
        uids.append(own);
    return PeerValidator(uids);
}

PeerValidator::PeerValidator(QList<uint> allowedUids, QStringList allowedExecutables)
    : m_allowedUids(std::move(allowedUids)), m_allowedExecutables(std::move(allowedExecutables))
{
}

QString PeerValidator::check(const PeerCredentials &peer) const
{
    if (!m_allowedUids.contains(peer.uid))
        return QStringLiteral("peer uid %1 (pid %2) is not allowed").arg(peer.uid).arg(peer.pid);
    if (!m_allowedExecutables.isEmpty() && !m_allowedExecutables.contains(peer.executable)) {
        return QStringLiteral("peer executable \"%1\" (pid %2) is not allowed")
            .arg(peer.executable)
            .arg(peer.pid);
    }
    return {};
}

QString PeerValidator::check(qintptr socketDescriptor, PeerCredentials *peer) const
{
    QString error;
    const auto credentials = readPeerCredentials(socketDescriptor, &error);
    if (!credentials)
        return error;
    // Filled before the verdict, so the caller can also name a peer that is refused.
    if (peer)
        *peer = *credentials;
    return check(*credentials);
}

} // namespace codesign
