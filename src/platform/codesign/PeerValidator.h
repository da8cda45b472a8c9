#pragma once

#include "platform/codesign/PeerCredentials.h"

#include <QList>
#include <QStringList>

namespace codesign {

// Decides whether a local-socket peer may be trusted: its uid must be one of the allowed
// uids and, when executables are listed, its /proc/<pid>/exe must be one of them.
class PeerValidator
{
public:
    // Root, or the user running this process (the stand-in daemon runs as the user).
    static PeerValidator daemonPeer();

    PeerValidator() = default;
    explicit PeerValidator(QList<uint> allowedUids, QStringList allowedExecutables = {});

    const QList<uint> &allowedUids() const { return m_allowedUids; }
    const QStringList &allowedExecutables() const { return m_allowedExecutables; }

    // Empty text when the peer is acceptable, else why it is not.
    QString check(const PeerCredentials &peer) const;
    // Reads the peer's credentials first; fills *peer when given.
    QString check(qintptr socketDescriptor, PeerCredentials *peer = nullptr) const;

private:
    QList<uint> m_allowedUids;
    QStringList m_allowedExecutables;
};

} // namespace codesign
