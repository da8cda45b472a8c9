#pragma once

#include <functional>
#include <optional>

// When an animation that draws at most once a frame has to wake next. Frames fall on multiples of
// the frame interval of the monotonic clock, so every animation that wakes on the same frame wakes
// the thread once.
class FrameWake
{
public:
    // interval: seconds per frame (1 / the screen's refresh rate); at least a millisecond.
    explicit FrameWake(double interval);

    double interval() const { return m_interval; }
    // The first frame strictly after now.
    double frameAfter(double now) const;
    // The first frame at or after t (a frame a microsecond before t counts).
    double frameFrom(double t) const;
    // The first frame after now, up to until, at which differs(frame) holds; none when no frame
    // up to until differs.
    std::optional<double> firstChange(double now, double until,
                                      const std::function<bool(double)> &differs) const;

private:
    double m_interval;
};
