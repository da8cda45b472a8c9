/*
 * Passes or counts lines through m_window and reports the count when a second closes, which the
 * next take(), the timer or the destructor can bring about.
 */
#include "shared/LogLineBudget.h"

LogLineBudget::LogLineBudget(int perSecond, std::function<void(int)> summary, QObject *parent)
    : QObject(parent), m_perSecond(perSecond), m_summary(std::move(summary))
{
    m_clock.start();
    m_summaryTimer.setSingleShot(true);
    connect(&m_summaryTimer, &QTimer::timeout, this, &LogLineBudget::endSecond);
}

LogLineBudget::~LogLineBudget()
{
    // Reports a count still open, so the summary function must still be callable at this point.
    endSecond();
}

bool LogLineBudget::take()
{
    const qint64 now = m_clock.elapsed();
    if (m_window.isOver(now))
        endSecond();
    if (m_window.take(now, m_perSecond))
        return true;
    // The count is written when the second is over, even when no line follows.
    if (m_window.counted() == 1)
        m_summaryTimer.start(int(m_window.remainingMs(now)));
    return false;
}

void LogLineBudget::endSecond()
{
    m_summaryTimer.stop();
    const int count = m_window.takeCounted();
    if (count > 0 && m_summary)
        m_summary(count);
}
