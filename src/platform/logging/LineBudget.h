#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

// A LineWindow for each line (by key) seen in the last second. A line of a second that is over
// hands its count over, with the Line kept for it, when it comes again or at the next sweep
// (once a second, on any line); lines of seconds that are over are forgotten then.
template <class Line> class RepeatBudget
{
public:
    int perSecond = 0; // copies of one line passed a second; 0: every line passes

    // True when the line may be written; counts that are due go to *due first.
    bool admit(const std::string &key, const Line &line, std::int64_t nowMs,
               std::vector<std::pair<Line, int>> *due)
    {
        if (perSecond <= 0)
            return true;
        if (nowMs >= m_nextSweepMs) {
            for (auto it = m_lines.begin(); it != m_lines.end();) {
                if (!it->second.window.isOver(nowMs)) {
                    ++it;
                    continue;
                }
                if (it->second.window.counted() > 0)
                    due->emplace_back(it->second.line, it->second.window.takeCounted());
                it = m_lines.erase(it);
            }
            m_nextSweepMs = nowMs + 1000;
        }
        auto [it, added] = m_lines.try_emplace(key);
        Entry &entry = it->second;
        if (added)
            entry.line = line;
        else if (entry.window.isOver(nowMs) && entry.window.counted() > 0)
            due->emplace_back(entry.line, entry.window.takeCounted());
        return entry.window.take(nowMs, perSecond);
    }

    // Forgets every line (another clock).
    void clear()
    {
        m_lines.clear();
        m_nextSweepMs = 0;
    }

private:
    struct Entry
    {
        LineWindow window;
        Line line;
    };
    std::unordered_map<std::string, Entry> m_lines;
    std::int64_t m_nextSweepMs = 0;
};

} // namespace logweave
