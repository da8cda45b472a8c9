#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Words separated by new lines, as a shell would hand them over.
inline QStringList words(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(bytes(data, size)).split(QLatin1Char('\n'));
}

// A property the parser must keep; a broken one ends the run like a crash.
inline void require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace fuzz
