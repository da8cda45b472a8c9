#pragma once

#include "Request.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <optional>

namespace kestrovadsim {

class SimDaemon;

// The tunnel: connecting, connected with a running time, reconnecting and disconnected,
// announced as state changes followed by the VPN-status and connectivity events.
class VpnSession : public QObject
{
    Q_OBJECT
public:
    explicit VpnSession(SimDaemon &daemon, QObject *parent = nullptr);

    void registerHandlers();

    int state() const;
    bool isUp() const { return state() == 2; }
    void disconnect(bool intentional, bool triggeredByUser);
    // Connected: drops to reconnecting and comes back after the connect delay.
    bool reconnect(const std::optional<QJsonObject> &interruption = std::nullopt);
    qint64 connectedSeconds() const;
    // Simulated traffic since the connection came up.
    qint64 packetsSent() const;
    qint64 packetsReceived() const;
    QString tunnelIp() const { return m_tunnelIp; }

private:
    void onConnect(const Request &request, bool switching);
    void onDisconnect(const Request &request);
    void onChangeProtocol(const Request &request);
    void onSetCurrentNetwork(const Request &request);
    void onSetUseAutomaticNetwork(const Request &request);
    void onRefreshPublicIp(const Request &request);
    void failConnect(const QString &message, int code);
    void becomeConnected();
    void tick();

    SimDaemon &m_daemon;
    QTimer m_connectTimer;
    QTimer m_tickTimer;
    QDateTime m_connectedSince;
    QJsonObject m_pendingConfig;
    QString m_pendingError;
    QString m_tunnelIp;
    int m_nextHost = 2;
};

} // namespace kestrovadsim
