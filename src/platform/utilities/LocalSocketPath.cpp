#include "platform/utilities/LocalSocketPath.h"

#include <QFile>

#include <sys/un.h>

namespace oqutilities {

qsizetype LocalSocketPath::maximumBytes()
{
    // Qt's local server and socket keep one byte of the address besides the final NUL (room for
    // an abstract name's leading NUL), for file paths too.
    return qsizetype(sizeof(sockaddr_un::sun_path)) - 2;
}

QString LocalSocketPath::tooLongReason(const QString &path)
{
    const qsizetype bytes = QFile::encodeName(path).size();
    if (bytes <= maximumBytes())
        return {};
    return QStringLiteral("the socket path %1 is %2 bytes long, longer than the %3 bytes the system takes")
        .arg(path)
        .arg(bytes)
        .arg(maximumBytes());
}

} // namespace oqutilities
