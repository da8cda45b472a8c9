/*
 * Simulates a VPN tunnel as a state machine whose current state lives in the daemon's state store
 * under "connectionState": 0 is down, 1 connecting, 2 connected and 3 reconnecting. Requests are
 * checked against the login, the network list or the settings, and two timers drive the rest. The
 * single-shot connect timer ends the configured delay in becomeConnected, and the tick timer
 * reports the running time once a second. The pending configuration, pending error and start time
 * are members because they must survive from the request until the timer fires.
 */
#include "VpnSession.h"

#include "ClientConnection.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "platform/vpnapi/XQVPNConfig.h"
#include "platform/vpnapi/XQVPNConnectionError.h"
#include "platform/vpnapi/XQVPNProtocol.h"
#include "SimDaemon.h"
#include "SimLog.h"

#include <QJsonArray>

namespace kestrovadsim {

namespace {
constexpr int kTickMs = 1000;
constexpr qsizetype kRecentLimit = 5;
const QString kVpn = QStringLiteral("vpnStatusUpdates");
const QString kConnectivity = QStringLiteral("connectivity");

// Takes the outer "networks" object, whose inner "networks" array holds the items. Header rows are
// skipped, so a header's id never counts as a location. The result is a copy, which callers can
// strip of fields without changing the store.
std::optional<QJsonObject> findLocation(const QJsonValue &networks, const QString &id)
{
    // An item without an id reads as an empty text, so an empty search id would match it if it
    // were not turned away here.
    if (id.isEmpty())
        return std::nullopt;
    const QJsonArray list = networks.toObject().value(QLatin1String("networks")).toArray();
    for (const QJsonValue &v : list) {
        const QJsonObject item = v.toObject();
        if (!item.value(QLatin1String("isHeader")).toBool() &&
            item.value(QLatin1String("id")).toString() == id)
            return item;
    }
    return std::nullopt;
}

QString protocolSettingName(int protocol)
{
    return xqVPNProtocolName(xqVPNProtocolFromRaw(protocol)).toLower();
}
} // namespace

VpnSession::VpnSession(SimDaemon &daemon, QObject *parent) : QObject(parent), m_daemon(daemon)
{
    // One start gives one becomeConnected call. Starting the timer again while it runs restarts
    // the delay, so a newer request replaces the pending one.
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, &VpnSession::becomeConnected);
    m_tickTimer.setInterval(kTickMs);
    connect(&m_tickTimer, &QTimer::timeout, this, &VpnSession::tick);
}

void VpnSession::registerHandlers()
{
    // Both connect requests share one handler; the flag only adds the event that announces a
    // switch from a running tunnel.
    m_daemon.addHandler(QStringLiteral("manualConnect"), [this](const Request &r) { onConnect(r, false); });
    m_daemon.addHandler(QStringLiteral("connectToAnotherLocation"),
                        [this](const Request &r) { onConnect(r, true); });
    m_daemon.addHandler(QStringLiteral("manualDisconnect"), [this](const Request &r) { onDisconnect(r); });
    m_daemon.addHandler(QStringLiteral("changeVPNProtocol"),
                        [this](const Request &r) { onChangeProtocol(r); });
    m_daemon.addHandler(QStringLiteral("setCurrentNetwork"),
                        [this](const Request &r) { onSetCurrentNetwork(r); });
    m_daemon.addHandler(QStringLiteral("setUseAutomaticNetwork"),
                        [this](const Request &r) { onSetUseAutomaticNetwork(r); });
    m_daemon.addHandler(QStringLiteral("refreshPublicIpInfo"),
                        [this](const Request &r) { onRefreshPublicIp(r); });
}

// The store is the one place the state is kept, and a missing value reads as 0.
int VpnSession::state() const
{
    return m_daemon.state().value(QStringLiteral("connectionState")).toInt(0);
}

// The start time is set on the first successful connect, survives a reconnect, and is cleared by a
// disconnect, a failure or a switch of location. Without it the result is 0.
qint64 VpnSession::connectedSeconds() const
{
    return m_connectedSince.isValid() ? m_connectedSince.secsTo(QDateTime::currentDateTimeUtc()) : 0;
}

// Derived from the elapsed seconds alone, so no counter is kept. After 10 s this gives 410 + 100 %
// 17 = 425. The remainder is at most 16, less than the 41 added per second, so the count grows
// with every second.
qint64 VpnSession::packetsSent() const
{
    const qint64 s = connectedSeconds();
    return s * 41 + (s * s) % 17;
}

