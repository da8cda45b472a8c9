/*
 * Works out frame times on a grid that starts at clock zero. Times become frame indexes, counted
 * rounds these up to the stride, and multiplying by the interval gives seconds again.
 */
#include "ui/mainwindow/home/network/FrameWake.h"

#include <algorithm>
#include <cmath>

// The lower limits keep the divisions by interval and stride away from zero.
FrameWake::FrameWake(double interval, int stride)
    : m_interval(std::isfinite(interval) ? std::max(interval, 0.001) : 1.0 / 60),
      m_stride(std::max(1, stride))
{
}

double FrameWake::counted(double index) const
{
    // With a stride of 3, index 4 becomes 6 and index 6 stays.
    return std::ceil(index / m_stride) * m_stride;
}

double FrameWake::frameAfter(double now) const
{
    // A frame a microsecond away counts as now: a timer that fired on it must not wake again for it.
    const double index = std::floor((now + 1e-6) / m_interval) + 1;
    return counted(index) * m_interval;
}

double FrameWake::frameFrom(double t) const
{
    return counted(std::ceil((t - 1e-6) / m_interval)) * m_interval;
}

bool FrameWake::inFrame(double now) const
{
    const double index = std::floor((now + 1e-6) / m_interval);
    return counted(index) == index;
}

std::optional<double> FrameWake::firstChange(double now, double until,
                                             const std::function<bool(double)> &differs) const
{
    // Rounding restores the whole index after the division. Each frame is then computed from its
    // index, so no error adds up; until has to be finite for a search without a change to end.
    const double first = std::round(frameAfter(now) / m_interval);
    for (double index = first;; index += m_stride) {
        const double frame = index * m_interval;
        if (frame > until)
            return std::nullopt;
        if (differs(frame))
            return frame;
    }
}
