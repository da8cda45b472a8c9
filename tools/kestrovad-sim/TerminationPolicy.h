#pragma once

#include <QJsonObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace kestrovadsim {

// Which prompt guards sign-out (0), quit (1) and uninstall (2), and the verdict on what the user typed.
// Flows: 0 plain confirmation, 1 confirmation code, 2 administrator code.
// Results: 0 accepted, 1 refused (ask again), 2 refused (error only), 3 throttled, 4 dismiss.
class TerminationPolicy
{
public:
    using Clock = std::function<qint64()>; // milliseconds

    struct Rule
    {
        int flow = 0;
        QString confirmationCode; // flow 1; empty: a fresh random code for every prompt
        QString adminCode;        // flow 2
        int freeAttempts = 3;     // wrong administrator codes before a waiting time
        int lockoutSeconds = 30;
    };

    struct Answer
    {
        int flow = 0;
        std::optional<QString> text; // the code to show (flow 1) or the seconds to wait (flow 2)
    };

    explicit TerminationPolicy(Clock clock = {});

    static bool validAction(int action) { return action >= 0 && action <= 2; }
    // Reads {"signOut":{...},"quit":{...},"uninstall":{...}}; an absent action keeps flow 0.
    void load(const QJsonObject &json);
    void setRule(int action, const Rule &rule);
    const Rule &rule(int action) const;

    Answer ask(int action);
    int validate(int action, int flow, const std::optional<QString> &code);

    // Equal length and content, in time that does not depend on where they differ.
    static bool constantTimeEquals(const QString &a, const QString &b);

private:
    struct State
    {
        QString shownCode;
        int failures = 0;
        qint64 lockedUntilMs = 0;
    };
    qint64 now() const;
    qint64 secondsToWait(const State &s) const;
    static QString randomCode();

    Clock m_clock;
    std::array<Rule, 3> m_rules;
    std::array<State, 3> m_states;
};

} // namespace kestrovadsim
