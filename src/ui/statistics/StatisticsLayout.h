/*
 * Holds the compile-time sizes that the statistics widgets share, so their type sizes and
 * distances are changed in one place. Font sizes are qreal, while lengths are int and go straight
 * into layout margins, spacings and fixed sizes.
 */
#pragma once

#include <QtGlobal>

// Sizes of the statistics page, in points (device-independent pixels).
namespace StatisticsLayout {

namespace Font {
inline constexpr qreal pageTitle = 20;
inline constexpr qreal sectionTitle = 13;
inline constexpr qreal cardTitle = 12;
inline constexpr qreal cardValue = 18;
inline constexpr qreal rowText = 13;
} // namespace Font

namespace Spacing {
inline constexpr int pageMargin = 24;
inline constexpr int pageTitleVertical = 28;
inline constexpr int sections = 24;
inline constexpr int cards = 12;
inline constexpr int belowSectionTitle = 4;
inline constexpr int cardTitleToValue = 6;
inline constexpr int cardHorizontalPadding = 14;
inline constexpr int cardVerticalPadding = 12;
inline constexpr int rowVerticalPadding = 7;
inline constexpr int labelToValue = 12;
inline constexpr int valueToIcon = 5;
inline constexpr int infoIcon = 16;
inline constexpr int cardMinimumContentHeight = 56;
inline constexpr int cardCornerRadius = 10;
// A fraction between 0 and 1 rather than a length, unlike the int values above.
inline constexpr qreal dividerOpacity = 0.18;
} // namespace Spacing

} // namespace StatisticsLayout
