#pragma once

#include <QString>

#include <optional>

namespace codesign {

// Who is on the other end of a connected Unix-domain socket.
struct PeerCredentials
{
    qint64 pid = -1;
    uint uid = 0;
    uint gid = 0;
    QString executable; // target of /proc/<pid>/exe; empty when it cannot be read
};

// Reads SO_PEERCRED of the socket and resolves the peer's executable.
// Returns nothing (and sets *error) when the descriptor is not a connected local socket.
std::optional<PeerCredentials> readPeerCredentials(qintptr socketDescriptor, QString *error = nullptr);

} // namespace codesign
