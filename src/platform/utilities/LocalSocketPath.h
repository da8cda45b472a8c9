#pragma once

#include <QString>
#include <QtGlobal>

namespace oqutilities {

// A Unix-domain socket's path fits the address Qt's local sockets make of it (sun_path less its
// final NUL and one byte Qt keeps): a longer one can be neither listened on nor connected to.
class LocalSocketPath
{
public:
    LocalSocketPath() = delete;

    // The longest path in bytes (106 on Linux).
    static qsizetype maximumBytes();
    // Empty when the path fits; otherwise the reason, naming the path and both lengths.
    static QString tooLongReason(const QString &path);
};

} // namespace oqutilities
