#pragma once

#include "platform/daemonlink/types/ZQNetworksModel.h"

#include <QString>

#include <optional>

// The filters of the location filter bar, by their texts.
enum class LocationFilterType { favorites, publicLocations, privateLocations };

struct LocationFilterTypes
{
    LocationFilterTypes() = delete;

    // "Favorites", "Public", "Private".
    static QString rawValue(LocationFilterType type);
    // Exactly one of the three texts (case-sensitive); none for any other text.
    static std::optional<LocationFilterType> fromRawValue(const QString &text);
    // A filter button's title: "Favorite", "Public" or "Private" (fixed words, not localized).
    static QString buttonTitle(ZQLocationFilterType filter);
    static ZQLocationFilterType toLink(LocationFilterType type);
};
