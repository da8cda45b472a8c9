#pragma once

#include <QColor>
#include <QtGlobal>

class QWidget;

// Sizes and colours of the settings page, in points (device-independent pixels).
namespace SettingsStyle {

namespace Font {
inline constexpr qreal pageTitle = 20;
inline constexpr qreal tab = 14;
inline constexpr qreal rowTitle = 14;
inline constexpr qreal rowDescription = 12;
inline constexpr qreal badge = 12;
inline constexpr qreal listItem = 13;
inline constexpr qreal message = 12;
} // namespace Font

inline constexpr int pageMargin = 24;
inline constexpr int pageTitleTop = 28;
inline constexpr int tabBarHeight = 40;
inline constexpr int tabSpacing = 24;
inline constexpr int underlineHeight = 2;
inline constexpr int rowSpacing = 0;

// Tab bar.
inline const QColor underlineColor{0x35, 0x66, 0xCE};     // #3566CE
inline const QColor unselectedTabColor{0x6F, 0x9C, 0xD9}; // #6F9CD9

// Rows.
inline const QColor enabledTitleColor{0xFF, 0xFF, 0xFF};
inline const QColor disabledTitleColor{0xFF, 0xFF, 0xFF, 0x80};
inline const QColor enabledDescriptionColor{0x6F, 0x9C, 0xD9};
inline const QColor disabledDescriptionColor{0x6F, 0x9C, 0xD9, 0x80};
inline const QColor offSwitchColor{0x0E, 0x36, 0x76};
inline const QColor disabledOffSwitchColor{0x0E, 0x36, 0x76, 0x80};
inline const QColor dividerColor{0xFF, 0xFF, 0xFF, 0x1F};

// A label's (or any widget's) text colour.
void setTextColor(QWidget *widget, const QColor &color);

} // namespace SettingsStyle
