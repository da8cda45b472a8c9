/*
 * Derives wall time from a fixed start plus two counters, elapsed time and a wall offset, so the
 * two clocks can drift apart.
 */
#include "support/FakeClock.h"

FakeClock::FakeClock(QDateTime start) : m_start(std::move(start)) {}

QDateTime FakeClock::now() const
{
    return m_start.addMSecs(m_wallOffset.count() + m_elapsed.count());
}

void FakeClock::advance(std::chrono::milliseconds step)
{
    // Zero and negative steps are ignored, which keeps monotonic() from running backwards.
    if (step.count() > 0)
        m_elapsed += step;
}

void FakeClock::setNow(const QDateTime &now)
{
    // Elapsed time is subtracted because now() adds it back: start 12:00, 5 s elapsed, set to
    // 13:00 gives an offset of 3595 s.
    m_wallOffset = std::chrono::milliseconds(m_start.msecsTo(now) - m_elapsed.count());
}
