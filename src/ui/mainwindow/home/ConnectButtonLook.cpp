/*
 * Maps a button state and a few facts to a title key, a title colour and a background, with no
 * widget involved, so the same input gives the same look.
 */
#include "ui/mainwindow/home/ConnectButtonLook.h"

#include "shared/LocalizationKey.h"

ConnectButtonLook ConnectButtonLook::forState(ConnectButtonStates state, const Facts &facts)
{
    ConnectButtonLook look;
    look.titleColor = Qt::white;
    // A forced update wins over any state: connecting with forcedUpdate set gives the update title
    // on the accent rectangle.
    look.shownState = facts.forcedUpdate ? ConnectButtonStates::update : state;
    switch (look.shownState) {
    case ConnectButtonStates::connect:
        look.titleKey = LocalizationKey::connectLabel;
        break;
    case ConnectButtonStates::connecting:
        look.titleKey = facts.autoReconnectInProgress ? LocalizationKey::reconnectingStatusTitle
                                                      : LocalizationKey::connectingStatusTitle;
        // The two facts act separately: auto-reconnect changes only the title, always-on only the
        // background. Cases that set no background keep the accent rectangle.
        look.background = facts.alwaysOn ? Background::accentRectangle : Background::connectingImage;
        break;
    case ConnectButtonStates::disconnect:
        look.titleKey = LocalizationKey::connectButtonStatusDisconnectLabel;
        break;
    case ConnectButtonStates::update:
        look.titleKey = LocalizationKey::updateNowButton;
        break;
    case ConnectButtonStates::disconnectDisabled:
        look.titleKey = LocalizationKey::connectButtonStatusDisconnectLabel;
        // Alpha 0x80 is 128 of 255, so the white title is about half transparent.
        look.titleColor = QColor(0xFF, 0xFF, 0xFF, 0x80);
        look.background = Background::disconnectDisabledImage;
        break;
    }
    return look;
}

bool ConnectButtonLook::hasHoverImage(ConnectButtonStates storedState)
{
    return storedState == ConnectButtonStates::connect || storedState == ConnectButtonStates::disconnect;
}
