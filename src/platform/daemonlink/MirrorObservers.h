#pragma once

#include <QStringList>

#include <functional>
#include <map>
#include <mutex>

namespace daemonlink {

class StateMirror;

// What changed in one connection's mirror, told to the observers right after the mirror took it.
struct MirrorChange
{
    enum class Kind {
        Snapshot,   // the daemon's full state (first connect, every reconnect); keys empty
        State,      // a "state" frame; keys = the fields it carried
        LocalWrite, // the application wrote fields itself (the current network); keys = those
        LinkLost,   // the connection dropped; the mirror keeps its last values
    };

    Kind kind = Kind::Snapshot;
    int agentType = -1;
    const StateMirror &mirror;
    QStringList keys;
};

using MirrorObserver = std::function<void(const MirrorChange &)>;

// Any number of observers of the mirrors' changes. Notifications run one at a time, on the
// thread that changed the mirror (the link's thread, or the writer's for local writes). An
// observer must not block on another thread; it reads what it needs and posts it on.
class MirrorObservers
{
public:
    using Token = quint64;

    // replay (optional) runs right after adding, serialised with the notifications, so that an
    // observer added while the link is up can be handed the current state without a gap.
    Token add(MirrorObserver observer, const std::function<void(const MirrorObserver &)> &replay = {});
    // Once it returns, the observer is neither running (on another thread) nor called again.
    void remove(Token token);
    void notify(const MirrorChange &change) const;

private:
    mutable std::recursive_mutex m_mutex; // held while observers run
    std::map<Token, MirrorObserver> m_observers;
    Token m_next = 1;
};

} // namespace daemonlink
