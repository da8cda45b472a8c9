/*
 * Keeps observers under rising tokens and calls them in that order with the mutex held, which
 * makes remove() wait for a notification running on another thread.
 */
#include "platform/daemonlink/MirrorObservers.h"

namespace daemonlink {

MirrorObservers::Token MirrorObservers::add(MirrorObserver observer,
                                            const std::function<void(const MirrorObserver &)> &replay)
{
    std::lock_guard lock(m_mutex);
    const Token token = m_next++;
    // Map elements stay in place, so this reference holds even if replay adds observers through
    // the recursive mutex.
    const MirrorObserver &added = m_observers.emplace(token, std::move(observer)).first->second;
    if (replay && added)
        replay(added);
    return token;
}

void MirrorObservers::remove(Token token)
{
    std::lock_guard lock(m_mutex);
    m_observers.erase(token);
}

void MirrorObservers::notify(const MirrorChange &change) const
{
    std::lock_guard lock(m_mutex);
    // A copy, so that an observer may add or remove observers on this thread.
    const auto observers = m_observers;
    for (const auto &[token, observer] : observers) {
        if (observer)
            observer(change);
    }
}

} // namespace daemonlink
