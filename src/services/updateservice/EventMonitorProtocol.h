#pragma once

#include "services/updateservice/EventType.h"

#include <functional>
#include <optional>

// Source of user and system activity for idle detection.
class EventMonitorProtocol
{
public:
    using OnActivityDetected = std::function<void(EventType)>;

    virtual ~EventMonitorProtocol() = default;

    virtual EventTypes eventTypes() const = 0;
    virtual void setOnActivityDetected(OnActivityDetected callback) = 0;
    virtual void startMonitoring() = 0;
    virtual void stopMonitoring() = 0;
    // False when user input is asked for but this desktop cannot tell it: nobody must then be
    // taken for idle, and there is nothing to check.
    virtual bool canObserveInput() const { return true; }

    // The session's idle time on request, for a reader that checks only when the user could have
    // become idle: while it reads it, input need not be polled. None when it cannot be told now.
    using IdleTimeAnswer = std::function<void(std::optional<double> idleSeconds)>;
    virtual bool canTellIdleTime() const { return false; }
    // By value: implementations keep the answer until the idle time is known.
    virtual void requestIdleTime(IdleTimeAnswer answer) // NOLINT(performance-unnecessary-value-param)
    {
        answer(std::nullopt);
    }
    // Polling for input (the session's idle time going down) on or off; on by default.
    virtual void setInputPolling(bool on) { (void)on; }
};
