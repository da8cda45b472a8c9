#include "ui/mainwindow/home/ConnectTapCoalescer.h"

bool ConnectTapCoalescer::accept(std::chrono::milliseconds now, std::chrono::milliseconds doubleClickInterval)
{
    if (m_lastAccepted && now >= *m_lastAccepted && now - *m_lastAccepted < doubleClickInterval)
        return false;
    m_lastAccepted = now;
    return true;
}
