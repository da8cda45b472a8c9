/*
 * Decides what a tap on the connect button leads to and supplies the words to log for it. It holds
 * no state and starts nothing itself; the caller acts on the outcome.
 */
#include "ui/mainwindow/home/ConnectTapDecision.h"

// The order of the checks matters: a forced update is reported even without a location, and a
// missing location before always-on is looked at.
ConnectTapDecision::Outcome ConnectTapDecision::decide(const Facts &facts)
{
    if (facts.forcedUpdate)
        return Outcome::routeToUpdate;
    if (!facts.hasCurrentLocation)
        return Outcome::noLocation;
    // Blocks connecting and disconnecting alike. On a trusted wired network the tap goes on to the
    // state check.
    if (facts.alwaysOn && !facts.trustedWired)
        return Outcome::ignoredAlwaysOn;
    switch (facts.state) {
    // A tap during connecting or reconnecting cancels the attempt.
    case XQVPNConnectionState::connecting:
    case XQVPNConnectionState::connected:
    case XQVPNConnectionState::reconnecting:
        return Outcome::disconnect;
    case XQVPNConnectionState::disconnected:
        break;
    }
    return Outcome::connect;
}

XQVPNConnectionState ConnectTapDecision::shownState(XQVPNConnectionState reported,
                                                    bool intentionalDisconnectShown, bool daemonGone)
{
    // Either flag alone is enough to override the reported state.
    return intentionalDisconnectShown || daemonGone ? XQVPNConnectionState::disconnected : reported;
}

QString ConnectTapDecision::logLine(Outcome outcome)
{
    switch (outcome) {
    case Outcome::routeToUpdate:
        return QStringLiteral("Forced update is available, routing to update");
    case Outcome::noLocation:
        return QStringLiteral("Current network is not present, can't proceed connect");
    case Outcome::ignoredAlwaysOn:
        return QStringLiteral(
            "Tap on 'connect/disconnect' button is ignored: AlwaysOn on enabled and not on trusted network");
    case Outcome::disconnect:
        return QStringLiteral("Initiating intentional disconnect");
    case Outcome::connect:
        // Connect has no line of its own, so the caller gets an empty string.
        break;
    }
    return {};
}

QString ConnectTapDecision::stateWord(XQVPNConnectionState state)
{
    const int raw = static_cast<int>(state);
    // A number that does not convert back to the same state is not a known one, so it is not
    // looked up by name.
    if (xqVPNConnectionStateFromRaw(raw) != state)
        return QStringLiteral("unknown");
    return xqVPNConnectionStateName(state);
}
