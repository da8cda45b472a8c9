#pragma once

#include "platform/daemonlink/DaemonClient.h"
#include "platform/daemonlink/DelegateSlots.h"
#include "platform/daemonlink/MirrorObservers.h"
#include "platform/daemonlink/StateMirror.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace daemonlink {

// The process's connections behind the static KestrovaXPC facade. The first launched connection
// (normally the tray client, agent type 0) is the primary one and posts the connection
// notifications. Launching another agent type (the command line, 1) adds a second connection
// that becomes current: from then on requests and property reads use it, and a delegate
// installed through the facade takes its slot over from the other connection, whose remaining
// delegates (e.g. remoteUI) stay where they are.
class DaemonLinkHub
{
public:
    struct Connection
    {
        int agentType = -1; // -1 until launched
        std::unique_ptr<DaemonClient> client;
        DelegateSlots slots;
        StateMirror idleMirror; // read before the connection is launched

        StateMirror &mirror() { return client ? client->mirror() : idleMirror; }
    };

    static DaemonLinkHub &shared();

    // How a connection of an agent type is configured (tests: socket, scheduler, peer check).
    using OptionsFactory = std::function<DaemonClientOptions(int agentType)>;
    void setOptionsFactory(OptionsFactory factory);
    // Stops and forgets every connection (tests).
    void reset();

    void launch(int agentType, bool isReconnect, std::function<void()> completion);

    std::shared_ptr<Connection> current();
    // An object living on the primary connection's thread, for timers that belong to the link;
    // null before a connection is launched.
    QObject *linkContext();
    std::vector<std::shared_ptr<Connection>> connections();

    // Sends over the current connection; fails at once (on the calling thread) when none is up.
    void request(const QString &method, const QJsonObject &params, ReplyHandler handler = {},
                 std::chrono::milliseconds timeout = std::chrono::milliseconds::zero());

    // Observers of every connection's mirror (also of connections launched later), besides the
    // delegates: any number, none takes a slot. One added while a connection stands is first told
    // a Snapshot of that connection, on the calling thread.
    MirrorObservers::Token addMirrorObserver(MirrorObserver observer);
    void removeMirrorObserver(MirrorObservers::Token token);
    // Tells the observers of a write the application made to a connection's mirror.
    void notifyLocalWrite(Connection &connection, const QStringList &keys);

    // Installs a delegate on the current connection and takes the slot from the others.
    template <class Delegate>
    void setDelegate(DelegateSlot<Delegate> DelegateSlots::*slot, const std::shared_ptr<Delegate> &delegate)
    {
        const auto all = connections();
        const auto active = current();
        for (const auto &connection : all) {
            if (connection == active)
                (connection->slots.*slot).set(delegate);
            else if (delegate)
                (connection->slots.*slot).clear();
        }
    }

private:
    DaemonLinkHub() = default;
    std::shared_ptr<Connection> currentLocked();

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Connection>> m_connections;
    std::shared_ptr<Connection> m_current;
    OptionsFactory m_optionsFactory;
    const std::shared_ptr<MirrorObservers> m_mirrorObservers = std::make_shared<MirrorObservers>();
};

} // namespace daemonlink
