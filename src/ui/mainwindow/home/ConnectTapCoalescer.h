#pragma once

#include <chrono>
#include <optional>

// Two taps on the same connect control within the desktop's double-click interval are one tap: a
// double click on Connect must not land its second half on "Connecting…", which would cancel.
// A request that comes from no control (a location picked from a menu, a list or the panel) is
// always one of its own; so are a tap on another control and a tap after the interval (counted
// from the last request acted on). A pick counts as the first half for the control tap that
// follows it: the panel's Connect on its location row goes by the pick.
class ConnectTapCoalescer
{
public:
    // True when a request at `now` is acted on; false when it repeats the one before it. A null
    // control is no control.
    bool accept(const void *control, std::chrono::milliseconds now,
                std::chrono::milliseconds doubleClickInterval);

private:
    const void *m_lastControl = nullptr;
    std::optional<std::chrono::milliseconds> m_lastAccepted;
};
