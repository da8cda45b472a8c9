#pragma once

#include <functional>
#include <optional>

// When an animation that draws at most once a frame has to wake next. Frames fall on multiples of
// the frame interval of the monotonic clock, so every animation that wakes on the same frame wakes
// the thread once. With a stride of n only every n-th of those frames counts (the same instants).
class FrameWake
{
public:
    // interval: seconds per frame (1 / the screen's refresh rate); at least a millisecond.
    explicit FrameWake(double interval, int stride = 1);

    // Seconds from one counted frame to the next.
    double interval() const { return m_interval * m_stride; }
    // Seconds per frame of the screen.
    double screenInterval() const { return m_interval; }
    // The first frame strictly after now.
    double frameAfter(double now) const;
    // The first frame at or after t (a frame a microsecond before t counts).
    double frameFrom(double t) const;
    // Whether now falls in a counted frame: at it, or before the screen's next frame.
    bool inFrame(double now) const;
    // The first frame after now, up to until, at which differs(frame) holds; none when no frame
    // up to until differs.
    std::optional<double> firstChange(double now, double until,
                                      const std::function<bool(double)> &differs) const;

private:
    // The first counted frame's index at or after the screen frame's index.
    double counted(double index) const;

    double m_interval;
    int m_stride;
};
