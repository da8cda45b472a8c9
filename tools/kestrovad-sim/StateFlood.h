#pragma once

#include "Request.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>

namespace kestrovadsim {

class SimDaemon;

// control.flood: the daemon's state changes at a steady rate, each in a state frame of its own,
// to every connection but the sender's (benchmarks of a client under a flood of reports).
class StateFlood : public QObject
{
    Q_OBJECT
public:
    explicit StateFlood(SimDaemon &daemon, QObject *parent = nullptr);

    void registerHandlers();

private:
    void onFlood(const Request &request);
    // Sends the frames due by now.
    void sendDue();

    SimDaemon &m_daemon;
    QList<QJsonObject> m_changes;
    QList<quint64> m_targets;
    qint64 m_count = 0;
    qint64 m_sent = 0;
    double m_rate = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

} // namespace kestrovadsim
