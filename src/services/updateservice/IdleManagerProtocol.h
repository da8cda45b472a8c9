#pragma once

#include <functional>

// Idle detection as its owners (automatic update, idle sign-out) see it.
class IdleManagerProtocol
{
public:
    // true when the user became idle, false when active again.
    using OnIdleStateChanged = std::function<void(bool isIdle)>;

    virtual ~IdleManagerProtocol() = default;

    virtual bool isMonitoring() const = 0;
    // Stores the new time-out (seconds); enabled is only logged. A running check uses the new
    // time-out from its next tick, which comes no later than the new time-out allows.
    virtual void reconfigure(bool enabled, double idleTimeout) = 0;
    virtual void setOnIdleStateChanged(OnIdleStateChanged callback) = 0;
    virtual void startMonitoring() = 0;
    virtual void stopMonitoring() = 0;
};
