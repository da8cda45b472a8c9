#pragma once

#include "Request.h"

#include <QObject>

namespace kestrovadsim {

class SimDaemon;
class AuthService;
class VpnSession;

// Quit, sign-out, uninstall and reset: the prompt the policy asks for, the verdict on the
// typed code, and the actions that need that verdict first.
class TerminationService : public QObject
{
    Q_OBJECT
public:
    TerminationService(SimDaemon &daemon, AuthService &auth, VpnSession &vpn, QObject *parent = nullptr);

    void registerHandlers();

private:
    void onShould(const Request &request);
    void onValidate(const Request &request);
    void onReset(const Request &request);
    void onUninstall(const Request &request);
    void onTerminate(const Request &request);
    bool signOutDisabled() const;

    SimDaemon &m_daemon;
    AuthService &m_auth;
    VpnSession &m_vpn;
};

} // namespace kestrovadsim
