#pragma once

#include <QColor>
#include <QString>

// The five states of the home tab's connect button.
enum class ConnectButtonStates { connect, connecting, disconnect, update, disconnectDisabled };

// What the connect button shows for a state: title key, title colour and background.
struct ConnectButtonLook
{
    enum class Background {
        accentRectangle,         // the accent-blue rectangle ("connectDefaultBgImage")
        connectingImage,         // asset "connectingDefaultButton"
        disconnectDisabledImage, // asset "disconnectDisabledButton"
    };

    int titleKey = 0;
    QColor titleColor;
    Background background = Background::accentRectangle;
    // The state whose look is shown (update while a forced update is pending).
    ConnectButtonStates shownState = ConnectButtonStates::connect;

    struct Facts
    {
        bool forcedUpdate = false;
        bool autoReconnectInProgress = false;
        bool alwaysOn = false;
    };
    static ConnectButtonLook forState(ConnectButtonStates state, const Facts &facts);

    // Hover shows "connectHoverButton" only in the connect and disconnect looks.
    static bool hasHoverImage(ConnectButtonStates storedState);
};
