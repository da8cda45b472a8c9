/*
 * Holds tasks with their due times under one mutex, so the link's thread can schedule and cancel
 * while the test moves the clock. Due tasks run inside advance, on the thread that calls it.
 */
#pragma once

#include "platform/daemonlink/LinkScheduler.h"

#include <functional>
#include <map>
#include <mutex>

// A scheduler with a fake clock: tasks run only when the test advances time.
class FakeLinkScheduler : public daemonlink::LinkScheduler
{
public:
    std::chrono::milliseconds now() const override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }

    TaskId schedule(std::chrono::milliseconds delay, std::function<void()> task) override
    {
        std::lock_guard lock(m_mutex);
        const TaskId id = m_nextId++;
        m_tasks.emplace(id, Task{m_now + delay, std::move(task)});
        return id;
    }

    void cancel(TaskId id) override
    {
        std::lock_guard lock(m_mutex);
        m_tasks.erase(id);
    }

    // Moves the clock forward and runs every task that became due, earliest first.
    void advance(std::chrono::milliseconds by)
    {
        std::chrono::milliseconds target;
        {
            std::lock_guard lock(m_mutex);
            target = m_now + by;
        }
        // Searches afresh after each task, because a task may schedule or cancel others. Advancing
        // 300 ms with a task that reschedules itself every 100 ms runs it at 100, 200 and 300.
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(m_mutex);
                auto next = m_tasks.end();
                for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
                    // The strict comparison keeps the lower id when two tasks are due together.
                    if (it->second.due <= target &&
                        (next == m_tasks.end() || it->second.due < next->second.due))
                        next = it;
                }
                if (next == m_tasks.end()) {
                    m_now = target;
                    return;
                }
                // The clock stands at the due time while the task runs, so new delays count from
                // there.
                m_now = next->second.due;
                task = std::move(next->second.task);
                m_tasks.erase(next);
            }
            // Run without the lock, since schedule and cancel take the same non-recursive mutex.
            task();
        }
    }

    int taskCount() const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_tasks.size());
    }

    // Gives the largest duration when nothing is scheduled.
    std::chrono::milliseconds nextDelay() const
    {
        std::lock_guard lock(m_mutex);
        std::chrono::milliseconds best = std::chrono::milliseconds::max();
        for (const auto &[id, task] : m_tasks)
            best = std::min(best, task.due - m_now);
        return best;
    }

private:
    struct Task
    {
        std::chrono::milliseconds due;
        std::function<void()> task;
    };
    mutable std::mutex m_mutex;
    std::map<TaskId, Task> m_tasks;
    TaskId m_nextId = 1;
    std::chrono::milliseconds m_now{0};
};
