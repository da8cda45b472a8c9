/*
 * Backs the Clock interface with real time: UTC from Qt, steady readings from std::chrono, through
 * one shared instance.
 */
#include "shared/Clock.h"

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::chrono::milliseconds SystemClock::monotonic() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}
