/*
 * A line edit styled for a dark background that keeps its placeholder in the current language and
 * passes focus changes to a delegate. The constructor sets the first placeholder and then starts
 * observing the localization; updateLocale() refreshes the text later.
 */
#include "ui/mainwindow/locations/LocationSearchField.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

LocationSearchField::LocationSearchField(linguaset::Localizer &localizer, QWidget *parent)
    : QLineEdit(parent), m_localizer(localizer)
{
    setObjectName(QStringLiteral("locationSearchField"));
    setFrame(false);
    setFont(FontConstants::interRegular(14));
    // Turns off the native macOS focus ring around the field.
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, Qt::white);
    // The style sheet below names no placeholder colour, so this palette entry is where it is set.
    colors.setColor(QPalette::PlaceholderText, placeholderColor());
    setPalette(colors);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
    setupPlaceholder();
    startObserveLocalization(m_localizer);
}

QColor LocationSearchField::placeholderColor()
{
    return NSColor::fromFormerHex(QStringLiteral("#6F9CD9"), QStringLiteral("#6F9CD9"));
}

void LocationSearchField::setupPlaceholder()
{
    const QString text = m_localizer.text(LocalizationKey::locationSearchPlaceholder);
    setPlaceholderText(text);
    // The accessible name follows the placeholder, so assistive tools read the field in the same
    // language.
    setAccessibleName(text);
}

void LocationSearchField::updateLocale()
{
    setupPlaceholder();
}

void LocationSearchField::focusInEvent(QFocusEvent *event)
{
    // The base class handles the event first, so the cursor and focus state are up to date when
    // the delegate is called. focusOutEvent() keeps the same order.
    QLineEdit::focusInEvent(event);
    if (m_delegate)
        m_delegate->searchFieldFocusChanged(true);
}

void LocationSearchField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_delegate)
        m_delegate->searchFieldFocusChanged(false);
}
