#pragma once

#include "platform/idle/IdleTimeSource.h"

#include <vector>

// The desktop's idle time from the first of several candidate sources that answers. The
// candidates are tried in order on the first request (each asked once, asynchronously); the
// first that tells an idle time is kept for good. When none does, one warning is logged, every
// answer is none and canTell() is false.
class SessionIdleTimeSource : public IdleTimeSource,
                              public std::enable_shared_from_this<SessionIdleTimeSource>
{
public:
    // Makes a candidate; none when it cannot exist on this desktop.
    using Candidate = std::function<std::shared_ptr<IdleTimeSource>()>;

    explicit SessionIdleTimeSource(std::vector<Candidate> candidates);

    // "none" until a candidate was chosen, then its name.
    QString name() const override;
    void requestSessionIdleTime(Answer answer) override;
    bool canTell() const override { return m_state != State::none; }

    // The chosen candidate, if any.
    std::shared_ptr<IdleTimeSource> chosen() const { return m_chosen; }

private:
    enum class State { undecided, probing, chosen, none };

    void probeNext();
    void answerWaiting(std::optional<std::chrono::milliseconds> idle);

    std::vector<Candidate> m_candidates;
    std::size_t m_next = 0;
    State m_state = State::undecided;
    std::shared_ptr<IdleTimeSource> m_chosen;
    std::shared_ptr<IdleTimeSource> m_probing;
    std::vector<Answer> m_waiting;
};
