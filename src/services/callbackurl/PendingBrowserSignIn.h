#pragma once

#include "shared/Clock.h"

#include <QString>

#include <chrono>
#include <optional>

// The browser sign-in this application started and is waiting for. A callback URL is accepted
// only while one is pending and, when the URL carries a "state", only for the pending one.
// Main thread only.
class PendingBrowserSignIn
{
public:
    static constexpr std::chrono::minutes lifetime{15};

    explicit PendingBrowserSignIn(const Clock &clock = Clock::system());

    // The program-wide record the sign-in window and the callback handler share.
    static PendingBrowserSignIn &shared();

    // Starts a new pending sign-in and returns its fresh random state (replaces an older one).
    QString begin();
    void clear();
    bool isPending() const;
    const QString &state() const { return m_state; }

    // When true a callback without a "state" is refused; set once the sign-in page returns it.
    void setStateRequired(bool required) { m_stateRequired = required; }
    bool stateRequired() const { return m_stateRequired; }

    enum class Verdict { accepted, noPendingSignIn, missingState, wrongState };
    Verdict check(const std::optional<QString> &callbackState) const;

private:
    const Clock &m_clock;
    QString m_state;
    std::optional<std::chrono::milliseconds> m_startedAt;
    bool m_stateRequired = false;
};
