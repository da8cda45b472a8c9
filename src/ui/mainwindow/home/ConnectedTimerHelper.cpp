/*
 * Turns elapsed connection time into text and runs the ticks that report it. startTimer arms a
 * one-shot callback which reports the time and then arms the next one, so the repetition lives in
 * scheduleNext and not in the scheduler. A weak pointer to m_alive and the run number m_run decide
 * whether the chain goes on after the receiver has had its turn.
 */
#include "ui/mainwindow/home/ConnectedTimerHelper.h"

#include "shared/Clock.h"

#include <cmath>

QString connectedTimeString(double seconds)
{
    // NaN and the infinities must be gone before the cast to qint64, which is undefined for them.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const qint64 total = qint64(std::floor(seconds));
    // 3725.9 seconds floor to 3725: 1 hour, 62 % 60 = 2 minutes, 5 seconds, so 01:02:05.
    const qint64 hours = total / 3600;
    const qint64 minutes = (total / 60) % 60;
    const qint64 secs = total % 60;
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(secs);
}

ConnectedTimerHelper::ConnectedTimerHelper(std::optional<QDateTime> startDateTime, Scheduler &scheduler,
                                           const Clock &clock)
    : m_startDateTime(std::move(startDateTime)), m_scheduler(scheduler), m_clock(clock)
{
}

ConnectedTimerHelper::~ConnectedTimerHelper()
{
    onConnectionTimeUpdated = nullptr;
    stopTimer();
}

void ConnectedTimerHelper::startTimer()
{
    stopTimer();
    scheduleNext();
}

void ConnectedTimerHelper::scheduleNext()
{
    // The text changes on the second of the elapsed time: wake then, not more often.
    constexpr qint64 second = timerUpdateInterval.count();
    constexpr qint64 late = 5;
    qint64 delay = second;
    if (m_startDateTime && m_startDateTime->isValid()) {
        const qint64 elapsed = m_startDateTime->msecsTo(m_clock.now());
        // The second modulo keeps this in 0..999 for a start in the future too. With 12340 ms
        // elapsed it is 340 and the delay 665; with -300 it is 700 and the delay 305.
        const qint64 into = ((elapsed % second) + second) % second;
        delay = second - into + late;
    }
    std::weak_ptr<bool> alive = m_alive;
    const quint64 run = m_run;
    m_timer = m_scheduler.scheduleAfter(std::chrono::milliseconds(delay), [this, alive, run] {
        if (!alive.lock())
            return;
        // The timer already runs on a turn of the main thread: the time goes out now, not through
        // a second timer.
        if (const std::optional<double> seconds = elapsed(); seconds && onConnectionTimeUpdated)
            onConnectionTimeUpdated(*seconds);
        // Unless the receiver stopped, restarted or deleted the ticker.
        if (alive.lock() && m_run == run)
            scheduleNext();
    });
}

std::optional<double> ConnectedTimerHelper::elapsed() const
{
    if (!m_startDateTime || !m_startDateTime->isValid())
        return std::nullopt;
    return double(m_startDateTime->msecsTo(m_clock.now())) / 1000.0;
}

void ConnectedTimerHelper::stopTimer()
{
    // Counted up even with no timer held, so a receiver that stops the ticker during its callback
    // is not followed by a new tick.
    ++m_run;
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

bool ConnectedTimerHelper::isRunning() const
{
    return m_timer && m_timer->isValid();
}

void ConnectedTimerHelper::updateTime()
{
    const std::optional<double> seconds = elapsed();
    if (!seconds)
        return;
    std::weak_ptr<bool> alive = m_alive;
    // The seconds are taken at the call, not when the queued step runs.
    m_scheduler.scheduleAfter(std::chrono::milliseconds(0), [this, alive, seconds = *seconds] {
        if (alive.lock() && onConnectionTimeUpdated)
            onConnectionTimeUpdated(seconds);
    });
}