// Same scheme with other factors: after 10 s, 670 + 70 % 29 = 682.
qint64 VpnSession::packetsReceived() const
{
    const qint64 s = connectedSeconds();
    return s * 67 + (s * 7) % 29;
}

void VpnSession::onConnect(const Request &request, bool switching)
{
    const QJsonValue configValue = request.params.value(QLatin1String("config"));
    if (!configValue.isObject()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("config must be an XQVPNConfig object"));
        return;
    }
    // The request is answered as soon as it is well formed. Every refusal below therefore reaches
    // clients as an onErrorConnectingToVPN event, not as an error reply.
    m_daemon.reply(request);

    StateStore &st = m_daemon.state();
    if (!st.value(QStringLiteral("isLoggedIn")).toBool()) {
        failConnect(QStringLiteral("You are not signed in."), 1);
        return;
    }
    // Only the identifier of the client's configuration is used. The configuration that is
    // announced and connected to comes from the stored location, which is why that location must
    // carry a "vpnConfig" object.
    const XQVPNConfig config = XQVPNConfig::fromJson(configValue.toObject());
    const auto location = findLocation(st.value(QStringLiteral("networks")), config.identifier);
    if (!location || !location->value(QLatin1String("vpnConfig")).isObject()) {
        failConnect(QStringLiteral("This location is not available."), 2);
        return;
    }
    const ZQSettings settings = ZQSettings::fromJson(st.value(QStringLiteral("settings")).toObject());
    // Private locations pass whatever the policy says about public ones.
    if (!location->value(QLatin1String("isPrivate")).toBool() &&
        !settings.locationPolicy.isPublicLocationsAllowed) {
        failConnect(QStringLiteral("Your organisation does not allow public locations."), 3);
        return;
    }

    // Stops the running-time reports during the switch. The connect timer needs no stop, because
    // starting it below replaces a pending attempt.
    m_tickTimer.stop();
    m_pendingConfig = location->value(QLatin1String("vpnConfig")).toObject();
    // Decides now how the attempt will end: a non-empty text makes becomeConnected fail with it
    // once the delay is over.
    m_pendingError = location->value(QLatin1String("simConnectError")).toString();
    QJsonObject current = *location;
    // The scripted error is kept out of the network that is stored as current.
    current.remove(QStringLiteral("simConnectError"));
    // Has to be read before the state is set to 1 below. Reconnecting counts as up, because the
    // connection flag and start time are still in place then.
    const bool wasUp = state() == 2 || state() == 3;
    if (switching && wasUp)
        m_daemon.emitEvent(kVpn, QStringLiteral("onConnectToAnotherLocationPrepared"),
                           {{QStringLiteral("config"), m_pendingConfig}});
    st.set(QStringLiteral("currentNetwork"), current);
    m_daemon.emitEvent(kVpn, QStringLiteral("willConnectToVPN"),
                       {{QStringLiteral("config"), m_pendingConfig}});
    st.set(QStringLiteral("connectionState"), 1);
    // Leaving the old start time in place would make becomeConnected take the new location for a
    // reconnect and carry on the old running time.
    if (wasUp) {
        st.set(QStringLiteral("isConnectedToVPN"), false);
        st.set(QStringLiteral("vpnConnectedDateTime"), QJsonValue::Null);
        m_connectedSince = {};
    }
    m_daemon.emitEvent(kVpn, QStringLiteral("onConnectingToVPN"), {{QStringLiteral("intentional"), true}});
    simLog().info(QStringLiteral("Connecting to %1").arg(config.identifier));
    m_connectTimer.start(m_daemon.scenario().connectDelayMs);
}

// Ends in state 0 from whichever state it is called. The code tells the causes apart: 1 not signed
// in, 2 location not available, 3 public locations not allowed, 4 an error set on the location
// itself.
void VpnSession::failConnect(const QString &message, int code)
{
    // Matters when a new request is refused while an earlier attempt is still waiting: its timer
    // would otherwise fire and report a connection.
    m_connectTimer.stop();
    m_tickTimer.stop();
    m_connectedSince = {};
    StateStore &st = m_daemon.state();
    st.set(QStringLiteral("connectionState"), 0);
    st.set(QStringLiteral("isConnectedToVPN"), false);
    st.set(QStringLiteral("vpnConnectedDateTime"), QJsonValue::Null);
    simLog().info(QStringLiteral("Connection failed: %1").arg(message));
    m_daemon.emitEvent(kVpn, QStringLiteral("onErrorConnectingToVPN"),
                       {{QStringLiteral("error"), XQVPNConnectionError{message, code}.toJson()}});
}

