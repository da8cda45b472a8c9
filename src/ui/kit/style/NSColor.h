#pragma once

#include <QColor>
#include <QString>

// Colours of the kit: hexadecimal constructors and the fixed palette.
// The palette may be read from any thread; each colour is built once, on first use.
struct NSColor
{
    NSColor() = delete;

    // "#" followed by 3, 4, 6 or 8 hex digits (alpha last). Never fails: unreadable text gives
    // opaque black and a message on standard output.
    static QColor fromHex(const QString &hex);
    // The first string is accepted and not used; the colour is fromHex(hex).
    static QColor fromFormerHex(const QString &formerHex, const QString &hex);

    static const QColor &appBackground();   // "#161E2C"
    static const QColor &panelBackground(); // "#1B273A"
    static const QColor &hoverBackground(); // "#283850"
    static const QColor &accentBlue();      // "#3474C5"
    static const QColor &lightAccentBlue(); // "#99BEF6"
    static const QColor &alertRed();        // "#F24E4E"
    static const QColor &successGreen();    // "#56B40A"
    static const QColor &secondaryGray();   // "#B4BCCA"
};
