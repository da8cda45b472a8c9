/*
 * Resolves the daemon's socket path anew on each call, decoding an environment override as a local
 * file name.
 */
#include "platform/daemonlink/wire/Protocol.h"

#include <QByteArray>
#include <QFile>

namespace daemonlink::wire {

QString daemonSocketPath()
{
    const QByteArray fromEnvironment = qgetenv(kSocketEnvironmentVariable);
    if (!fromEnvironment.isEmpty())
        return QFile::decodeName(fromEnvironment);
    return QString::fromLatin1(kDefaultSocketPath);
}

} // namespace daemonlink::wire
