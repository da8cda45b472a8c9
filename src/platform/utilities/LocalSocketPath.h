#pragma once

#include <QString>
#include <QtGlobal>

namespace oqutilities {

// A Unix-domain socket's path fits the system's address (sun_path, its final NUL included): a
// longer one can be neither listened on nor connected to.
class LocalSocketPath
{
public:
    LocalSocketPath() = delete;

    // The longest path in bytes (107 on Linux).
    static qsizetype maximumBytes();
    // Empty when the path fits; otherwise the reason, naming the path and both lengths.
    static QString tooLongReason(const QString &path);
};

} // namespace oqutilities
