#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

class QTextDocument;

// Paragraph look of a styled text.
struct ParagraphStyle
{
    Qt::Alignment alignment = Qt::AlignLeft;
    qreal maximumLineHeight = 0;      // 0: no limit
    std::optional<qreal> lineSpacing; // extra space between lines

    bool operator==(const ParagraphStyle &) const = default;
};

// Attributes of one character; an absent value means "not set".
struct TextAttributes
{
    std::optional<QFont> font;
    std::optional<QColor> foregroundColor;
    std::optional<ParagraphStyle> paragraphStyle;

    bool operator==(const TextAttributes &) const = default;
};

// A text with attributes per character, rendered into labels as rich text.
class NSAttributedString
{
public:
    struct Run
    {
        qsizetype start = 0;
        qsizetype length = 0;
        TextAttributes attributes;
    };

    NSAttributedString() = default;
    explicit NSAttributedString(const QString &text, const TextAttributes &attributes = {});

    const QString &string() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }

    TextAttributes attributesAt(qsizetype index) const;
    // Replaces the attributes over the range (clipped to the text).
    void setAttributes(qsizetype start, qsizetype length, const TextAttributes &attributes);
    // Sets the given attributes over the range, keeping the others.
    void addAttributes(qsizetype start, qsizetype length, const TextAttributes &attributes);
    // Maximal runs of equal attributes, in order.
    QList<Run> runs() const;

    // The text as a document: one block per paragraph, each with the paragraph style of its
    // first character. fallbackFont sizes the line-height limit when a run has no font.
    void fillDocument(QTextDocument *document, const QFont &fallbackFont = {}) const;
    QString toHtml(const QFont &fallbackFont = {}) const;

    bool operator==(const NSAttributedString &) const = default;

    // The text with a paragraph style of the given alignment and maximum line height (always
    // set, also 0), the line spacing only when given, and the font and colour only when given.
    static NSAttributedString styled(const QString &text, Qt::Alignment alignment, qreal maximumLineHeight,
                                     std::optional<qreal> lineSpacing = std::nullopt,
                                     std::optional<QFont> font = std::nullopt,
                                     std::optional<QColor> color = std::nullopt);

private:
    QString m_text;
    QList<TextAttributes> m_attributes; // one per character
};

Q_DECLARE_METATYPE(NSAttributedString)
