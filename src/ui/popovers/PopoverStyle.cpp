/*
 * Builds the labels and buttons that popover panels share, so that fonts, colours and heights
 * match between them. Each builder returns a new child of the given parent, which owns it; the
 * caller adds it to a layout and fills in its text or title. Colours a panel needs for its own
 * painting come from the small colour functions.
 */
#include "ui/popovers/PopoverStyle.h"

#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QLabel>

namespace popoverstyle {

QColor cancelTitleColor()
{
    return NSColor::fromHex(QStringLiteral("#5F678E"));
}

QColor descriptionColor()
{
    return NSColor::fromHex(QStringLiteral("#4A5270"));
}

QColor fieldBorderColor()
{
    return NSColor::fromHex(QStringLiteral("#C9CFDC"));
}

QColor panelColor()
{
    return Qt::white;
}

QColor titleColor()
{
    return NSColor::appBackground();
}

namespace {

// Starts from the widget's current palette, so roles other than the two text ones stay as they
// were.
void setWindowAndTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace

QLabel *titleLabel(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), 18));
    label->setWordWrap(true);
    // Marks the label as a title under one property name, whatever object name the panel chose.
    label->setProperty(titleProperty, true);
    setWindowAndTextColor(label, titleColor());
    return label;
}

QLabel *descriptionLabel(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFont(FontConstants::interRegular(14));
    label->setWordWrap(true);
    // Markup in the text is interpreted, so a panel with plain text has to switch the format back
    // after this call.
    label->setTextFormat(Qt::RichText);
    setWindowAndTextColor(label, descriptionColor());
    return label;
}

QLabel *errorLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("errorField"));
    // Messages are shown letter for letter, so angle brackets in one are not taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(FontConstants::interRegular(12));
    label->setWordWrap(true);
    setWindowAndTextColor(label, NSColor::alertRed());
    label->setAccessibleName(QStringLiteral("error"));
    return label;
}

// The button comes without fill or title; the caller sets both once it knows which operation is
// confirmed.
NSButtonWithHandCursor *confirmButton(QWidget *parent, const QString &objectName)
{
    auto *button = new NSButtonWithHandCursor(parent);
    button->setObjectName(objectName);
    button->setFont(FontConstants::interMedium(14));
    button->setFixedHeight(buttonHeight);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

NSButtonWithHandCursor *cancelButton(QWidget *parent)
{
    auto *button = new NSButtonWithHandCursor(parent);
    button->setObjectName(QStringLiteral("cancelButton"));
    button->setFont(FontConstants::interMedium(14));
    button->setFixedHeight(buttonHeight);
    button->setMinimumWidth(90);
    button->setFocusPolicy(Qt::StrongFocus);
    // The radius of 18 is half the height of 36, which gives fully round ends.
    button->setLayerBackground(NSColor::fromHex(QStringLiteral("#EDF0F5")), buttonRadius);
    return button;
}

} // namespace popoverstyle
