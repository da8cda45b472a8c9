#pragma once

#include <QString>

namespace oqutilities {

// Socket queries of a process, read from /proc (a different root can be given for tests).
class LibprocHelper
{
public:
    explicit LibprocHelper(QString procRoot = QStringLiteral("/proc"));

    static const LibprocHelper &system();

    // Number of UDP sockets of the address family (AF_INET = 2, AF_INET6 = 10) that the
    // process holds open. 0 when the process is gone or its descriptors cannot be read.
    int countUDPSockets(qint32 pid, int family) const;

private:
    QString m_procRoot;
};

} // namespace oqutilities
