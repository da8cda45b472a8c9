/*
 * Converts between a key's enum value, number and name through the linguaset tables, so both sides
 * must number the keys alike.
 */
#include "shared/LocalizationKey.h"

#include "platform/localization/KeyNames.h"

static_assert(LocalizationKey::count == linguaset::keyCount);

std::optional<LocalizationKey::Key> LocalizationKey::fromRawValue(QStringView rawValue)
{
    if (rawValue.isEmpty())
        return std::nullopt;
    // A linear search; positions with an empty name are passed over and never become a key.
    for (int number = 0; number < count; ++number) {
        const std::string_view name = linguaset::keyNames[static_cast<std::size_t>(number)];
        if (!name.empty() && rawValue == QLatin1String(name.data(), static_cast<qsizetype>(name.size())))
            return static_cast<Key>(number);
    }
    return std::nullopt;
}

std::optional<LocalizationKey::Key> LocalizationKey::fromNumber(int number)
{
    if (!linguaset::isKey(number))
        return std::nullopt;
    return static_cast<Key>(number);
}

QString LocalizationKey::rawValue(Key key)
{
    return linguaset::keyName(key);
}
