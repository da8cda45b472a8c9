#pragma once

#include "DeviceLoad.h"
#include "Request.h"

#include <QList>
#include <QObject>

class QTimer;

namespace kestrovadsim {

class SimDaemon;
class VpnSession;

// Log collection, statistics (device load from /proc, traffic and latency simulated) and the
// update answers.
class MaintenanceService : public QObject
{
    Q_OBJECT
public:
    MaintenanceService(SimDaemon &daemon, VpnSession &vpn, QObject *parent = nullptr);

    void registerHandlers();

private:
    void onCollectLogs(const Request &request);
    void onStopCollect(const Request &request);
    void onConnectionDetails(const Request &request);
    void onLiveMeasurement(const Request &request);
    void onDowngrade(const Request &request);
    // uid: the user the folder must belong to (the requesting client's).
    void finishCollection(const Request &request, const QString &folder, uint uid);
    QJsonObject connectionDetails() const;

    SimDaemon &m_daemon;
    VpnSession &m_vpn;
    DeviceLoad m_load;
    struct Collection
    {
        Request request;
        QTimer *timer = nullptr;
    };
    QList<Collection> m_collections;
};

} // namespace kestrovadsim
