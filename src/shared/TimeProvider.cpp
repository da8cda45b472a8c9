#include "shared/TimeProvider.h"

#include <algorithm>
#include <cmath>

double TimeProvider::currentTime() const
{
    return m_clock.secondsSince1970();
}

std::shared_ptr<TimerProtocol> TimeProvider::scheduledTimer(double interval, bool repeats, TimerBlock block)
{
    const double milliseconds = std::isfinite(interval) ? std::max(0.0, interval * 1000.0) : 0.0;
    const auto delay = std::chrono::milliseconds(qint64(std::min(milliseconds, 9.0e15)));
    // The block needs the handle, which exists only once scheduling returns. The slot keeps the
    // handle alive as long as the timer itself, so dropping the caller's copy does not stop it.
    auto slot = std::make_shared<std::shared_ptr<TimerProtocol>>();
    auto callback = [slot, block = std::move(block)] {
        if (std::shared_ptr<TimerProtocol> timer = *slot)
            block(*timer);
    };
    Scheduler::Handle handle = repeats ? m_scheduler.scheduleRepeating(delay, std::move(callback))
                                       : m_scheduler.scheduleAfter(delay, std::move(callback));
    *slot = handle;
    return handle;
}
