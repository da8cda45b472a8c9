/*
 * Runs delayed tasks on single-shot Qt timers, each kept in a map by id until it fires, is
 * cancelled or the scheduler is destroyed.
 */
#include "platform/daemonlink/LinkScheduler.h"

#include <QTimer>

namespace daemonlink {

TimerScheduler::~TimerScheduler()
{
    for (auto &[id, timer] : m_timers)
        delete timer;
}

std::chrono::milliseconds TimerScheduler::now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

LinkScheduler::TaskId TimerScheduler::schedule(std::chrono::milliseconds delay, std::function<void()> task)
{
    const TaskId id = m_nextId++;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, task = std::move(task)]() {
        // The entry goes first, so a task that cancels its own id finds nothing. The timer is
        // still emitting the signal that runs this lambda, hence deleteLater.
        m_timers.erase(id);
        timer->deleteLater();
        task();
    });
    m_timers.emplace(id, timer);
    timer->start(delay);
    return id;
}

void TimerScheduler::cancel(TaskId id)
{
    const auto found = m_timers.find(id);
    if (found == m_timers.end())
        return;
    delete found->second;
    m_timers.erase(found);
}

} // namespace daemonlink
