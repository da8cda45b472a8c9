#pragma once

#include <chrono>
#include <optional>

// Two taps on the same connect control within the desktop's double-click interval are one tap: a
// double click on Connect must not land its second half on "Connecting…", which would cancel.
// A request that comes from no control (a location picked from a menu, a list or the panel) is
// always one of its own; so are a tap on another control and a tap after the interval (counted
// from the last request acted on). A pick made by a control (the panel row's Connect on a
// location not in use goes by the pick) is the first half for that control's next tap only; a
// pick from anywhere else is no first half for any control.
class ConnectTapCoalescer
{
public:
    // True when a request at `now` is acted on; false when it repeats the one before it. A null
    // control is a pick; pickOrigin is the control that made it (null: none did).
    bool accept(const void *control, std::chrono::milliseconds now,
                std::chrono::milliseconds doubleClickInterval, const void *pickOrigin = nullptr);

private:
    // The control of the last request acted on: its own, or for a pick the one that made it.
    const void *m_lastControl = nullptr;
    std::optional<std::chrono::milliseconds> m_lastAccepted;
};
