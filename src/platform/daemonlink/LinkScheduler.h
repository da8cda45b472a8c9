#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <map>

class QTimer;

namespace daemonlink {

// Delayed tasks of the link (request time limits, reconnect back-off). Injected so that tests
// advance a fake clock instead of waiting. The link calls schedule() and cancel() on its own
// thread; a task may be run on any thread (the link hops back to its thread itself).
class LinkScheduler
{
public:
    using TaskId = quint64;

    virtual ~LinkScheduler() = default;
    // Monotonic time of this scheduler's clock.
    virtual std::chrono::milliseconds now() const = 0;
    virtual TaskId schedule(std::chrono::milliseconds delay, std::function<void()> task) = 0;
    // Unknown or already run tasks are ignored.
    virtual void cancel(TaskId id) = 0;
};

// Real timers of the calling thread's event loop.
class TimerScheduler : public LinkScheduler
{
public:
    TimerScheduler() = default;
    ~TimerScheduler() override;
    TimerScheduler(const TimerScheduler &) = delete;
    TimerScheduler &operator=(const TimerScheduler &) = delete;

    std::chrono::milliseconds now() const override;
    TaskId schedule(std::chrono::milliseconds delay, std::function<void()> task) override;
    void cancel(TaskId id) override;

private:
    std::map<TaskId, QTimer *> m_timers;
    TaskId m_nextId = 1;
};

} // namespace daemonlink
