/*
 * Shortens long texts and rations like lines to a number per second.
 */
#include "platform/logging/LineBudget.h"

#include <algorithm>
#include <utility>

namespace logweave {

QString cutForLog(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype kept = std::max<qsizetype>(0, limit);
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QStringLiteral("… [%1 more characters not logged]").arg(text.size() - kept);
}

bool LineWindow::take(std::int64_t nowMs, int perSecond)
{
    // With three per second, calls at 0, 10 and 20 ms pass and one at 30 ms is counted. A call at
    // 1000 ms is counted too, until takeCounted() has emptied the count.
    if (isOver(nowMs) && m_counted == 0) {
        m_started = true;
        m_startMs = nowMs;
        m_taken = 0;
    }
    if (m_taken < perSecond && !isOver(nowMs)) {
        ++m_taken;
        return true;
    }
    ++m_counted;
    return false;
}

std::int64_t LineWindow::remainingMs(std::int64_t nowMs) const
{
    return isOver(nowMs) ? 0 : 1000 - (nowMs - m_startMs);
}

int LineWindow::takeCounted()
{
    return std::exchange(m_counted, 0);
}

} // namespace logweave
