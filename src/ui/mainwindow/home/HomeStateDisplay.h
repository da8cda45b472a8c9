#pragma once

#include "ui/mainwindow/home/ConnectButtonLook.h"
#include "ui/mainwindow/home/network/FlagAnimationType.h"

#include <QColor>

#include <optional>

// What the home tab shows for a connection state, element by element; an absent value leaves
// the element as it is. The controller's state handlers apply it.
struct HomeStateDisplay
{
    enum class State { connecting, connected, disconnected, connectionError, alwaysOnReconnect };
    enum class Ticker { unchanged, reset, restart };
    // shown: the gateway location reset to "N/A", shown, then refreshed.
    enum class Visibility { unchanged, hidden, shown };
    enum class Notification { none, connected, disconnected };

    struct Facts
    {
        bool alwaysOn = false;     // the daemon's Always-On is in force
        bool trustedWired = false; // the machine is on a trusted wired network
    };

    Ticker ticker = Ticker::unchanged;
    std::optional<int> labelKey;
    std::optional<QColor> labelColor;
    std::optional<ConnectButtonStates> button;
    std::optional<FlagAnimationType> graphic;
    Visibility connectionInfo = Visibility::unchanged;
    bool errorBanner = false;
    bool refreshChips = false;
    std::optional<bool> vpnSettingsChangingDisabled;
    std::optional<bool> autoReconnectInProgress;
    // shown also hides the content container; hidden shows it again.
    Visibility alwaysOnReconnect = Visibility::unchanged;
    Notification notification = Notification::none;

    static HomeStateDisplay forState(State state, const Facts &facts);

    static QColor connectingStateColor();
    static QColor disconnectedStateColor();
};
