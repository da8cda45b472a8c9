/*
 * Runs timers on a fake clock, on the caller's thread and only inside advance(). Each scheduled
 * callback becomes an Entry whose state object is also the handle given to the caller, so
 * invalidating the handle is seen here at the next look. advance() repeatedly drops dead entries,
 * picks the earliest one, moves the clock to its due time and runs it, until nothing is due by the
 * target time.
 */
#include "support/FakeScheduler.h"

#include <QPointer>

#include <algorithm>

namespace {
class FakeTimerState : public ScheduledTimer
{
public:
    void invalidate() override { m_valid = false; }
    bool isValid() const override { return m_valid; }

private:
    bool m_valid = true;
};
} // namespace

struct FakeScheduler::Entry
{
    std::shared_ptr<FakeTimerState> state;
    // Measured on the monotonic clock, so FakeClock::setNow() does not shift timers.
    std::chrono::milliseconds due{0};
    std::chrono::milliseconds interval{0}; // 0 for one-shot timers
    quint64 sequence = 0;
    Callback callback;
    bool hasContext = false;
    QPointer<QObject> context;
};

// m_ownClock is declared before m_clock and so is built first; the fallback pointer relies on that
// order. A clock passed in is not owned and must outlive the scheduler.
FakeScheduler::FakeScheduler(FakeClock *clock)
    : m_ownClock(clock ? nullptr : std::make_unique<FakeClock>()), m_clock(clock ? clock : m_ownClock.get())
{
}

FakeScheduler::~FakeScheduler() = default;

Scheduler::Handle FakeScheduler::scheduleAfter(std::chrono::milliseconds delay, Callback callback,
                                               QObject *context)
{
    return add(std::max(delay, std::chrono::milliseconds(0)), std::chrono::milliseconds(0),
               std::move(callback), context);
}

Scheduler::Handle FakeScheduler::scheduleRepeating(std::chrono::milliseconds interval, Callback callback,
                                                   QObject *context)
{
    // An interval of 0 marks a one-shot entry, so a repeating timer gets at least 1 ms. That also
    // makes its due time grow on every run, which lets advance() reach its target.
    const auto step = std::max(interval, std::chrono::milliseconds(1));
    return add(step, step, std::move(callback), context);
}

Scheduler::Handle FakeScheduler::add(std::chrono::milliseconds delay, std::chrono::milliseconds interval,
                                     Callback callback, QObject *context)
{
    auto entry = std::make_shared<Entry>();
    entry->state = std::make_shared<FakeTimerState>();
    entry->due = m_clock->monotonic() + delay;
    entry->interval = interval;
    entry->sequence = m_sequence++;
    entry->callback = std::move(callback);
    // A QPointer is null both when no context was given and when the context has been destroyed;
    // this flag tells the two apart, and only the second cancels the timer.
    entry->hasContext = context != nullptr;
    entry->context = context;
    m_entries.append(entry);
    return entry->state;
}

void FakeScheduler::prune()
{
    m_entries.removeIf([](const std::shared_ptr<Entry> &entry) {
        return !entry->state->isValid() || (entry->hasContext && !entry->context);
    });
}

void FakeScheduler::advance(std::chrono::milliseconds step)
{
    // Fixed before any callback runs, so timers added by callbacks fire in this call only if they
    // fall due by the original target.
    const auto target = m_clock->monotonic() + std::max(step, std::chrono::milliseconds(0));
    for (;;) {
        prune();
        auto next = std::min_element(m_entries.cbegin(), m_entries.cend(), [](const auto &a, const auto &b) {
            return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
        });
        // A timer due exactly at the target still runs, which is what makes runDue() work with a
        // step of 0.
        if (next == m_entries.cend() || (*next)->due > target)
            break;
        // Holds the entry while its callback runs, since the callback may call advance() again and
        // prune the list.
        std::shared_ptr<Entry> entry = *next;
        m_clock->advance(entry->due - m_clock->monotonic());
        // Rearmed before the callback, with a new sequence number that puts it behind timers
        // already waiting for the same moment. With a 100 ms interval, advance(250) runs it at 100
        // and 200, leaves it due at 300 and ends the clock at 250.
        if (entry->interval.count() > 0) {
            entry->due += entry->interval;
            entry->sequence = m_sequence++;
        } else {
            // Invalidated before the callback, so the callback already sees its own handle as
            // spent and pendingCount() leaves it out.
            entry->state->invalidate();
        }
        Callback callback = entry->callback; // the callback may invalidate or reschedule
        callback();
    }
    m_clock->advance(target - m_clock->monotonic());
}

int FakeScheduler::pendingCount() const
{
    // Filters for itself because cancelled entries stay in the list until advance() prunes them.
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(), [](const auto &entry) {
        return entry->state->isValid() && !(entry->hasContext && !entry->context);
    }));
}

std::chrono::milliseconds FakeScheduler::nextDueIn() const
{
    std::chrono::milliseconds best(-1);
    for (const auto &entry : m_entries) {
        if (!entry->state->isValid() || (entry->hasContext && !entry->context))
            continue;
        const auto in = entry->due - m_clock->monotonic();
        if (best.count() < 0 || in < best)
            best = in;
    }
    return best;
}
