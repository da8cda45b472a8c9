#include "ui/mainwindow/home/network/FrameWake.h"

#include <algorithm>
#include <cmath>

FrameWake::FrameWake(double interval)
    : m_interval(std::isfinite(interval) ? std::max(interval, 0.001) : 1.0 / 60)
{
}

double FrameWake::frameAfter(double now) const
{
    // A frame a microsecond away counts as now: a timer that fired on it must not wake again for it.
    const double index = std::floor((now + 1e-6) / m_interval) + 1;
    return index * m_interval;
}

double FrameWake::frameFrom(double t) const
{
    return std::ceil((t - 1e-6) / m_interval) * m_interval;
}

std::optional<double> FrameWake::firstChange(double now, double until,
                                             const std::function<bool(double)> &differs) const
{
    const double first = std::round(frameAfter(now) / m_interval);
    for (double index = first;; ++index) {
        const double frame = index * m_interval;
        if (frame > until)
            return std::nullopt;
        if (differs(frame))
            return frame;
    }
}
