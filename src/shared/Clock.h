#pragma once

#include <QDateTime>

#include <chrono>

// Wall-clock and monotonic time, injected into every timed service.
class Clock
{
public:
    virtual ~Clock() = default;

    // Current wall-clock time (UTC).
    virtual QDateTime now() const = 0;
    // Steady reading that never jumps backwards; only differences are meaningful.
    virtual std::chrono::milliseconds monotonic() const = 0;

    // Seconds since 1970, with fractions.
    double secondsSince1970() const { return double(now().toMSecsSinceEpoch()) / 1000.0; }

    // The process-wide real clock.
    static Clock &system();
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    std::chrono::milliseconds monotonic() const override;
};
