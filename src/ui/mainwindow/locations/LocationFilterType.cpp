/*
 * Converts the filter bar's own enum to and from its texts, and to the enum that the buttons use.
 * The raw texts and the button titles are separate sets that differ for favorites, so a title
 * can't always be read back as a raw value.
 */
#include "ui/mainwindow/locations/LocationFilterType.h"

QString LocationFilterTypes::rawValue(LocationFilterType type)
{
    switch (type) {
    case LocationFilterType::favorites:
        return QStringLiteral("Favorites");
    case LocationFilterType::publicLocations:
        return QStringLiteral("Public");
    case LocationFilterType::privateLocations:
        return QStringLiteral("Private");
    }
    // Reached only by a value outside the enumerators; it gives a null string.
    return {};
}

// Searches by comparing with rawValue(), so both directions share one table: "Favorites" gives
// favorites, while the title "Favorite" gives none.
std::optional<LocationFilterType> LocationFilterTypes::fromRawValue(const QString &text)
{
    for (LocationFilterType type : {LocationFilterType::favorites, LocationFilterType::publicLocations,
                                    LocationFilterType::privateLocations}) {
        if (rawValue(type) == text)
            return type;
    }
    return std::nullopt;
}

QString LocationFilterTypes::buttonTitle(ZQLocationFilterType filter)
{
    switch (filter) {
    case ZQLocationFilterType::favorites:
        return QStringLiteral("Favorite");
    case ZQLocationFilterType::publicLocations:
        return QStringLiteral("Public");
    case ZQLocationFilterType::privateLocations:
        return QStringLiteral("Private");
    }
    return {};
}

ZQLocationFilterType LocationFilterTypes::toLink(LocationFilterType type)
{
    switch (type) {
    case LocationFilterType::favorites:
        return ZQLocationFilterType::favorites;
    case LocationFilterType::publicLocations:
        return ZQLocationFilterType::publicLocations;
    case LocationFilterType::privateLocations:
        return ZQLocationFilterType::privateLocations;
    }
    // The fallback for a value outside the enumerators is favorites, as the return type has no
    // empty state.
    return ZQLocationFilterType::favorites;
}
