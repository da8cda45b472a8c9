#pragma once

#include "platform/daemonlink/delegates/XQConnectivityDelegate.h"
#include "platform/daemonlink/delegates/ZQVPNConnectionStatusUpdatesDelegate.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/vpnapi/XQVPNConnectionError.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// The daemon link's connection events that are not state, on the GUI thread: the one holder of
// the link's VPN-status and connectivity delegate roles for the whole process. Each callback moves
// to this object's thread in the order the link gave it and is emitted once; the state it
// announces is already in DaemonModel (the link updates its mirror before the callback, and both
// hops queue on the same thread). Receivers run in the order they were connected: the
// composition root fixes that order. No window takes or hands back a delegate slot.
class ConnectionEvents : public QObject
{
    Q_OBJECT

public:
    explicit ConnectionEvents(QObject *parent = nullptr);
    ~ConnectionEvents() override;

    // The delegates to install on the link (it holds them weakly; they live as long as this
    // object, and a callback that arrives after it is gone is dropped).
    std::shared_ptr<ZQVPNConnectionStatusUpdatesDelegate> vpnStatusDelegate() const;
    std::shared_ptr<XQConnectivityDelegate> connectivityDelegate() const;

    // The user asked to disconnect (the home tab sends the request, whichever control led
    // there): every view shows it at once, and follows the daemon's report when it comes.
    void reportIntentionalDisconnect();
    // The daemon refused the disconnect or did not take it: what it reports stands again.
    void reportIntentionalDisconnectRefused();

Q_SIGNALS:
    // --- VPN status ----------------------------------------------------------------------------
    void connectedToVPN();
    void connectingToVPN(bool intentional);
    void disconnectedFromVPN(bool intentional, bool triggeredByUser);
    void reconnectingToVPN();
    void errorConnectingToVPN(const XQVPNConnectionError &error);
    void connectionInterrupted(const std::optional<ZQError> &error);
    void trustedWiredNetworkStatusUpdated();
    void alwaysOnStatusChanged(bool status);
    // --- the user's own requests -------------------------------------------------------------
    void intentionalDisconnectRequested();
    void intentionalDisconnectRefused();
    // --- connectivity --------------------------------------------------------------------------
    void connectionReachable();
    void connectionUnreachable();
    void reconnectRequested();
    void internalIpChanged(const std::optional<QString> &address);
    void latencyMeasured(const QString &result, qint64 vpnProtocol);
    void unsecuredNetworkConnected(bool skipNotification);
    void securedNetworkConnected();

private:
    class Receiver;
    std::shared_ptr<Receiver> m_receiver;
};
