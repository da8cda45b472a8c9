/*
 * Reads and writes a label's styled text through one dynamic property. Each write ends in
 * setAttributedStringValue, which stores the value and shows its HTML; reads take the property
 * first and the label's text otherwise. setStyledText and highlightSubstring build a new value,
 * while applyFont edits the current one. QLabel::setText alone does not touch the property, so
 * text changes must go through these methods once a value is stored.
 */
#include "ui/kit/style/NSTextField.h"

#include <QLabel>
#include <QVariant>

namespace {
constexpr char kAttributedValueProperty[] = "vivAttributedStringValue";
}

NSAttributedString NSTextField::attributedStringValue(const QLabel *label)
{
    const QVariant stored = label->property(kAttributedValueProperty);
    // A property that was never set gives an invalid QVariant, which cannot convert, so the
    // label's text is wrapped without attributes.
    if (stored.canConvert<NSAttributedString>())
        return stored.value<NSAttributedString>();
    return NSAttributedString(label->text());
}

void NSTextField::setAttributedStringValue(QLabel *label, const NSAttributedString &value)
{
    label->setProperty(kAttributedValueProperty, QVariant::fromValue(value));
    // The default format makes QLabel guess from the string; fixing it ensures that the HTML is
    // parsed as such.
    label->setTextFormat(Qt::RichText);
    label->setText(value.toHtml(label->font()));
}

QString NSTextField::stringValue(const QLabel *label)
{
    return attributedStringValue(label).string();
}

QColor NSTextField::textColor(const QLabel *label)
{
    return label->palette().color(label->foregroundRole());
}

void NSTextField::setStyledText(QLabel *label, const QString &text, std::optional<Qt::Alignment> alignment,
                                std::optional<QFont> font, std::optional<QColor> color,
                                qreal maximumLineHeight, qreal lineSpacing)
{
    // The mask drops the vertical flags: a label aligned right and vertically centred passes on
    // only Qt::AlignRight.
    const Qt::Alignment horizontal = alignment.value_or(label->alignment() & Qt::AlignHorizontal_Mask);
    setAttributedStringValue(label, NSAttributedString::styled(text, horizontal, maximumLineHeight,
                                                               lineSpacing, font.value_or(label->font()),
                                                               color.value_or(textColor(label))));
}

void NSTextField::highlightSubstring(QLabel *label, const QString &substring, const QColor &textColor,
                                     const QFont &font, const QColor &highlightColor,
                                     const QFont &highlightFont)
{
    NSAttributedString value(stringValue(label), TextAttributes{font, textColor, std::nullopt});
    // A case-insensitive search on the text itself keeps the range right where lower-casing
    // would change the length of the text.
    const qsizetype found =
        substring.isEmpty() ? -1 : value.string().indexOf(substring, 0, Qt::CaseInsensitive);
    // For "fi" in "My WiFi" the search gives 5, so characters 5 and 6 take the highlight
    // attributes.
    if (found >= 0)
        value.setAttributes(found, substring.size(),
                            TextAttributes{highlightFont, highlightColor, std::nullopt});
    setAttributedStringValue(label, value);
}

void NSTextField::applyFont(QLabel *label, const QString &substring, const QFont &font)
{
    NSAttributedString value = attributedStringValue(label);
    // indexOf finds an empty string at 0, so that case is turned into -1 and counts as not found.
    const qsizetype found =
        substring.isEmpty() ? -1 : value.string().indexOf(substring, 0, Qt::CaseSensitive);
    if (found < 0)
        return;
    // The absent paragraph style means "not set", so alignment and line height stay as they were.
    value.addAttributes(found, substring.size(), TextAttributes{font, textColor(label), std::nullopt});
    setAttributedStringValue(label, value);
}
