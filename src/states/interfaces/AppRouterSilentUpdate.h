#pragma once

// The application delegate as router, for the one operation sign-in needs. Main thread.
class AppRouterSilentUpdate
{
public:
    virtual ~AppRouterSilentUpdate() = default;

    virtual void startSilentUpdate() = 0;
};
