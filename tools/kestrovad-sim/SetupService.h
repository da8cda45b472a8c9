#pragma once

#include "Request.h"

#include <QObject>

namespace kestrovadsim {

class SimDaemon;

// Link set-up and the small fire-and-forget requests: ping, endpoint and locale set-up,
// endpoint configuration, analytics, security-engine and tenant-awareness requests.
class SetupService : public QObject
{
    Q_OBJECT
public:
    explicit SetupService(SimDaemon &daemon, QObject *parent = nullptr);

    void registerHandlers();

private:
    void onGuiEndpoint(const Request &request);
    void onSetupWithConfig(const Request &request);
    void onAnalytics(const Request &request);
    // A handler that only checks the named text parameter and answers {}.
    void acceptText(const QString &method, const QString &param);
    void acceptPlain(const QString &method);

    SimDaemon &m_daemon;
};

} // namespace kestrovadsim
