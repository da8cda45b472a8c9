/*
 * Keeps the process's daemon connections in one list behind a mutex and marks one of them as
 * current for requests, while the first in the list stays the primary. A connection can exist
 * before it has a client, so delegates can be installed early, and a later launch fills in that
 * same object. The mutex is not recursive, so code that already holds it uses currentLocked(), and
 * clients are started and stopped only after it is released.
 */
#include "platform/daemonlink/DaemonLinkHub.h"

#include "platform/logging/Logger.h"

#include <QCoreApplication>

namespace daemonlink {

DaemonLinkHub &DaemonLinkHub::shared()
{
    static DaemonLinkHub hub;
    // The connections end with the application object, while their threads still take events;
    // ended later, from the process's exit handlers, their timers could not be stopped.
    static const bool cleanupRegistered = [] {
        qAddPostRoutine([] { DaemonLinkHub::shared().reset(); });
        return true;
    }();
    Q_UNUSED(cleanupRegistered);
    return hub;
}

// Affects only clients created afterwards, since launch() consults the factory just when a
// connection has no client yet.
void DaemonLinkHub::setOptionsFactory(OptionsFactory factory)
{
    std::lock_guard lock(m_mutex);
    m_optionsFactory = std::move(factory);
}

// The clients are stopped outside the lock because stopping fails their pending requests, and a
// completion may come back into the hub, which would then wait for the same mutex.
void DaemonLinkHub::reset()
{
    std::vector<std::shared_ptr<Connection>> old;
    {
        std::lock_guard lock(m_mutex);
        old.swap(m_connections);
        m_current.reset();
    }
    for (const auto &connection : old) {
        if (connection->client)
            connection->client->stop();
    }
}

// The caller must hold m_mutex. The result is never null, but its client is null until launch()
// has run.
std::shared_ptr<DaemonLinkHub::Connection> DaemonLinkHub::currentLocked()
{
    if (!m_current) {
        m_current = std::make_shared<Connection>();
        m_connections.push_back(m_current);
    }
    return m_current;
}

std::shared_ptr<DaemonLinkHub::Connection> DaemonLinkHub::current()
{
    std::lock_guard lock(m_mutex);
    return currentLocked();
}

QObject *DaemonLinkHub::linkContext()
{
    std::lock_guard lock(m_mutex);
    if (m_connections.empty() || !m_connections.front()->client)
        return nullptr;
    return m_connections.front()->client->linkContext();
}

std::vector<std::shared_ptr<DaemonLinkHub::Connection>> DaemonLinkHub::connections()
{
    std::lock_guard lock(m_mutex);
    // Guarantees at least one entry, so setDelegate() finds a slot to fill even before the first
    // launch.
    currentLocked();
    return m_connections;
}

void DaemonLinkHub::launch(int agentType, bool isReconnect, std::function<void()> completion)
{
    std::shared_ptr<Connection> target;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &connection : m_connections) {
            if (connection->agentType == agentType)
                target = connection;
        }
        // On a fresh hub, launch(0) adopts the placeholder whose agentType is -1, with the
        // delegates already set on it. A following launch(1) finds no match and an active type of
        // 0, so it appends a second connection.
        if (!target) {
            const auto active = currentLocked();
            if (active->agentType < 0) {
                target = active;
            } else {
                target = std::make_shared<Connection>();
                m_connections.push_back(target);
            }
        }
        m_current = target;
        if (!target->client) {
            DaemonClientOptions options =
                m_optionsFactory ? m_optionsFactory(agentType) : DaemonClientOptions();
            // Assigned after the factory has run, so these values replace whatever the factory
            // chose.
            options.agentType = agentType;
            options.name = agentType == 0 ? QStringLiteral("gui") : QStringLiteral("cli");
            // The windows show the connected time from its start date; a per-second event would
            // only wake the link thread. The command line reads the daemon's count.
            if (agentType == 0)
                options.connectionTimeUpdates = false;
            // Only the primary connection reports the link's health: one daemon, one story.
            if (target != m_connections.front())
                options.postNotifications = false;
            options.mirrorObservers = m_mirrorObservers;
            target->agentType = agentType;
            target->client = std::make_unique<DaemonClient>(std::move(options));
            target->slots.setMirror(&target->client->mirror());
            target->client->setEventSink(&target->slots);
        }
    }
    logweave::uiLogger().info(
        QStringLiteral("DaemonLink: launching client connection, agent type %1").arg(agentType),
        {logweave::Tag::XPC});
    // The local shared pointer keeps the connection alive here even if reset() empties the list
    // meanwhile.
    target->client->start(std::move(completion), isReconnect);
}

MirrorObservers::Token DaemonLinkHub::addMirrorObserver(MirrorObserver observer)
{
    // connections() returns a copy and releases the mutex before the observer is called, so the
    // observer may call the hub itself.
    return m_mirrorObservers->add(std::move(observer), [this](const MirrorObserver &added) {
        for (const auto &connection : connections()) {
            if (connection->client && connection->client->isConnected())
                added(MirrorChange{
                    MirrorChange::Kind::Snapshot, connection->agentType, connection->mirror(), {}});
        }
    });
}

void DaemonLinkHub::removeMirrorObserver(MirrorObservers::Token token)
{
    m_mirrorObservers->remove(token);
}

void DaemonLinkHub::notifyLocalWrite(Connection &connection, const QStringList &keys)
{
    m_mirrorObservers->notify(
        MirrorChange{MirrorChange::Kind::LocalWrite, connection.agentType, connection.mirror(), keys});
}

void DaemonLinkHub::request(const QString &method, const QJsonObject &params, ReplyHandler handler,
                            std::chrono::milliseconds timeout)
{
    const auto connection = current();
    if (!connection->client) {
        if (handler)
            handler(RequestOutcome::failure(wire::NotConnected, QStringLiteral("daemon link not launched")));
        return;
    }
    connection->client->request(method, params, std::move(handler), timeout);
}

} // namespace daemonlink
