#pragma once

#include "states/interfaces/AppMode.h"

#include <functional>

class StatisticsPostureResetting;

// The window-router operations that the authentication state drives. Called on the main thread.
class AppNavigatorStateRoutes
{
public:
    virtual ~AppNavigatorStateRoutes() = default;

    // Clears the single-sign-on re-login state after a successful sign-in.
    virtual void resetSSOReLogin() = 0;
    // Tries a forced token refresh; calls onTerminalFailure (from any thread) only when it failed.
    virtual void recoverWithForcedRefresh(std::function<void()> onTerminalFailure) = 0;
    // The statistics page; null when the router has none or has not made it yet.
    virtual StatisticsPostureResetting *statisticsSubController() = 0;
    virtual void navigateToMainWindowIfNeeded() = 0;
    virtual void changeAppMode(AppMode mode) = 0;
};
