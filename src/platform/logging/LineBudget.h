#pragma once

#include <QString>

#include <cstdint>

namespace logweave {

// Longest daemon or server text a log line copies whole (the command line's printed texts too).
inline constexpr qsizetype kLoggedTextLimit = 4096;
// Longest message one line keeps: room for a whole text of kLoggedTextLimit and the words around.
inline constexpr qsizetype kLoggedMessageLimit = 2 * kLoggedTextLimit;

// The text itself when it has at most `limit` characters; else its first `limit` characters
// (never half a surrogate pair) and "… [N more characters not logged]".
QString cutForLog(const QString &text, qsizetype limit = kLoggedTextLimit);

// One second's budget of like lines: the first perSecond lines of a second pass, the rest are
// only counted, and the count is taken once that second is over. Times in milliseconds of any
// steady clock; not thread-safe.
class LineWindow
{
public:
    // True when the line may be written. A line after the second is over starts a new one,
    // unless lines counted in the old one are still to be taken.
    bool take(std::int64_t nowMs, int perSecond);
    bool isOver(std::int64_t nowMs) const { return !m_started || nowMs - m_startMs >= 1000; }
    std::int64_t remainingMs(std::int64_t nowMs) const;
    int counted() const { return m_counted; }
    // The lines counted so far; forgets them.
    int takeCounted();

private:
    bool m_started = false;
    std::int64_t m_startMs = 0;
    int m_taken = 0;
    int m_counted = 0;
};

} // namespace logweave
