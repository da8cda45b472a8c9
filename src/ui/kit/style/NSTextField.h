#pragma once

#include "ui/kit/style/NSAttributedString.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QLabel;

// Styled-text operations on labels. A label keeps its attributed value in a property, so that
// later operations start from it; the label itself shows it as rich text.
struct NSTextField
{
    NSTextField() = delete;

    // The label's attributed value: the one set through these operations, or its plain text.
    static NSAttributedString attributedStringValue(const QLabel *label);
    static void setAttributedStringValue(QLabel *label, const NSAttributedString &value);
    // The plain text the label shows.
    static QString stringValue(const QLabel *label);
    // The label's text colour (its palette's window text).
    static QColor textColor(const QLabel *label);

    // Alignment, font and colour fall back to the label's own.
    static void setStyledText(QLabel *label, const QString &text,
                              std::optional<Qt::Alignment> alignment = std::nullopt,
                              std::optional<QFont> font = std::nullopt,
                              std::optional<QColor> color = std::nullopt, qreal maximumLineHeight = 40,
                              qreal lineSpacing = 4);

    // The text in textColor/font, its first case-insensitive occurrence of substring in
    // highlightColor/highlightFont. Replaces the attributes the label had.
    static void highlightSubstring(QLabel *label, const QString &substring, const QColor &textColor,
                                   const QFont &font, const QColor &highlightColor,
                                   const QFont &highlightFont);

    // Gives the first case-sensitive occurrence of substring the font and the label's text
    // colour, keeping the other attributes.
    static void applyFont(QLabel *label, const QString &substring, const QFont &font);
};
