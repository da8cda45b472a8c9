#pragma once

#include <QString>

#include <array>
#include <string_view>

namespace linguaset {

// Number of key positions; a stored key number equal to it means "no key".
inline constexpr int keyCount = 502;

// Key names by number, built from LocalizationKeys.def. Unused positions are empty and keep
// their places; the build fails on a number out of range or used twice.
inline constexpr std::array<std::string_view, keyCount> keyNames = [] {
    std::array<std::string_view, keyCount> names{};
    const auto place = [&names](int number, std::string_view name) {
        if (number < 0 || number >= keyCount || !names[static_cast<std::size_t>(number)].empty())
            throw "localization key number out of range or used twice";
        names[static_cast<std::size_t>(number)] = name;
    };
#define LOCALIZATION_KEY(name, number) place(number, #name);
#include "platform/localization/LocalizationKeys.def"
#undef LOCALIZATION_KEY
    return names;
}();

// True when the number names a key (in range and not an unused position).
constexpr bool isKey(int key)
{
    return key >= 0 && key < keyCount && !keyNames[static_cast<std::size_t>(key)].empty();
}

// The name of a key; empty when the number names no key.
QString keyName(int key);

} // namespace linguaset