// Runs when the connect delay is over, for new connections and reconnects alike. A valid start
// time tells the two apart.
void VpnSession::becomeConnected()
{
    if (!m_pendingError.isEmpty()) {
        failConnect(m_pendingError, 4);
        return;
    }
    StateStore &st = m_daemon.state();
    // reconnect leaves the pending configuration alone, so after a reconnect this is still the
    // location of the last connect request.
    const XQVPNConfig config = XQVPNConfig::fromJson(m_pendingConfig);
    const bool resumed = m_connectedSince.isValid(); // a reconnect keeps the connection's start
    if (!resumed)
        m_connectedSince = QDateTime::currentDateTimeUtc();
    // An address stays in use until disconnect clears it; the next connection then takes the next
    // number. The first address ends in 2, and the one after a disconnect ends in 3.
    if (m_tunnelIp.isEmpty())
        m_tunnelIp = m_daemon.scenario().tunnelPrefix + QString::number(m_nextHost++);

    // The location goes to the front of the recently used ones.
    QJsonObject networks = st.value(QStringLiteral("networks")).toObject();
    QJsonArray recent = networks.value(QLatin1String("lastUsedIds")).toArray();
    // Goes backwards so that a removal does not shift the entries still to be checked. With [a, b,
    // c, d, e], connecting to b gives [a, c, d, e, b].
    for (qsizetype i = recent.size() - 1; i >= 0; --i) {
        if (recent.at(i).toString() == config.identifier)
            recent.removeAt(i);
    }
    recent.append(config.identifier); // most recent last
    // The oldest entries are at the front and are dropped first: adding f to [a, b, c, d, e]
    // leaves [b, c, d, e, f].
    while (recent.size() > kRecentLimit)
        recent.removeFirst();
    networks.insert(QStringLiteral("lastUsedIds"), recent);
    // The list was edited in a local copy, so the whole object has to be written back.
    st.set(QStringLiteral("networks"), networks);

    st.set(QStringLiteral("latestRegionName"), config.gatewayLocation);
    m_daemon.emitEvent(kVpn, QStringLiteral("onRegionNameAvailable"),
                       {{QStringLiteral("regionName"), config.gatewayLocation}});
    st.set(QStringLiteral("internalIPAddress"), m_tunnelIp);
    m_daemon.emitEvent(kConnectivity, QStringLiteral("onInternalIpChanged"),
                       {{QStringLiteral("ip"), m_tunnelIp}});
    // State, flag, start time and public address are all stored before onConnectedToVPN goes out,
    // so a client that reads them on that event sees the finished connection.
    st.set(QStringLiteral("connectionState"), 2);
    st.set(QStringLiteral("isConnectedToVPN"), true);
    st.set(QStringLiteral("vpnConnectedDateTime"), m_connectedSince.toString(Qt::ISODateWithMs));
    st.set(QStringLiteral("publicIPAddress"),
           config.publicIP.isEmpty() ? m_daemon.scenario().devicePublicIp : config.publicIP);
    m_daemon.emitEvent(kVpn, QStringLiteral("onConnectedToVPN"));
    m_daemon.emitEvent(kVpn, QStringLiteral("onConnectedToVPNFlagChanged"));
    // The latency is sent as a text with its unit, and the protocol falls back to 1 when the store
    // holds none.
    m_daemon.emitEvent(
        kConnectivity, QStringLiteral("onVPNLatencyMeasurementResultReceived"),
        {{QStringLiteral("result"), QStringLiteral("%1 ms").arg(m_daemon.scenario().tunnelLatencyMs)},
         {QStringLiteral("vpnProtocol"), st.value(QStringLiteral("currentVPNProtocol")).toInt(1)}});
    simLog().info(QStringLiteral("Connected to %1").arg(config.identifier));
    // Reports start only once the tunnel is up, the first of them one second from now.
    m_tickTimer.start();
}

