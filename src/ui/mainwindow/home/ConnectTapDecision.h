#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"

#include <QString>

// What a tap on the connect button (or a menu's connect) does, read from the daemon at the
// moment of the tap. The first matching row wins.
struct ConnectTapDecision
{
    enum class Outcome {
        routeToUpdate,   // a forced update is pending: the update sheet, nothing else
        noLocation,      // no current location: only logged
        ignoredAlwaysOn, // Always-On enforced off a trusted wired network: neither way
        disconnect,      // connecting, connected or reconnecting
        connect,         // disconnected (after the trusted-wired confirmation when asked)
    };

    struct Facts
    {
        bool forcedUpdate = false;
        bool hasCurrentLocation = false;
        bool alwaysOn = false;
        bool trustedWired = false;
        XQVPNConnectionState state = XQVPNConnectionState::disconnected;
    };

    static Outcome decide(const Facts &facts);
    // The state a tap acts on, the one every view shows: the link's report, but disconnected while
    // the user's disconnect shows ahead of the daemon, and while the daemon is gone (the link
    // keeps the last tunnel it heard of; nobody vouches for it).
    static XQVPNConnectionState shownState(XQVPNConnectionState reported, bool intentionalDisconnectShown,
                                           bool daemonGone);
    // A connect asks the user first on a trusted wired network.
    static bool needsTrustedWiredConfirmation(const Facts &facts) { return facts.trustedWired; }
    // The log line of a row, "" for the rows that log on their own.
    static QString logLine(Outcome outcome);
    // "disconnected", "connecting", "connected", "reconnecting"; "unknown" for anything else.
    static QString stateWord(XQVPNConnectionState state);
};
