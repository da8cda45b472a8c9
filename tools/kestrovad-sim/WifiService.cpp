/*
 * Reports the name of the current Wi-Fi network and lets a control request replace it. The
 * replacement is held in memory and takes precedence over the scenario's name.
 */
#include "WifiService.h"

#include "SimDaemon.h"
#include "SimLog.h"

namespace kestrovadsim {

WifiService::WifiService(SimDaemon &daemon, QObject *parent) : QObject(parent), m_daemon(daemon) {}

void WifiService::registerHandlers()
{
    m_daemon.addHandler(QStringLiteral("currentWiFiSSID"), [this](const Request &r) { onCurrentSsid(r); });
    m_daemon.addHandler(QStringLiteral("control.wifiSsid"), [this](const Request &r) { onControlSsid(r); });
}

void WifiService::onCurrentSsid(const Request &request)
{
    QJsonValue ssid = m_ssid ? *m_ssid : QJsonValue(m_daemon.scenario().wifiSsid);
    // An empty name, from the scenario or from a control request, is reported as null, meaning no
    // network.
    if (ssid.isString() && ssid.toString().isEmpty())
        ssid = QJsonValue(QJsonValue::Null);
    m_daemon.reply(request, {{QStringLiteral("ssid"), ssid}});
}

// {"ssid": text or null}: the network reported from now on (null: none).
void WifiService::onControlSsid(const Request &request)
{
    const QJsonValue ssid = request.params.value(QLatin1String("ssid"));
    if (!ssid.isString() && !ssid.isNull()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("ssid must be a text or null"));
        return;
    }
    // A JSON null still fills the optional, so "no network" stays in force instead of falling back
    // to the scenario.
    m_ssid = ssid;
    // Only the length of the name is logged, not the name.
    simLog().info(ssid.isNull()
                      ? QStringLiteral("Wi-Fi: no network")
                      : QStringLiteral("Wi-Fi: network of %1 characters").arg(ssid.toString().size()));
    m_daemon.reply(request);
}

} // namespace kestrovadsim
