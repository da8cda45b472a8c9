/*
 * Keeps the rules in the order they were added and hands out the first that fits.
 */
#include "ReplyControl.h"

namespace kestrovadsim {

void ReplyControl::add(const Rule &rule)
{
    m_rules.append(rule);
}

std::optional<ReplyControl::Rule> ReplyControl::take(Kind kind, const QString &method)
{
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        Rule &r = m_rules[i];
        if (r.kind != kind || (r.method != method && r.method != QLatin1String("*")))
            continue;
        const Rule found = r;
        // A count of 2 serves two replies and the rule is then removed; a count of 0 is not
        // touched. `found` is a copy because removeAt() invalidates `r`.
        if (r.remaining > 0 && --r.remaining == 0)
            m_rules.removeAt(i);
        return found;
    }
    return std::nullopt;
}

} // namespace kestrovadsim
