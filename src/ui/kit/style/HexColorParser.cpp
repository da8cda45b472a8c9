/*
 * Turns a '#' string into a colour in two steps: scanHex() reads the digits as one integer, then
 * parse() shifts the channels out of it. The layout is chosen by the number of characters after
 * '#', not by the number of digits read. Failures carry a message and leave ok false.
 */
#include "ui/kit/style/HexColorParser.h"

#include <limits>
#include <optional>

namespace {

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Scans a leading unsigned hexadecimal number the way a text scanner does: leading white space
// skipped, an optional "0x"/"0X", then as many hex digits as there are. Saturates on overflow.
std::optional<quint64> scanHex(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    qsizetype start = i;
    // The prefix is skipped only when a hex digit follows it; otherwise "0x" reads as the number
    // 0, ending at the x.
    if (i + 1 < text.size() && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X') &&
        i + 2 < text.size() && hexDigitValue(text.at(i + 2)) >= 0) {
        start = i + 2;
    }
    quint64 value = 0;
    bool overflow = false;
    qsizetype j = start;
    for (; j < text.size(); ++j) {
        const int digit = hexDigitValue(text.at(j));
        if (digit < 0)
            break;
        // Tested before the shift: a value above this limit has its top four bits in use and would
        // lose them. That takes at least 17 digits, a length parse() refuses anyway.
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            overflow = true;
        value = (value << 4) | quint64(digit);
    }
    if (j == start)
        return std::nullopt;
    return overflow ? std::numeric_limits<quint64>::max() : value;
}

HexColorParseResult failure(const QString &message)
{
    return {QColor::fromRgbF(0, 0, 0, 1), message, false};
}

} // namespace

HexColorParseResult HexColorParser::parse(QStringView text)
{
    if (!text.startsWith(u'#'))
        return failure(QStringLiteral("Invalid RGB string, missing '#' as prefix"));

    const QStringView digits = text.mid(1);
    const std::optional<quint64> scanned = scanHex(digits);
    if (!scanned)
        return failure(QStringLiteral("Scan hex error\n"));

    const quint64 v = *scanned;
    // Dividing by 15 makes one digit equal to that digit doubled: 8 / 15 and 0x88 / 255 are both
    // about 0.533.
    auto nibble = [v](int shift) { return float((v >> shift) & 0xF) / 15.0f; };
    auto byte = [v](int shift) { return float((v >> shift) & 0xFF) / 255.0f; };

    float r = 0, g = 0, b = 0, a = 1;
    switch (digits.size()) {
    case 3:
        r = nibble(8), g = nibble(4), b = nibble(0);
        break;
    case 4:
        r = nibble(12), g = nibble(8), b = nibble(4), a = nibble(0);
        break;
    case 6:
        r = byte(16), g = byte(8), b = byte(0);
        break;
    case 8:
        // "#FF000080" gives red 255 / 255 = 1, green and blue 0, and alpha 128 / 255, about 0.5.
        r = byte(24), g = byte(16), b = byte(8), a = byte(0);
        break;
    default:
        return failure(QStringLiteral(
            "Invalid RGB string, number of characters after '#' should be either 3, 4, 6 or 8"));
    }
    return {QColor::fromRgbF(r, g, b, a), {}, true};
}
