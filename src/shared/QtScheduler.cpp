/*
 * Runs callbacks from QTimers that live on the target object's thread, while scheduling may happen
 * on another. schedule() makes a shared QtTimerState, starts it directly or through a queued call,
 * and returns it as the caller's handle. The timer's slot also holds the state, so dropping the
 * handle does not cancel the callback; invalidate() does. The atomic m_valid decides whether a
 * callback may still run, and the QTimer itself is touched on its own thread.
 */
#include "shared/QtScheduler.h"

#include "platform/logging/Logger.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <climits>

namespace {

// Keeps a delay within what QTimer's int interval holds: -5 becomes the minimum, and 5000000000
// becomes INT_MAX, about 24.8 days.
int clampedMilliseconds(std::chrono::milliseconds delay, int minimum)
{
    if (delay.count() < minimum)
        return minimum;
    if (delay.count() > INT_MAX)
        return INT_MAX;
    return int(delay.count());
}

// Shared between the handle given to the caller and the QTimer's slot.
class QtTimerState : public ScheduledTimer, public std::enable_shared_from_this<QtTimerState>
{
public:
    explicit QtTimerState(QObject *target) : m_target(target) {}

    void invalidate() override
    {
        // Only the first call goes on to stop the timer. The flag falls at once, so a timeout that
        // comes before a queued stop returns without calling back.
        if (!m_valid.exchange(false))
            return;
        QObject *target = m_target;
        if (!target)
            return;
        if (QThread::currentThread() == target->thread()) {
            stopTimer();
        } else {
            // A QTimer must be stopped on its own thread; the captured pointer keeps the state
            // alive until then.
            QMetaObject::invokeMethod(
                target, [self = shared_from_this()] { self->stopTimer(); }, Qt::QueuedConnection);
        }
    }

    bool isValid() const override { return m_valid.load(); }

    // Target thread only.
    void start(int milliseconds, bool repeats, Scheduler::Callback callback, QObject *context)
    {
        // The handle may have been invalidated while this start was still queued.
        if (!m_valid.load())
            return;
        auto *timer = new QTimer(m_target.data());
        timer->setSingleShot(!repeats);
        timer->setTimerType(Qt::PreciseTimer);
        m_timer = timer;
        // A null guard alone could mean that no context was given or that it is gone; this flag
        // tells the two apart.
        const bool hasContext = context != nullptr;
        QPointer<QObject> guard(context);
        QObject::connect(
            timer, &QTimer::timeout, timer,
            [self = shared_from_this(), repeats, hasContext, guard, callback = std::move(callback)] {
                if (!self->m_valid.load())
                    return;
                if (hasContext && !guard) {
                    self->invalidate();
                    return;
                }
                if (!repeats) {
                    // A one-shot is spent before its callback runs, so the callback sees an
                    // invalid handle and a later invalidate() does nothing.
                    self->m_valid.store(false);
                    self->stopTimer();
                }
                callback();
            });
        if (context) {
            // Ends the timer when the context goes, without waiting for the next timeout. The weak
            // pointer keeps this connection from owning the state.
            QObject::connect(context, &QObject::destroyed, timer, [weak = weak_from_this()] {
                if (auto self = weak.lock())
                    self->invalidate();
            });
        }
        timer->start(milliseconds);
    }

private:
    void stopTimer()
    {
        if (QTimer *timer = m_timer) {
            // Cleared first so that a second call finds nothing to stop. The timer is deleted
            // later because this can run inside its own timeout slot, whose captures must outlive
            // the call.
            m_timer.clear();
            timer->stop();
            timer->deleteLater();
        }
    }

    std::atomic<bool> m_valid{true};
    QPointer<QObject> m_target;
    QPointer<QTimer> m_timer;
};

} // namespace

QtScheduler::QtScheduler(QObject *threadTarget) : m_threadTarget(threadTarget) {}

QtScheduler::~QtScheduler() = default;

QObject *QtScheduler::target() const
{
    if (m_threadTarget)
        return m_threadTarget.data();
    return QCoreApplication::instance();
}

Scheduler::Handle QtScheduler::scheduleAfter(std::chrono::milliseconds delay, Callback callback,
                                             QObject *context)
{
    return schedule(delay, false, std::move(callback), context);
}

Scheduler::Handle QtScheduler::scheduleRepeating(std::chrono::milliseconds interval, Callback callback,
                                                 QObject *context)
{
    return schedule(interval, true, std::move(callback), context);
}

Scheduler::Handle QtScheduler::schedule(std::chrono::milliseconds delay, bool repeats, Callback callback,
                                        QObject *context)
{
    QObject *threadTarget = target();
    auto state = std::make_shared<QtTimerState>(threadTarget);
    // The caller still gets a handle, never null, but one that is already invalid.
    if (!threadTarget || !callback) {
        logweave::uiLogger().warning(QStringLiteral("Scheduler: no event loop target, callback dropped"));
        state->invalidate();
        return state;
    }
    // A repeating timer gets at least 1 ms, since at 0 it would fire on every pass of the event
    // loop.
    const int milliseconds = clampedMilliseconds(delay, repeats ? 1 : 0);
    if (QThread::currentThread() == threadTarget->thread()) {
        state->start(milliseconds, repeats, std::move(callback), context);
    } else {
        // The context may be destroyed before the queued call runs, so it is followed by a guard.
        // The delay counts from when the target thread handles the call.
        QPointer<QObject> guard(context);
        const bool hasContext = context != nullptr;
        QMetaObject::invokeMethod(
            threadTarget,
            [state, milliseconds, repeats, guard, hasContext, callback = std::move(callback)]() mutable {
                if (hasContext && !guard) {
                    state->invalidate();
                    return;
                }
                state->start(milliseconds, repeats, std::move(callback), guard.data());
            },
            Qt::QueuedConnection);
    }
    return state;
}

Scheduler &Scheduler::main()
{
    // Created on first use; the language makes this initialization happen once even when threads
    // race to it.
    static QtScheduler scheduler;
    return scheduler;
}
