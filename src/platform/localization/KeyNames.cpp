/*
 * Looks a key's name up in the compile-time table, checking the number first so the index stays in
 * range.
 */
#include "platform/localization/KeyNames.h"

namespace linguaset {

QString keyName(int key)
{
    if (!isKey(key))
        return {};
    const std::string_view name = keyNames[static_cast<std::size_t>(key)];
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace linguaset
