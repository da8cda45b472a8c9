#include "shared/LogLineBudget.h"

#include <algorithm>

LogLineBudget::LogLineBudget(int perSecond, std::function<void(int)> summary, QObject *parent)
    : QObject(parent), m_perSecond(perSecond), m_summary(std::move(summary))
{
    m_summaryTimer.setSingleShot(true);
    connect(&m_summaryTimer, &QTimer::timeout, this, &LogLineBudget::endSecond);
}

LogLineBudget::~LogLineBudget()
{
    endSecond();
}

bool LogLineBudget::take()
{
    if (!m_second.isValid() || m_second.elapsed() >= 1000) {
        endSecond();
        m_second.start();
        m_taken = 0;
    }
    if (m_taken < m_perSecond) {
        ++m_taken;
        return true;
    }
    // The count is written when the second is over, even when no line follows.
    if (m_notLogged++ == 0)
        m_summaryTimer.start(int(std::max<qint64>(0, 1000 - m_second.elapsed())));
    return false;
}

void LogLineBudget::endSecond()
{
    m_summaryTimer.stop();
    if (m_notLogged == 0)
        return;
    const int count = m_notLogged;
    m_notLogged = 0;
    if (m_summary)
        m_summary(count);
}
