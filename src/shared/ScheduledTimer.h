#pragma once

// Handle of a scheduled callback. Dropping the handle does not stop the timer;
// invalidate() does, for good.
class ScheduledTimer
{
public:
    virtual ~ScheduledTimer() = default;

    // Stops the timer: its callback never runs again. Safe from any thread, idempotent.
    virtual void invalidate() = 0;
    // True until the timer is invalidated or a one-shot timer has fired.
    virtual bool isValid() const = 0;
};

// The name idle detection uses for its repeating check.
using TimerProtocol = ScheduledTimer;
