#pragma once

#include "shared/Scheduler.h"
#include "support/FakeClock.h"

#include <QList>

#include <memory>

// Scheduler driven by a test: advance() moves the clock and runs every callback that falls due,
// in time order (ties in the order they were scheduled), each with the clock set to its due time.
class FakeScheduler : public Scheduler
{
public:
    // Uses the given clock, or one of its own.
    explicit FakeScheduler(FakeClock *clock = nullptr);
    ~FakeScheduler() override;

    Handle scheduleAfter(std::chrono::milliseconds delay, Callback callback,
                         QObject *context = nullptr) override;
    Handle scheduleRepeating(std::chrono::milliseconds interval, Callback callback,
                             QObject *context = nullptr) override;

    FakeClock &clock() { return *m_clock; }

    // Moves time forward by step, running due callbacks (also those they schedule within the step).
    void advance(std::chrono::milliseconds step);
    // Runs what is due now without moving time.
    void runDue() { advance(std::chrono::milliseconds(0)); }

    // Timers still pending (not fired, not invalidated).
    int pendingCount() const;
    // Time until the next pending timer, or -1 ms when none.
    std::chrono::milliseconds nextDueIn() const;

private:
    struct Entry;
    Handle add(std::chrono::milliseconds delay, std::chrono::milliseconds interval, Callback callback,
               QObject *context);
    void prune();

    std::unique_ptr<FakeClock> m_ownClock;
    FakeClock *m_clock;
    QList<std::shared_ptr<Entry>> m_entries;
    quint64 m_sequence = 0;
};
