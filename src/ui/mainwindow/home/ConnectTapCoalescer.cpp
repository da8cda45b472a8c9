/*
 * Tells a repeated tap from a new one by remembering the control and time of the last accepted
 * request.
 */
#include "ui/mainwindow/home/ConnectTapCoalescer.h"

bool ConnectTapCoalescer::accept(const void *control, std::chrono::milliseconds now,
                                 std::chrono::milliseconds doubleClickInterval, const void *pickOrigin)
{
    // A time earlier than the last one counts as outside the interval.
    const bool within =
        m_lastAccepted && now >= *m_lastAccepted && now - *m_lastAccepted < doubleClickInterval;
    // A rejected tap does not move the stored time: with a 400 ms interval, taps at 0, 300 and 600
    // give yes, no, yes.
    if (control && within && control == m_lastControl)
        return false;
    m_lastControl = control ? control : pickOrigin;
    m_lastAccepted = now;
    return true;
}
