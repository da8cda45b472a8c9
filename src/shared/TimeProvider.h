#pragma once

#include "shared/Clock.h"
#include "shared/Scheduler.h"

#include <functional>
#include <memory>

// Clock and timer factory as idle detection sees them.
class TimeProviderProtocol
{
public:
    using TimerBlock = std::function<void(TimerProtocol &timer)>;

    virtual ~TimeProviderProtocol() = default;

    // Seconds since 1970.
    virtual double currentTime() const = 0;
    // A timer firing after interval seconds (and then every interval when repeats);
    // the block receives the timer so it can invalidate itself.
    virtual std::shared_ptr<TimerProtocol> scheduledTimer(double interval, bool repeats,
                                                          TimerBlock block) = 0;
};

// TimeProviderProtocol over an injected clock and scheduler.
class TimeProvider : public TimeProviderProtocol
{
public:
    TimeProvider(Clock &clock, Scheduler &scheduler) : m_clock(clock), m_scheduler(scheduler) {}

    double currentTime() const override;
    std::shared_ptr<TimerProtocol> scheduledTimer(double interval, bool repeats, TimerBlock block) override;

private:
    Clock &m_clock;
    Scheduler &m_scheduler;
};

// The real clock and the main-thread scheduler.
class SystemTimeProvider : public TimeProvider
{
public:
    SystemTimeProvider() : TimeProvider(Clock::system(), Scheduler::main()) {}
};
