/*
 * Turns hex text into colours and holds the palette built from it. Both constructors end in
 * HexColorParser::parse, and a message from the parser is printed while the parsed colour is still
 * returned. Each palette accessor keeps the result of one fromHex call in its own static, so its
 * text is parsed on the first call and later calls return a reference to the same object.
 */
#include "ui/kit/style/NSColor.h"

#include "ui/kit/style/HexColorParser.h"

#include <cstdio>

QColor NSColor::fromHex(const QString &hex)
{
    const HexColorParseResult result = HexColorParser::parse(hex);
    if (!result.message.isEmpty()) {
        const QByteArray bytes = result.message.toUtf8();
        // The explicit length writes the bytes as they are, so a percent sign in the message is
        // not read as a format.
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    }
    return result.color;
}

QColor NSColor::fromFormerHex(const QString &formerHex, const QString &hex)
{
    Q_UNUSED(formerHex)
    return fromHex(hex);
}

// Function-local statics give the thread-safe one-time construction.
#define VIV_PALETTE_COLOR(name, hex)                                                                         \
    const QColor &NSColor::name()                                                                            \
    {                                                                                                        \
        static const QColor color = NSColor::fromHex(QStringLiteral(hex));                                   \
        return color;                                                                                        \
    }

VIV_PALETTE_COLOR(appBackground, "#161E2C")
VIV_PALETTE_COLOR(panelBackground, "#1B273A")
VIV_PALETTE_COLOR(hoverBackground, "#283850")
VIV_PALETTE_COLOR(accentBlue, "#3474C5")
VIV_PALETTE_COLOR(lightAccentBlue, "#99BEF6")
VIV_PALETTE_COLOR(alertRed, "#F24E4E")
VIV_PALETTE_COLOR(successGreen, "#56B40A")
VIV_PALETTE_COLOR(secondaryGray, "#B4BCCA")

#undef VIV_PALETTE_COLOR
