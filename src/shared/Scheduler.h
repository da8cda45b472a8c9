#pragma once

#include "shared/ScheduledTimer.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

// Runs callbacks later. Every timed service takes one so tests can drive time with a fake.
class Scheduler
{
public:
    using Callback = std::function<void()>;
    using Handle = std::shared_ptr<ScheduledTimer>;

    virtual ~Scheduler() = default;

    // Runs callback once after delay (negative delays count as zero).
    // When context is given and destroyed first, the callback is dropped.
    virtual Handle scheduleAfter(std::chrono::milliseconds delay, Callback callback,
                                 QObject *context = nullptr) = 0;
    // Runs callback every interval (at least 1 ms) until the handle is invalidated.
    virtual Handle scheduleRepeating(std::chrono::milliseconds interval, Callback callback,
                                     QObject *context = nullptr) = 0;

    // The real scheduler whose callbacks run on the main (application) thread.
    static Scheduler &main();
};
