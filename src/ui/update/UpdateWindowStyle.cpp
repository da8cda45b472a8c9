/*
 * Sets the fonts, colours and sizes of labels and buttons handed in by the caller. Each function
 * works on one widget, keeps no state and expects a non-null pointer. Fonts and style sheets are
 * replaced outright, so a caller's own adjustments have to follow these calls.
 */
#include "ui/update/UpdateWindowStyle.h"

#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QLabel>
#include <QPushButton>

namespace updatestyle {

void styleTitle(QLabel *label)
{
    // By default QLabel guesses whether a text is rich text; with plain text fixed, any markup is
    // shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), 16));
}

void styleMessage(QLabel *label)
{
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(FontConstants::interRegular(13));
    // Starting from the label's own palette changes the text colour and leaves the other roles
    // alone.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, NSColor::secondaryGray());
    label->setPalette(palette);
}

void stylePrimary(QPushButton *button)
{
    button->setFont(FontConstants::interMedium(13));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(104, kButtonHeight);
    // Hover changes only the background and focus only the border, so a button in both states
    // shows both. lighter(115) makes the blue 15 percent brighter.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 6px;"
                       " padding: 0 16px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:focus { border: 1px solid %3; }")
            .arg(NSColor::accentBlue().name(), NSColor::accentBlue().lighter(115).name(),
                 NSColor::lightAccentBlue().name()));
}

void styleSecondary(QPushButton *button)
{
    button->setFont(FontConstants::interMedium(13));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(104, kButtonHeight);
    // The resting border and the hover fill share one colour, so the outline merges into the fill
    // on hover. Focus recolours the border without changing its width.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: transparent; border: 1px solid %1;"
                       " border-radius: 6px; padding: 0 16px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:focus { border: 1px solid %3; }")
            .arg(NSColor::hoverBackground().name(), NSColor::hoverBackground().name(),
                 NSColor::lightAccentBlue().name()));
}

void setButtonTitle(QPushButton *button, const QString &title)
{
    button->setText(title);
    button->setAccessibleName(title);
}

} // namespace updatestyle
