#pragma once

// Redraws the sign-in screens for the current state (the window router).
class AuthServiceUIDelegate
{
public:
    virtual ~AuthServiceUIDelegate() = default;

    virtual void updateStatedUI() = 0;
};
