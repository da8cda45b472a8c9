#pragma once

#include "Request.h"

#include <QJsonValue>
#include <QObject>

#include <optional>

namespace kestrovadsim {

class SimDaemon;

// The Wi-Fi network the computer is on: the scenario's `connection.wifiSsid` until a test names
// another one (or none) with control.wifiSsid.
class WifiService : public QObject
{
    Q_OBJECT
public:
    explicit WifiService(SimDaemon &daemon, QObject *parent = nullptr);

    void registerHandlers();

private:
    void onCurrentSsid(const Request &request);
    void onControlSsid(const Request &request);

    SimDaemon &m_daemon;
    std::optional<QJsonValue> m_ssid; // a text, or null for no Wi-Fi network
};

} // namespace kestrovadsim
