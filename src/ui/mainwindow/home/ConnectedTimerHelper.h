#pragma once

#include "shared/Scheduler.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class Clock;

// "HH:MM:SS" for a number of seconds: total hours (25 hours read 25:00:00), two digits at
// least each; a negative time (a start later than the local clock) reads 00:00:00.
QString connectedTimeString(double seconds);

// One connected-time ticker: it recomputes the time since the daemon's start of the connection
// each time the whole second of it changes (a few ms after, so the text has changed) and hands it
// to onConnectionTimeUpdated on the main thread: one timer a second. Without a start date it runs,
// once a second, and reports nothing. Main thread.
class ConnectedTimerHelper
{
public:
    static constexpr std::chrono::milliseconds timerUpdateInterval{1000};

    ConnectedTimerHelper(std::optional<QDateTime> startDateTime, Scheduler &scheduler, const Clock &clock);
    ~ConnectedTimerHelper();
    ConnectedTimerHelper(const ConnectedTimerHelper &) = delete;
    ConnectedTimerHelper &operator=(const ConnectedTimerHelper &) = delete;

    std::function<void(double elapsedSeconds)> onConnectionTimeUpdated;

    // Stops a running timer, then starts a new repeating one.
    void startTimer();
    void stopTimer();
    bool isRunning() const;
    std::optional<QDateTime> startDateTime() const { return m_startDateTime; }

    // The time now, handed over on the scheduler's next turn (the timer's own ticks hand it over
    // at once).
    void updateTime();

private:
    void scheduleNext();
    // Seconds since the start; none without a start date.
    std::optional<double> elapsed() const;

    const std::optional<QDateTime> m_startDateTime;
    Scheduler &m_scheduler;
    const Clock &m_clock;
    Scheduler::Handle m_timer;
    // Grows on every stop: a tick of an earlier run schedules no next one.
    quint64 m_run = 0;
    // Queued steps hold this weakly: a tick queued before a reset finds nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
