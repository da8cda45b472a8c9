/*
 * Keeps a text beside a list with one attribute set for each UTF-16 unit, and turns the pair into
 * a QTextDocument or HTML. setAttributes() replaces and addAttributes() merges over a range
 * clamped to the text; runs() and fillDocument() group equal neighbours again. The text and the
 * list must stay equal in length, because bounds taken from the text are used to index the list.
 */
#include "ui/kit/style/NSAttributedString.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

NSAttributedString::NSAttributedString(const QString &text, const TextAttributes &attributes)
    : m_text(text), m_attributes(text.size(), attributes)
{
}

TextAttributes NSAttributedString::attributesAt(qsizetype index) const
{
    // fillDocument() relies on this for an empty last line, whose start lies one past the end of
    // the list.
    if (index < 0 || index >= m_attributes.size())
        return {};
    return m_attributes.at(index);
}

void NSAttributedString::setAttributes(qsizetype start, qsizetype length, const TextAttributes &attributes)
{
    const qsizetype from = qBound<qsizetype>(0, start, m_text.size());
    // The end is worked out from the unclamped start: in a text of 5, start -2 with length 4
    // covers 0 to 2, and start 3 with length 10 covers 3 to 5. A negative length covers nothing.
    const qsizetype to = qBound<qsizetype>(from, start + qMax<qsizetype>(0, length), m_text.size());
    for (qsizetype i = from; i < to; ++i)
        m_attributes[i] = attributes;
}

void NSAttributedString::addAttributes(qsizetype start, qsizetype length, const TextAttributes &attributes)
{
    const qsizetype from = qBound<qsizetype>(0, start, m_text.size());
    const qsizetype to = qBound<qsizetype>(from, start + qMax<qsizetype>(0, length), m_text.size());
    for (qsizetype i = from; i < to; ++i) {
        TextAttributes &target = m_attributes[i];
        // Unset fields leave the target as it is, so this method cannot clear one. A paragraph
        // style is replaced whole, not merged field by field.
        if (attributes.font)
            target.font = attributes.font;
        if (attributes.foregroundColor)
            target.foregroundColor = attributes.foregroundColor;
        if (attributes.paragraphStyle)
            target.paragraphStyle = attributes.paragraphStyle;
    }
}

QList<NSAttributedString::Run> NSAttributedString::runs() const
{
    QList<Run> result;
    for (qsizetype i = 0; i < m_attributes.size(); ++i) {
        // Three characters of which the first two match give the runs {0, 2} and {2, 1}; an empty
        // text gives none.
        if (!result.isEmpty() && result.last().attributes == m_attributes.at(i))
            ++result.last().length;
        else
            result.append({i, 1, m_attributes.at(i)});
    }
    return result;
}

namespace {

QTextBlockFormat blockFormat(const ParagraphStyle &style, const QFont &font)
{
    QTextBlockFormat format;
    format.setAlignment(style.alignment);
    const qreal spacing = style.lineSpacing.value_or(0);
    const qreal natural = QFontMetricsF(font).lineSpacing();
    // The maximum acts only on fonts taller than it, and 0 means no limit. With a natural height
    // of 20, a maximum of 16 and a spacing of 2, lines are fixed at 18; with a maximum of 24 only
    // the 2 of spacing is added.
    if (style.maximumLineHeight > 0 && natural > style.maximumLineHeight)
        format.setLineHeight(style.maximumLineHeight + spacing, QTextBlockFormat::FixedHeight);
    else if (spacing != 0)
        format.setLineHeight(spacing, QTextBlockFormat::LineDistanceHeight);
    return format;
}

} // namespace

void NSAttributedString::fillDocument(QTextDocument *document, const QFont &fallbackFont) const
{
    document->clear();
    QTextCursor cursor(document);
    bool firstBlock = true;
    qsizetype blockStart = 0;
    // The <= gives an empty text its one block and a trailing newline its empty last line: "a\n"
    // has size 2, and the pass at 2 makes the second block.
    while (blockStart <= m_text.size()) {
        qsizetype blockEnd = m_text.indexOf(u'\n', blockStart);
        if (blockEnd < 0)
            blockEnd = m_text.size();

        // The line's first character decides the format of the whole block; for an empty line
        // inside the text that is its newline.
        const TextAttributes first = attributesAt(blockStart);
        const QFont blockFont = first.font.value_or(fallbackFont);
        const QTextBlockFormat format =
            blockFormat(first.paragraphStyle.value_or(ParagraphStyle{}), blockFont);
        // A cleared document already holds one block, so the first line formats that one;
        // inserting would leave an empty line on top.
        if (firstBlock)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        firstBlock = false;

        qsizetype i = blockStart;
        while (i < blockEnd) {
            qsizetype j = i + 1;
            while (j < blockEnd && m_attributes.at(j) == m_attributes.at(i))
                ++j;
            const TextAttributes &attributes = m_attributes.at(i);
            QTextCharFormat charFormat;
            // Only properties explicitly set on the font are copied; the rest come from the
            // document's default font.
            if (attributes.font)
                charFormat.setFont(*attributes.font, QTextCharFormat::FontPropertiesSpecifiedOnly);
            if (attributes.foregroundColor)
                charFormat.setForeground(*attributes.foregroundColor);
            cursor.insertText(m_text.mid(i, j - i), charFormat);
            i = j;
        }
        // Steps over the newline, which the block boundary stands for.
        blockStart = blockEnd + 1;
    }
}

QString NSAttributedString::toHtml(const QFont &fallbackFont) const
{
    QTextDocument document;
    // fillDocument() uses the fallback font only to measure line height, so the document needs the
    // same font as its default for text without one.
    document.setDefaultFont(fallbackFont);
    fillDocument(&document, fallbackFont);
    return document.toHtml();
}

NSAttributedString NSAttributedString::styled(const QString &text, Qt::Alignment alignment,
                                              qreal maximumLineHeight, std::optional<qreal> lineSpacing,
                                              std::optional<QFont> font, std::optional<QColor> color)
{
    ParagraphStyle paragraph;
    paragraph.alignment = alignment;
    paragraph.maximumLineHeight = maximumLineHeight;
    paragraph.lineSpacing = lineSpacing;
    // The whole text shares one set; a font or colour not given stays unset, leaving the choice to
    // the document.
    return NSAttributedString(text, TextAttributes{std::move(font), std::move(color), paragraph});
}
