#pragma once

#include "platform/daemonlink/types/DPCResult.h"
#include "platform/daemonlink/types/ZQError.h"

// The daemon events the authentication UI service handles, as the daemon state adapter forwards
// them. Called on the main thread.
class AuthServiceUIDaemonEvents
{
public:
    virtual ~AuthServiceUIDaemonEvents() = default;

    virtual void onLoginError(const ZQError &error) = 0;
    virtual void onAccountExpired() = 0;
    virtual void onDPCResultChanged(const DPCResult &result) = 0;
    virtual void onSWGConfigValidationStarted() = 0;
    virtual void onSwgConfigVerificationFailed() = 0;
    virtual void onSWGStatusChanged() = 0;
    virtual void onSDPLoginError(const ZQError &error) = 0;
    virtual void onSDPDropped() = 0;
    virtual void onDaemonStateChanged() = 0;
    // The daemon has no signed-in user any more though the application had one (a sign-out it
    // reported, or it came back signed out): the windows and menus go to their signed-out state,
    // nothing is asked of the daemon.
    virtual void onSignedOutByDaemon() = 0;
};
