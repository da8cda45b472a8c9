/*
 * Turns a network name into text fit for one line by walking its UTF-16 units and putting one
 * replacement character where something cannot be shown.
 */
#include "ui/settings/SsidText.h"

namespace SsidText {

QString display(const QString &ssid)
{
    QString shown;
    shown.reserve(ssid.size());
    const QChar replacement(QChar::ReplacementCharacter);
    for (qsizetype i = 0; i < ssid.size(); ++i) {
        const QChar c = ssid.at(i);
        // A character above U+FFFF takes two units and must be judged as a whole. For U+1F600 both
        // units are copied; an unprintable pair becomes one mark, not two.
        if (c.isHighSurrogate() && i + 1 < ssid.size() && ssid.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, ssid.at(i + 1));
            if (QChar::isPrint(code)) {
                shown.append(c);
                shown.append(ssid.at(i + 1));
            } else {
                shown.append(replacement);
            }
            // Steps over the low half, which would otherwise be seen again as an unpaired
            // surrogate.
            ++i;
            continue;
        }
        // A plain blank prints; other separators (line and paragraph) and unprintables do not.
        if (c.isSurrogate() || (!c.isPrint() && c != QLatin1Char(' ')) || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            shown.append(replacement);
        else
            shown.append(c);
    }
    return shown;
}

} // namespace SsidText
