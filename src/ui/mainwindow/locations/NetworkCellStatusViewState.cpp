/*
 * Maps each status of a location row to its localized text and its colour, with no state of its
 * own.
 */
#include "ui/mainwindow/locations/NetworkCellStatusViewState.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/style/NSColor.h"

QString NetworkCellStatusViewStates::text(NetworkCellStatusViewState state,
                                          const linguaset::Localizer &localizer)
{
    switch (state) {
    case NetworkCellStatusViewState::connected:
        return localizer.text(LocalizationKey::connectedTitle);
    case NetworkCellStatusViewState::connecting:
        return localizer.text(LocalizationKey::connectingStatusTitle);
    case NetworkCellStatusViewState::connectAvailable:
        return localizer.text(LocalizationKey::connectLabel);
    case NetworkCellStatusViewState::disconnectAvailable:
        return localizer.text(LocalizationKey::connectButtonStatusDisconnectLabel);
    }
    // Reached only by a value outside the enum, which gets an empty text.
    return {};
}

// For the two labels this colours the text. For the two button states NetworkRowDelegate uses it
// to fill the button and writes the text in white.
QColor NetworkCellStatusViewStates::textColor(NetworkCellStatusViewState state)
{
    switch (state) {
    case NetworkCellStatusViewState::connected:
        return NSColor::fromHex(QStringLiteral("#56B40A"));
    case NetworkCellStatusViewState::connecting:
        return Qt::white;
    case NetworkCellStatusViewState::connectAvailable:
    case NetworkCellStatusViewState::disconnectAvailable:
        break;
    }
    QColor faint(Qt::white);
    // An alpha of 0.2 is 51 of 255, so the row's background shows through the button.
    faint.setAlphaF(0.2f);
    return faint;
}
