#pragma once

#include "Request.h"

#include <QList>
#include <QObject>

namespace kestrovadsim {

class SimDaemon;
class ClientConnection;
class VpnSession;

// The "control." requests that let tests drive the daemon (only with --control).
class ControlService : public QObject
{
    Q_OBJECT
public:
    ControlService(SimDaemon &daemon, VpnSession &vpn, QObject *parent = nullptr);

    void registerHandlers();

private:
    // The connection named by "clientId", else every connection but the sender's.
    bool targets(const Request &request, QList<ClientConnection *> *out);
    void onClients(const Request &request);
    void onState(const Request &request);
    void onEvent(const Request &request);
    void onReplyRule(const Request &request, int kind);
    void onClose(const Request &request);
    void onSendRaw(const Request &request);
    void onOpenUrl(const Request &request);
    void onTermination(const Request &request);

    SimDaemon &m_daemon;
    VpnSession &m_vpn;
};

} // namespace kestrovadsim
