/*
 * Holds one rule and one running state per action. ask() says which prompt to show and, for flow
 * 1, remembers the code shown; validate() judges the answer against that code or the administrator
 * code and keeps the failure count and lockout. The state belongs to the action, not to a caller,
 * so all callers share codes and waiting times.
 */
#include "TerminationPolicy.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace kestrovadsim {

namespace {
// Order matters: the index is the action number used for m_rules and m_states.
const char *const kActionKeys[] = {"signOut", "quit", "uninstall"};
}

TerminationPolicy::TerminationPolicy(Clock clock) : m_clock(std::move(clock)) {}

qint64 TerminationPolicy::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void TerminationPolicy::load(const QJsonObject &json)
{
    for (int action = 0; action < 3; ++action) {
        const QJsonObject o = json.value(QLatin1String(kActionKeys[action])).toObject();
        Rule r;
        // Out-of-range numbers are clamped, so a flow of 7 becomes 2; a missing key takes the
        // default passed to toInt().
        r.flow = qBound(0, o.value(QLatin1String("flow")).toInt(0), 2);
        r.confirmationCode = o.value(QLatin1String("confirmationCode")).toString();
        r.adminCode = o.value(QLatin1String("adminCode")).toString();
        r.freeAttempts = qMax(1, o.value(QLatin1String("freeAttempts")).toInt(3));
        r.lockoutSeconds = qMax(0, o.value(QLatin1String("lockoutSeconds")).toInt(30));
        setRule(action, r);
    }
}

void TerminationPolicy::setRule(int action, const Rule &rule)
{
    if (!validAction(action))
        return;
    m_rules[action] = rule;
    // A new rule also drops the shown code, the failure count and any running lockout.
    m_states[action] = State{};
}

const TerminationPolicy::Rule &TerminationPolicy::rule(int action) const
{
    return m_rules[validAction(action) ? action : 0];
}

QString TerminationPolicy::randomCode()
{
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

qint64 TerminationPolicy::secondsToWait(const State &s) const
{
    const qint64 left = s.lockedUntilMs - now();
    // Rounds up, so 1 ms left still reads as 1 second and 0 means the wait is over.
    return left <= 0 ? 0 : (left + 999) / 1000;
}

TerminationPolicy::Answer TerminationPolicy::ask(int action)
{
    if (!validAction(action))
        return {};
    const Rule &r = m_rules[action];
    State &s = m_states[action];
    switch (r.flow) {
    case 1:
        // Replaces the code of an earlier prompt, which validate() then no longer accepts unless
        // the rule has a fixed code.
        s.shownCode = r.confirmationCode.isEmpty() ? randomCode() : r.confirmationCode;
        return {1, s.shownCode};
    case 2:
        return {2, QString::number(secondsToWait(s))};
    default:
        return {0, std::nullopt};
    }
}

int TerminationPolicy::validate(int action, int flow, const std::optional<QString> &code)
{
    if (!validAction(action))
        return 4;
    const Rule &r = m_rules[action];
    State &s = m_states[action];
    if (flow != r.flow)
        return 4; // the prompt no longer matches the policy: close it
    switch (r.flow) {
    case 0:
        return 0;
    case 1: {
        const bool ok = code && !s.shownCode.isEmpty() && constantTimeEquals(*code, s.shownCode);
        if (ok) {
            s.shownCode.clear(); // one use
            return 0;
        }
        // The shown code stays valid after a wrong entry, until it is matched or replaced.
        return 1;
    }
    default: {
        // During a lockout even the right code is refused, and the attempt is not counted.
        if (secondsToWait(s) > 0)
            return 3;
        if (code && !r.adminCode.isEmpty() && constantTimeEquals(*code, r.adminCode)) {
            s.failures = 0;
            return 0;
        }
        // With 3 free attempts, wrong codes one and two return 2; the third starts the wait and
        // returns 1, so that asking again shows the seconds left. With lockoutSeconds 0 no wait
        // ever starts.
        if (++s.failures >= r.freeAttempts && r.lockoutSeconds > 0) {
            s.failures = 0;
            s.lockedUntilMs = now() + qint64(r.lockoutSeconds) * 1000;
            return 1;
        }
        return 2;
    }
    }
}

bool TerminationPolicy::constantTimeEquals(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // Walk the expected length whatever the input, so timing shows neither the length nor the position.
    unsigned diff = unsigned(x.size() ^ y.size());
    for (qsizetype i = 0; i < y.size(); ++i) {
        const unsigned char cx = i < x.size() ? uchar(x[i]) : 0;
        diff |= unsigned(cx ^ uchar(y[i]));
    }
    return diff == 0;
}

} // namespace kestrovadsim
