#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The numbered text keys of the localizer. A key's number is what
// linguaset::Localizer::text() takes; its name is the key's raw value.
struct LocalizationKey
{
    LocalizationKey() = delete;

    // One case per line of LocalizationKeys.def; missing numbers are unused positions.
    enum Key : int {
#define LOCALIZATION_KEY(name, number) name = (number),
#include "platform/localization/LocalizationKeys.def"
#undef LOCALIZATION_KEY
    };

    // Number of positions (0..501).
    static constexpr int count = 502;
    // Stored key numbers use this for "no key".
    static constexpr int noKey = 502;

    // The key whose name equals the text exactly (case-sensitive, no trimming).
    static std::optional<Key> fromRawValue(QStringView rawValue);
    // The key with this number; none for unused positions and numbers out of range.
    static std::optional<Key> fromNumber(int number);
    // The key's name, e.g. "statisticsAsOf" for 501.
    static QString rawValue(Key key);
};
