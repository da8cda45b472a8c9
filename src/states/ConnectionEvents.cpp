/*
 * Turns callbacks that arrive on the link's thread into Qt signals on the thread of the
 * ConnectionEvents object. One Receiver implements both delegate interfaces: a callback that has a
 * signal copies its arguments into a small function and gives it to emitLater, which posts it to
 * the event loop, while a few others only log or do nothing. The Receiver is shared with whoever
 * holds a delegate and may outlive the events object, so the destructor detaches it first. The two
 * report methods skip this path and emit directly.
 */
#include "states/ConnectionEvents.h"

#include "platform/logging/Logger.h"
#include "states/DaemonModel.h"

#include <mutex>

namespace {

void logConnectionEvent(const QString &line)
{
    logweave::uiLogger().info(line);
}

} // namespace

// Answers the link on its thread and queues each callback, as a signal, on the events object's
// thread.
class ConnectionEvents::Receiver : public ZQVPNConnectionStatusUpdatesDelegate, public XQConnectivityDelegate
{
public:
    explicit Receiver(ConnectionEvents *events) : m_events(events) {}

    // The events object is going: later callbacks are dropped. A call queued before is removed
    // with the object's posted events.
    void detach()
    {
        const std::lock_guard lock(m_mutex);
        m_events = nullptr;
    }

    // emitSignal runs after the callback has returned, so it must own what it uses: the callers
    // capture their arguments by copy, including those passed by reference.
    template <class F> void emitLater(F emitSignal)
    {
        // Held until the event is posted, so detach, and with it the destructor, has to wait;
        // otherwise the object could be destroyed between the null check and invokeMethod.
        const std::lock_guard lock(m_mutex);
        if (!m_events)
            return;
        // The queued function gets its own copy of the pointer, so it needs neither the Receiver
        // nor the lock when it runs.
        ConnectionEvents *events = m_events;
        // The state model's next change queues after this event.
        DaemonModel::otherLinkHopQueued();
        // A queued connection posts even when the caller is already on the object's thread, so no
        // slot runs inside the callback or under the lock, and events posted from one thread keep
        // their order.
        QMetaObject::invokeMethod(
            events, [events, emitSignal = std::move(emitSignal)] { emitSignal(*events); },
            Qt::QueuedConnection);
    }

