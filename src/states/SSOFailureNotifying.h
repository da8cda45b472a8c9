#pragma once

// Tells the user that single sign-on failed for good. Callable from any thread.
class SSOFailureNotifying
{
public:
    virtual ~SSOFailureNotifying() = default;

    virtual void notifySSOLoginFailed() = 0;
};