void VpnSession::tick()
{
    // The timer stops itself if the state has left 2 without the timer being stopped.
    if (state() != 2) {
        m_tickTimer.stop();
        return;
    }
    const QJsonObject params{{QStringLiteral("time"), double(connectedSeconds())}};
    // Sent client by client, because only those that have greeted and asked for the connection
    // time get it.
    for (ClientConnection *client : m_daemon.clients()) {
        if (client->greeted() && client->wantsConnectionTime())
            m_daemon.emitEvent(kVpn, QStringLiteral("onConnectionTimeUpdated"), params, client);
    }
}

// Works from any state. While connecting, stopping the connect timer is what cancels the attempt.
// It does not look at Always-On, so callers that must respect it check first, as onDisconnect
// does.
void VpnSession::disconnect(bool intentional, bool triggeredByUser)
{
    m_connectTimer.stop();
    m_tickTimer.stop();
    m_connectedSince = {};
    StateStore &st = m_daemon.state();
    // Read before the flag is cleared below. Cancelling a first attempt thus sends
    // onDisconnectedFromVPN but no flag event, since the flag never became true.
    const bool wasUp = st.value(QStringLiteral("isConnectedToVPN")).toBool();
    if (!m_tunnelIp.isEmpty()) {
        m_tunnelIp.clear();
        st.set(QStringLiteral("internalIPAddress"), QJsonValue::Null);
        m_daemon.emitEvent(kConnectivity, QStringLiteral("onInternalIpChanged"),
                           {{QStringLiteral("ip"), QJsonValue::Null}});
    }
    st.set(QStringLiteral("connectionState"), 0);
    st.set(QStringLiteral("isConnectedToVPN"), false);
    st.set(QStringLiteral("vpnConnectedDateTime"), QJsonValue::Null);
    // The public address returns to the device's own only while somebody is signed in; otherwise
    // the stored value is left as it is.
    if (st.value(QStringLiteral("isLoggedIn")).toBool())
        st.set(QStringLiteral("publicIPAddress"), m_daemon.scenario().devicePublicIp);
    m_daemon.emitEvent(
        kVpn, QStringLiteral("onDisconnectedFromVPN"),
        {{QStringLiteral("intentional"), intentional}, {QStringLiteral("triggeredByUser"), triggeredByUser}});
    if (wasUp)
        m_daemon.emitEvent(kVpn, QStringLiteral("onConnectedToVPNFlagChanged"));
    simLog().info(QStringLiteral("Disconnected"));
}

// Does nothing and returns false unless the state is 2. The start time, tunnel address and
// connected flag are kept, so becomeConnected continues the same connection. Clearing the pending
// error keeps that step from failing.
bool VpnSession::reconnect(const std::optional<QJsonObject> &interruption)
{
    if (state() != 2)
        return false;
    m_tickTimer.stop();
    StateStore &st = m_daemon.state();
    if (interruption)
        m_daemon.emitEvent(kVpn, QStringLiteral("connectionToVPNInterrupted"),
                           {{QStringLiteral("error"), *interruption}});
    m_daemon.emitEvent(kConnectivity, QStringLiteral("onReConnectRequested"));
    st.set(QStringLiteral("connectionState"), 3);
    m_daemon.emitEvent(kVpn, QStringLiteral("onReConnectingToVPN"));
    m_pendingError.clear();
    m_connectTimer.start(m_daemon.scenario().connectDelayMs);
    return true;
}

void VpnSession::onDisconnect(const Request &request)
{
    StateStore &st = m_daemon.state();
    // Always-On refuses only while the state is not 0. With the tunnel already down, the request
    // succeeds and the disconnect event is sent again.
    if (st.value(QStringLiteral("enableAlwaysON")).toBool() && state() != 0) {
        m_daemon.replyError(request, ErrorCode::PolicyRefused, QStringLiteral("Always-On is in force"));
        return;
    }
    m_daemon.reply(request);
    disconnect(true, true);
}

