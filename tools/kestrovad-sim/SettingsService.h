#pragma once

#include "Request.h"

#include <QObject>

namespace kestrovadsim {

class SimDaemon;

// Setting changes with the organisation's enforcement: an enforced item is never changed.
class SettingsService : public QObject
{
    Q_OBJECT
public:
    explicit SettingsService(SimDaemon &daemon, QObject *parent = nullptr);

    void registerHandlers();

private:
    void onSetItem(const Request &request, bool network);
    void onApply(const Request &request);
    void onTrustedNetworks(const Request &request);
    void onExtensiveLogs(const Request &request);
    // Writes applied and pending settings, the flags derived from them, then announces them.
    void publish(const QJsonObject &settings, const QJsonObject &unapplied);

    SimDaemon &m_daemon;
};

} // namespace kestrovadsim
