/*
 * Delivers a text only after a quiet interval, by cancelling and rearming one timer on each set.
 */
#include "ui/mainwindow/home/DebouncedText.h"

DebouncedText::DebouncedText(Scheduler &scheduler, std::chrono::milliseconds interval,
                             std::function<void(const QString &)> deliver)
    : m_scheduler(scheduler), m_interval(interval), m_deliver(std::move(deliver))
{
}

DebouncedText::~DebouncedText()
{
    if (m_pending)
        m_pending->invalidate();
}

void DebouncedText::set(const QString &text)
{
    m_value = text;
    if (m_pending)
        m_pending->invalidate();
    m_pending = m_scheduler.scheduleAfter(m_interval, [this] {
        // Cleared before delivery: if the receiver calls set again, the handle of that new timer
        // must not be wiped afterwards.
        m_pending.reset();
        if (m_deliver)
            m_deliver(m_value);
    });
}
