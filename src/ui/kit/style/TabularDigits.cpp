/*
 * Measures, shortens and draws one line of text with each digit in a cell of fixed width.
 * forEachRun splits the text for both width and draw, so the two advance by the same amounts and
 * the alignment worked out from width matches what is drawn. The cell is measured once, in the
 * constructor, from the font that the object keeps.
 */
#include "ui/kit/style/TabularDigits.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

bool isDigit(QChar c)
{
    // Just the ten digits the constructor measures; QChar::isDigit would also accept digits of
    // other scripts.
    return c >= u'0' && c <= u'9';
}

// Calls `run(start, length, isDigit)` for each digit and each run of other characters, in order.
template <class F> void forEachRun(const QString &text, F run)
{
    // For "12 MB" the calls are (0, 1, true), (1, 1, true) and (2, 3, false).
    qsizetype start = 0;
    while (start < text.size()) {
        if (isDigit(text.at(start))) {
            run(start, 1, true);
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end < text.size() && !isDigit(text.at(end)))
            ++end;
        run(start, end - start, false);
        start = end;
    }
}

} // namespace

TabularDigits::TabularDigits(const QFont &font) : m_font(font)
{
    const QFontMetricsF metrics(font);
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        m_digitCell = std::max(m_digitCell, metrics.horizontalAdvance(QChar(digit)));
}

qreal TabularDigits::width(const QString &text) const
{
    const QFontMetricsF metrics(m_font);
    qreal total = 0;
    forEachRun(text, [&](qsizetype start, qsizetype length, bool digit) {
        total += digit ? m_digitCell : metrics.horizontalAdvance(text.mid(start, length));
    });
    return total;
}

QString TabularDigits::elided(const QString &text, qreal available) const
{
    if (width(text) <= available)
        return text;
    const QString ellipsis(QChar(0x2026));
    QString cut = text;
    while (!cut.isEmpty()) {
        cut.chop(1);
        if (cut.size() > 0 && cut.back().isLowSurrogate())
            cut.chop(1);
        if (width(cut + ellipsis) <= available)
            return cut + ellipsis;
    }
    // Reached when not even the ellipsis alone fits, so the result can be wider than `available`.
    return ellipsis;
}

void TabularDigits::draw(QPainter &painter, const QRectF &rect, Qt::Alignment alignment,
                         const QString &text) const
{
    const QFontMetricsF metrics(m_font);
    const qreal total = width(text);
    qreal x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.right() - total;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - total) / 2;
    // drawText with a point takes the baseline, not the top. Centred in a height of 20, with
    // ascent 12 and descent 4, the baseline lies at (20 - 16) / 2 + 12 = 14 below the top.
    qreal baseline = rect.top() + metrics.ascent();
    if (alignment & Qt::AlignBottom)
        baseline = rect.bottom() - metrics.descent();
    else if (alignment & Qt::AlignVCenter)
        baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();

    painter.save();
    painter.setFont(m_font);
    forEachRun(text, [&](qsizetype start, qsizetype length, bool digit) {
        const QString part = text.mid(start, length);
        const qreal advance = metrics.horizontalAdvance(part);
        if (digit) {
            // A digit 6 wide in a cell of 8 is moved right by 1, and x still advances by the full
            // 8.
            painter.drawText(QPointF(x + (m_digitCell - advance) / 2, baseline), part);
            x += m_digitCell;
        } else {
            painter.drawText(QPointF(x, baseline), part);
            x += advance;
        }
    });
    painter.restore();
}
