#pragma once

// The menu service's reactions to sign-in. Called on the main thread.
class MenuServiceStateReactions
{
public:
    virtual ~MenuServiceStateReactions() = default;

    virtual void dpcStatusUpdated() = 0;
    virtual void onExtendedAuthSucceed() = 0;
    virtual void openStatusBarWindow() = 0;
};
