/*
 * Settles on one idle-time source by asking the candidates in turn. The first request starts the
 * probing and requests made meanwhile wait in m_waiting; probeNext moves on after each failure
 * until a candidate tells a time or the list ends. From then on requests go straight to the chosen
 * source, or get an empty answer when there is none.
 */
#include "platform/idle/SessionIdleTimeSource.h"

#include "platform/logging/Logger.h"

SessionIdleTimeSource::SessionIdleTimeSource(std::vector<Candidate> candidates)
    : m_candidates(std::move(candidates))
{
}

QString SessionIdleTimeSource::name() const
{
    return m_chosen ? m_chosen->name() : QStringLiteral("none");
}

void SessionIdleTimeSource::requestSessionIdleTime(Answer answer)
{
    switch (m_state) {
    case State::chosen:
        m_chosen->requestSessionIdleTime(std::move(answer));
        return;
    case State::none:
        if (answer)
            answer(std::nullopt);
        return;
    case State::probing:
        m_waiting.push_back(std::move(answer));
        return;
    case State::undecided:
        m_waiting.push_back(std::move(answer));
        m_state = State::probing;
        probeNext();
        return;
    }
}

void SessionIdleTimeSource::probeNext()
{
    while (m_next < m_candidates.size()) {
        // The index moves before the request, so a nested probeNext from a synchronous answer goes
        // on with the next candidate.
        const Candidate &make = m_candidates[m_next++];
        std::shared_ptr<IdleTimeSource> candidate = make ? make() : nullptr;
        if (!candidate)
            continue;
        // Set before asking, since the candidate may answer before the call returns and the
        // handler compares against this pointer.
        m_probing = candidate;
        std::weak_ptr<SessionIdleTimeSource> weak = weak_from_this();
        candidate->requestSessionIdleTime([weak, candidate](std::optional<std::chrono::milliseconds> idle) {
            const auto self = weak.lock();
            if (!self || self->m_probing != candidate)
                return;
            self->m_probing.reset();
            if (!idle) {
                self->probeNext();
                return;
            }
            // The choice is stored before the waiting answers run, so one that asks again goes to
            // the chosen source.
            self->m_chosen = candidate;
            self->m_state = State::chosen;
            logweave::uiLogger().info(QStringLiteral("IdleTime: using ") + candidate->name(),
                                      {logweave::Tag::System});
            self->answerWaiting(idle);
        });
        return;
    }
    m_state = State::none;
    logweave::uiLogger().warning(
        QStringLiteral("IdleTime: no session idle time on this desktop; idle detection "
                       "is off"),
        {logweave::Tag::System});
    answerWaiting(std::nullopt);
}

void SessionIdleTimeSource::answerWaiting(std::optional<std::chrono::milliseconds> idle)
{
    std::vector<Answer> waiting;
    waiting.swap(m_waiting);
    for (Answer &answer : waiting) {
        if (answer)
            answer(idle);
    }
}
