/*
 * Maps a connection state to a plain description of the home tab, without touching any widget.
 * forState starts from a value that changes nothing and sets only what the state decides, so a
 * field left out of a case keeps what an earlier state put on screen.
 */
#include "ui/mainwindow/home/HomeStateDisplay.h"

#include "shared/LocalizationKey.h"
#include "ui/kit/style/NSColor.h"

QColor HomeStateDisplay::connectingStateColor()
{
    return NSColor::fromHex(QStringLiteral("#6E9DD9"));
}

QColor HomeStateDisplay::disconnectedStateColor()
{
    return NSColor::fromHex(QStringLiteral("#6E9DD9"));
}

HomeStateDisplay HomeStateDisplay::forState(State state, const Facts &facts)
{
    HomeStateDisplay d;
    switch (state) {
    case State::connecting:
        d.ticker = Ticker::reset;
        d.labelKey = LocalizationKey::mainViewConnectingToLabel;
        d.labelColor = connectingStateColor();
        d.button = ConnectButtonStates::connecting;
        d.graphic = FlagAnimationType::connecting;
        d.connectionInfo = Visibility::hidden;
        d.refreshChips = true;
        d.vpnSettingsChangingDisabled = true;
        break;
    case State::connected:
        d.ticker = Ticker::restart;
        d.labelKey = LocalizationKey::mainViewConnectedToLabel;
        d.labelColor = NSColor::successGreen();
        // The button is locked only with Always-On in force away from a trusted wired network.
        // alwaysOn true and trustedWired false gives disconnectDisabled; with trustedWired true it
        // is disconnect again.
        d.button = facts.trustedWired || !facts.alwaysOn ? ConnectButtonStates::disconnect
                                                         : ConnectButtonStates::disconnectDisabled;
        d.graphic = FlagAnimationType::connected;
        d.connectionInfo = Visibility::shown;
        d.refreshChips = true;
        d.vpnSettingsChangingDisabled = true;
        d.alwaysOnReconnect = Visibility::hidden;
        d.notification = Notification::connected;
        break;
    case State::disconnected:
        d.ticker = Ticker::reset;
        d.labelKey = LocalizationKey::mainViewConnectToLabel;
        d.labelColor = disconnectedStateColor();
        d.button = ConnectButtonStates::connect;
        d.graphic = FlagAnimationType::disconnected;
        d.connectionInfo = Visibility::hidden;
        d.refreshChips = true;
        // An explicit false, not an absent value: it lifts the lock that connecting and connected
        // set.
        d.vpnSettingsChangingDisabled = false;
        d.notification = Notification::disconnected;
        break;
    // Label, button, ticker and settings lock are left alone, so this is applied on top of another
    // state's display.
    case State::connectionError:
        d.graphic = FlagAnimationType::disconnected;
        d.connectionInfo = Visibility::hidden;
        d.errorBanner = true;
        d.refreshChips = true;
        break;
    // The ticker, the chips and the gateway information stay as they were.
    case State::alwaysOnReconnect:
        d.labelKey = LocalizationKey::mainViewConnectingToLabel;
        d.labelColor = NSColor::fromHex(QStringLiteral("#FFFFFF"));
        d.button = ConnectButtonStates::connecting;
        d.graphic = FlagAnimationType::connecting;
        // Set in this case only; the other states leave the flag absent, so none of them clears it
        // through this description.
        d.autoReconnectInProgress = true;
        d.alwaysOnReconnect = Visibility::shown;
        break;
    }
    return d;
}
