#pragma once

// The single-sign-on re-login coordinator as the daemon state adapter drives it.
// Called on the main thread.
class ZQSSOReLoginCoordinatorProtocol
{
public:
    virtual ~ZQSSOReLoginCoordinatorProtocol() = default;

    virtual void triggerReLogin() = 0;
    virtual void notifyLoginFinished(bool success) = 0;
    virtual void notifyLogoutFinished() = 0;
};