    // ZQVPNConnectionStatusUpdatesDelegate
    void onConnectedToVPN() override
    {
        emitLater([](ConnectionEvents &e) { Q_EMIT e.connectedToVPN(); });
    }
    void onConnectingToVPN(bool intentional) override
    {
        emitLater([intentional](ConnectionEvents &e) { Q_EMIT e.connectingToVPN(intentional); });
    }
    void onDisconnectedFromVPN(bool intentional, bool triggeredByUser) override
    {
        emitLater([intentional, triggeredByUser](ConnectionEvents &e) {
            Q_EMIT e.disconnectedFromVPN(intentional, triggeredByUser);
        });
    }
    void onReConnectingToVPN() override
    {
        emitLater([](ConnectionEvents &e) { Q_EMIT e.reconnectingToVPN(); });
    }
    void onErrorConnectingToVPN(const XQVPNConnectionError &error) override
    {
        emitLater([error](ConnectionEvents &e) { Q_EMIT e.errorConnectingToVPN(error); });
    }
    // Time and region updates are dropped, with neither a signal nor a log line.
    void onConnectionTimeUpdated(double) override {}
    void onRegionNameAvailable(const QString &) override {}
    void connectionToVPNInterrupted(const std::optional<ZQError> &error) override
    {
        emitLater([error](ConnectionEvents &e) { Q_EMIT e.connectionInterrupted(error); });
    }
    void onTrustedWiredNetworkStatusUpdated() override
    {
        emitLater([](ConnectionEvents &e) { Q_EMIT e.trustedWiredNetworkStatusUpdated(); });
    }
    void onAlwaysOnStatusChanged(bool status) override
    {
        emitLater([status](ConnectionEvents &e) { Q_EMIT e.alwaysOnStatusChanged(status); });
    }
    void onVPNModuleLoaded() override
    {
        // Logged at once on the calling thread; this path does not look at m_events, so it still
        // logs after detach.
        logConnectionEvent(QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onVPNModuleLoaded called"));
    }
    void onReEstablishRequested() override
    {
        logConnectionEvent(
            QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onReEstablishRequested called"));
    }
    void onConnectToAnotherLocationPrepared(const XQVPNConfig &config) override
    {
        logConnectionEvent(
            QStringLiteral(
                "ZQVPNConnectionStatusUpdatesDelegate: onConnectToAnotherLocationPrepared — region: ") +
            config.gatewayLocation);
    }
    void onVPNAutoStartRequested() override
    {
        logConnectionEvent(
            QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onVPNAutoStartRequested called"));
    }
    bool respondsTo(ZQVPNConnectionStatusUpdatesDelegate::Callback callback) const override
    {
        using C = ZQVPNConnectionStatusUpdatesDelegate::Callback;
        // A callback not listed counts as answered, so one added to the enum reports true until it
        // is listed here.
        switch (callback) {
        case C::willConnectToVPN:
        case C::onSDPReconnectRequested:
        case C::onExtendedConnectParametersRequested:
        case C::onConnectedToVPNFlagChanged:
        case C::requestFlushRoutingTable:
            return false;
        default:
            return true;
        }
    }

    // XQConnectivityDelegate
    void onConnectionReachable() override
    {
        emitLater([](ConnectionEvents &e) { Q_EMIT e.connectionReachable(); });
    }
    void onConnectionUnReachable() override
    {
        emitLater([](ConnectionEvents &e) { Q_EMIT e.connectionUnreachable(); });
    }
    void onReConnectRequested() override
    {
        emitLater([](ConnectionEvents &e) { Q_EMIT e.reconnectRequested(); });
    }
    void onInternalIpChanged(const std::optional<QString> &address) override
    {
        emitLater([address](ConnectionEvents &e) { Q_EMIT e.internalIpChanged(address); });
    }
    void onVPNLatencyMeasurementResultReceived(const QString &result, qint64 vpnProtocol) override
    {
        emitLater(
            [result, vpnProtocol](ConnectionEvents &e) { Q_EMIT e.latencyMeasured(result, vpnProtocol); });
    }
    void onUnsecuredNetworkConnected(bool skipNotification) override
    {
        emitLater([skipNotification](ConnectionEvents &e) {
            Q_EMIT e.unsecuredNetworkConnected(skipNotification);
        });
    }
    void onSecuredNetworkConnected() override
    {
        emitLater([](ConnectionEvents &e) { Q_EMIT e.securedNetworkConnected(); });
    }
    bool respondsTo(XQConnectivityDelegate::Callback callback) const override
    {
        using C = XQConnectivityDelegate::Callback;
        return callback != C::onWiFiSecurityDeactivated && callback != C::onDefaultGatewayChanged &&
               callback != C::onDefaultGatewayAdded && callback != C::onDefaultGatewayDeleted;
    }

private:
    std::mutex m_mutex;
    // Not owned and guarded by m_mutex; null once detach has run, and not set again after that.
    ConnectionEvents *m_events;
};

ConnectionEvents::ConnectionEvents(QObject *parent)
    : QObject(parent), m_receiver(std::make_shared<Receiver>(this))
{
}

ConnectionEvents::~ConnectionEvents()
{
    // Done while the object is still whole: from here no callback can post to it, and the QObject
    // destructor then drops what is already queued.
    m_receiver->detach();
}

std::shared_ptr<ZQVPNConnectionStatusUpdatesDelegate> ConnectionEvents::vpnStatusDelegate() const
{
    // Both accessors hand out the same Receiver under a different interface, sharing its
    // ownership.
    return m_receiver;
}

std::shared_ptr<XQConnectivityDelegate> ConnectionEvents::connectivityDelegate() const
{
    return m_receiver;
}

void ConnectionEvents::reportIntentionalDisconnect()
{
    // Emitted on the caller's thread without emitLater, so directly connected slots have run
    // before this returns.
    Q_EMIT intentionalDisconnectRequested();
}

void ConnectionEvents::reportIntentionalDisconnectRefused()
{
    Q_EMIT intentionalDisconnectRefused();
}

#include "moc_ConnectionEvents.cpp"