void VpnSession::onChangeProtocol(const Request &request)
{
    const QJsonValue p = request.params.value(QLatin1String("protocol"));
    const int protocol = p.toInt(-1);
    // A missing value, a text or a fraction is turned away here as well, since toInt yields -1 for
    // them.
    if (!p.isDouble() || (protocol != 1 && protocol != 2 && protocol != 6)) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("protocol must be 1, 2 or 6"));
        return;
    }
    StateStore &st = m_daemon.state();
    ZQSettings settings = ZQSettings::fromJson(st.value(QStringLiteral("settings")).toObject());
    // Checked before anything is written, so a refused change leaves both sets of settings and the
    // tunnel untouched.
    if (settings.vpnProtocol.enforced) {
        m_daemon.replyError(request, ErrorCode::PolicyRefused,
                            QStringLiteral("Setting is enforced by policy"));
        return;
    }
    settings.vpnProtocol.value = protocolSettingName(protocol);
    // The unapplied settings get the same value; otherwise they would still hold the old protocol.
    ZQSettings pending = ZQSettings::fromJson(st.value(QStringLiteral("unappliedSettings")).toObject());
    pending.vpnProtocol.value = settings.vpnProtocol.value;
    st.set(QStringLiteral("currentVPNProtocol"), protocol);
    st.set(QStringLiteral("settings"), settings.toJson());
    st.set(QStringLiteral("unappliedSettings"), pending.toJson());
    m_daemon.reply(request);
    m_daemon.emitEvent(QStringLiteral("settings"), QStringLiteral("onUpdated"));
    // Has no effect unless connected. An attempt still in its delay picks the new protocol up from
    // the store when it completes.
    reconnect(); // the tunnel comes back with the new protocol
}

// Changes only the stored selection and starts no connection. Null or a missing value clears it.
void VpnSession::onSetCurrentNetwork(const Request &request)
{
    const QJsonValue network = request.params.value(QLatin1String("network"));
    StateStore &st = m_daemon.state();
    if (network.isNull() || network.isUndefined()) {
        st.set(QStringLiteral("currentNetwork"), QJsonValue::Null);
        m_daemon.reply(request);
        return;
    }
    if (!network.isObject()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("network must be a ZQNetworkItem or null"));
        return;
    }
    // Only the id is taken from the client's object; what gets stored is the daemon's own entry
    // for it. An empty id or that of a header row ends in the InvalidState error.
    auto location = findLocation(st.value(QStringLiteral("networks")),
                                 network.toObject().value(QLatin1String("id")).toString());
    if (!location) {
        m_daemon.replyError(request, ErrorCode::InvalidState, QStringLiteral("no such location"));
        return;
    }
    location->remove(QStringLiteral("simConnectError"));
    st.set(QStringLiteral("currentNetwork"), *location);
    m_daemon.reply(request);
}

void VpnSession::onSetUseAutomaticNetwork(const Request &request)
{
    const QJsonValue enabled = request.params.value(QLatin1String("enabled"));
    if (!enabled.isBool()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest, QStringLiteral("enabled must be a bool"));
        return;
    }
    StateStore &st = m_daemon.state();
    // Stays null when automatic selection is turned off, and also when no entry is marked
    // automatic; the request succeeds either way. The first marked entry wins.
    QJsonValue automatic = QJsonValue::Null;
    if (enabled.toBool()) {
        const QJsonArray list =
            st.value(QStringLiteral("networks")).toObject().value(QLatin1String("networks")).toArray();
        for (const QJsonValue &v : list) {
            if (v.toObject().value(QLatin1String("isAutomatic")).toBool()) {
                QJsonObject item = v.toObject();
                item.remove(QStringLiteral("simConnectError"));
                automatic = item;
                break;
            }
        }
    }
    st.set(QStringLiteral("currentAutomaticNetwork"), automatic);
    m_daemon.reply(request);
}

void VpnSession::onRefreshPublicIp(const Request &request)
{
    // The reply only confirms the request; the address or the error follows as an event.
    m_daemon.reply(request);
    StateStore &st = m_daemon.state();
    if (!st.value(QStringLiteral("isLoggedIn")).toBool()) {
        m_daemon.emitEvent(
            QStringLiteral("publicIpInfo"), QStringLiteral("onPublicIpInfoLoadingError"),
            {{QStringLiteral("error"),
              ZQError::fromStatus(401, QStringLiteral("Not signed in"), std::nullopt).toJson()}},
            request.client);
        return;
    }
    QString ip = st.value(QStringLiteral("publicIPAddress")).toString();
    // The fallback address is stored as well, so the state agrees with what the client is told.
    if (ip.isEmpty()) {
        ip = m_daemon.scenario().devicePublicIp;
        st.set(QStringLiteral("publicIPAddress"), ip);
    }
    // The answer goes to the client that asked.
    m_daemon.emitEvent(QStringLiteral("publicIpInfo"), QStringLiteral("onPublicIpInfoLoaded"),
                       {{QStringLiteral("publicIpInfo"), QJsonObject{{QStringLiteral("ipAddress"), ip}}}},
                       request.client);
}

} // namespace kestrovadsim
