#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"

// Whether a connection event of the daemon announces a real change of the tunnel, for the
// connected and disconnected user notifications. It follows the model's state: a change made by
// the link itself (first snapshot, a lost or regained daemon) is a new baseline and never news.
// Each event reads the change that came before it once.
class ConnectionChangeNotice
{
public:
    using State = XQVPNConnectionState;

    explicit ConnectionChangeNotice(State current = State::disconnected) : m_before(current), m_now(current)
    {
    }

    // The state as it is, with nothing to announce (the link came up or went away).
    void baseline(State state);
    // The model's state changed; an event about it may follow.
    void stateChanged(State state);

    // A connected event: news unless the tunnel was already up before the change.
    bool connectedIsNews();
    // A disconnected event: news only when a tunnel had come up (connected or reconnecting).
    bool disconnectedIsNews();

private:
    State m_before;
    State m_now;
};
