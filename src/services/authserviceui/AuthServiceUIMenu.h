#pragma once

// The quick-access window's menu service, as the authentication UI service calls it.
class AuthServiceUIMenu
{
public:
    virtual ~AuthServiceUIMenu() = default;

    // Ends the quick-access window's sign-in animation.
    virtual void onAuthErrorRecieved() = 0;
    virtual void dpcStatusUpdated() = 0;
    virtual void swgStatusUpdated() = 0;
};
