#pragma once

#include <chrono>
#include <optional>

// Two taps on a connect control within the desktop's double-click interval are one tap: a
// double click on Connect must not land its second half on "Connecting…", which would cancel.
// A tap after the interval (counted from the last tap that was acted on) is a tap of its own.
class ConnectTapCoalescer
{
public:
    // True when a tap at `now` is acted on; false when it repeats the tap before it.
    bool accept(std::chrono::milliseconds now, std::chrono::milliseconds doubleClickInterval);

private:
    std::optional<std::chrono::milliseconds> m_lastAccepted;
};
