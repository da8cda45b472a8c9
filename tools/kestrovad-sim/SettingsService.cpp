/*
 * Changes the user's settings in the daemon's state, which holds an applied copy under "settings"
 * and an edited one under "unappliedSettings". The three handlers that touch these copies check
 * the request first, then load typed copies, edit them, reply, and hand the result to publish(),
 * which stores both and refreshes the flags derived from the applied copy. A refused request
 * returns before anything is written. The request for extensive logs stays apart from this: it
 * stores its own status object and does not go through publish().
 */
#include "SettingsService.h"

#include "platform/daemonlink/types/FeatureData.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "SimDaemon.h"
#include "SimLog.h"

#include <QJsonArray>

namespace kestrovadsim {

namespace {
// The index is used unchecked, so the caller must have tested the range first, as onSetItem does.
// The names follow the item numbers of the requests: network item 1 is "kill switch", general item
// 1 is "notifications".
QString itemName(bool network, int item)
{
    static const char *const networkNames[] = {"Always-On", "kill switch", "Wi-Fi security", "trusted Wi-Fi"};
    static const char *const generalNames[] = {"connect on launch", "notifications", "security notifications",
                                               "automatic updates", "crash reports", "gateway DNS"};
    return QLatin1String(network ? networkNames[item] : generalNames[item]);
}
} // namespace

SettingsService::SettingsService(SimDaemon &daemon, QObject *parent) : QObject(parent), m_daemon(daemon) {}

void SettingsService::registerHandlers()
{
    // Both set requests share one handler. The flag chooses the network or the general table,
    // because the same item number means a different setting in each.
    m_daemon.addHandler(QStringLiteral("setNetworkSetting"),
                        [this](const Request &r) { onSetItem(r, true); });
    m_daemon.addHandler(QStringLiteral("setGeneralSetting"),
                        [this](const Request &r) { onSetItem(r, false); });
    m_daemon.addHandler(QStringLiteral("applySettingsChanges"), [this](const Request &r) { onApply(r); });
    m_daemon.addHandler(QStringLiteral("userUpdateTrustedNetworks"),
                        [this](const Request &r) { onTrustedNetworks(r); });
    m_daemon.addHandler(QStringLiteral("setExtensiveLogsCollectionEnabled"),
                        [this](const Request &r) { onExtensiveLogs(r); });
}

void SettingsService::publish(const QJsonObject &settingsJson, const QJsonObject &unapplied)
{
    StateStore &st = m_daemon.state();
    const ZQSettings settings = ZQSettings::fromJson(settingsJson);
    st.set(QStringLiteral("settings"), settingsJson);
    st.set(QStringLiteral("unappliedSettings"), unapplied);
    // Has to be read before the next line overwrites the flag. Read later, it would equal the new
    // value and onAlwaysOnStatusChanged would never be sent.
    const bool alwaysOnBefore = st.value(QStringLiteral("enableAlwaysON")).toBool();
    st.set(QStringLiteral("enableAlwaysON"), settings.alwaysOn.value);
    st.set(QStringLiteral("enableKillSwitch"), settings.killSwitch.value);
    st.set(QStringLiteral("enableWiFiSecurity"), settings.automaticWifiSecurity.value);
    // emitEvent() sends pending state changes before the event, so a client that reacts to
    // onUpdated already has the new settings and flags.
    m_daemon.emitEvent(QStringLiteral("settings"), QStringLiteral("onUpdated"));
    if (alwaysOnBefore != settings.alwaysOn.value)
        m_daemon.emitEvent(QStringLiteral("vpnStatusUpdates"), QStringLiteral("onAlwaysOnStatusChanged"),
                           {{QStringLiteral("status"), settings.alwaysOn.value}});
}

void SettingsService::onSetItem(const Request &request, bool network)
{
    const QJsonValue itemValue = request.params.value(QLatin1String("item"));
    const QJsonValue isOn = request.params.value(QLatin1String("isOn"));
    // The default of -1 also covers a number that is not whole, such as 1.5, so the range check
    // below refuses it.
    const int item = itemValue.toInt(-1);
    // These counts match the name tables in itemName() and the loop limits in onApply(). A new
    // item needs all three places changed together.
    const int count = network ? 4 : 6;
    if (!itemValue.isDouble() || item < 0 || item >= count || !isOn.isBool()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("item must be 0 to %1 and isOn a bool").arg(count - 1));
        return;
    }
    StateStore &st = m_daemon.state();
    ZQSettings settings = ZQSettings::fromJson(st.value(QStringLiteral("settings")).toObject());
    ZQSettings pending = ZQSettings::fromJson(st.value(QStringLiteral("unappliedSettings")).toObject());
    // Finds the same item in whichever copy it is given. The result points into that copy, so
    // writing through it changes settings or pending directly.
    auto pick = [&](ZQSettings &s) {
        return network ? s.networkItem(ZQSettingsNetworkItem(item))
                       : s.generalItem(ZQSettingsGeneralItem(item));
    };
    ZQSettingBoolItem *target = pick(settings);
    if (!target) {
        m_daemon.replyError(request, ErrorCode::InvalidState,
                            QStringLiteral("this setting cannot be changed"));
        return;
    }
    // Enforcement is read from the applied copy, before either copy is edited.
    if (target->enforced) {
        simLog().info(
            QStringLiteral("Refused to change the enforced %1 setting").arg(itemName(network, item)));
        m_daemon.replyError(request, ErrorCode::PolicyRefused,
                            QStringLiteral("Setting is enforced by policy"));
        return;
    }
    const bool on = isOn.toBool();
    // Only switching on is tied to Always-On, and it is the applied value that counts. With
    // Always-On off, a request to switch the kill switch off still passes.
    if (network && ZQSettingsNetworkItem(item) == ZQSettingsNetworkItem::killSwitch && on &&
        !settings.alwaysOn.value) {
        m_daemon.replyError(request, ErrorCode::InvalidState,
                            QStringLiteral("The kill switch needs Always-On"));
        return;
    }
    target->value = on;
    // The pending copy gets the value too. Otherwise a later applySettingsChanges, which starts
    // from the pending copy, would bring the old value back.
    if (ZQSettingBoolItem *p = pick(pending))
        p->value = on;
    // The kill switch cannot outlive Always-On.
    if (network && ZQSettingsNetworkItem(item) == ZQSettingsNetworkItem::alwaysOn && !on &&
        !settings.killSwitch.enforced) {
        settings.killSwitch.value = false;
        pending.killSwitch.value = false;
    }
    simLog().info(QStringLiteral("Setting %1 set to %2")
                      .arg(itemName(network, item), on ? QStringLiteral("on") : QStringLiteral("off")));
    // Replying before publish() fixes the order a client normally sees: the answer, then the state
    // change, then onUpdated.
    m_daemon.reply(request);
    publish(settings.toJson(), pending.toJson());
}

// Turns the pending copy into the applied one. It starts from the pending values, puts enforced
// items back, and publishes the result as both copies, so no difference is left between them. For
// example, crash reports edited to off return to on if the applied item is enforced as on.
void SettingsService::onApply(const Request &request)
{
    StateStore &st = m_daemon.state();
    const ZQSettings applied = ZQSettings::fromJson(st.value(QStringLiteral("settings")).toObject());
    ZQSettings next = ZQSettings::fromJson(st.value(QStringLiteral("unappliedSettings")).toObject());
    // Enforced items keep the organisation's value whatever was edited.
    auto keep = [](ZQSettingBoolItem &edited, const ZQSettingBoolItem &current) {
        // The whole item is copied, with its enforced mark, so an edited copy cannot lose the mark
        // either.
        if (current.enforced)
            edited = current;
    };
    for (int i = 0; i < 4; ++i) {
        ZQSettingBoolItem *edited = next.networkItem(ZQSettingsNetworkItem(i));
        const ZQSettingBoolItem *current = applied.networkItem(ZQSettingsNetworkItem(i));
        if (edited && current)
            keep(*edited, *current);
    }
    for (int i = 0; i < 6; ++i) {
        ZQSettingBoolItem *edited = next.generalItem(ZQSettingsGeneralItem(i));
        const ZQSettingBoolItem *current = applied.generalItem(ZQSettingsGeneralItem(i));
        if (edited && current)
            keep(*edited, *current);
    }
    // The protocol and the trusted list are not among the numbered switches, so the loops above do
    // not cover them.
    if (applied.vpnProtocol.enforced)
        next.vpnProtocol = applied.vpnProtocol;
    if (applied.trustedWifiList.enforced)
        next.trustedWifiList = applied.trustedWifiList;
    // Must come after the enforced items are restored. If Always-On is enforced as off but was
    // edited to on, it is off again only by now, and a kill switch that is not enforced has to
    // follow it.
    if (!next.alwaysOn.value && !next.killSwitch.enforced)
        next.killSwitch.value = false;
    m_daemon.reply(request);
    publish(next.toJson(), next.toJson());
}

// Replaces the whole trusted list, so an empty array clears it. All entries are checked before the
// state is read, and one bad entry refuses the whole request.
void SettingsService::onTrustedNetworks(const Request &request)
{
    const QJsonValue list = request.params.value(QLatin1String("networks"));
    if (!list.isArray()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("networks must be an array of ZQWiFiNetwork"));
        return;
    }
    QList<ZQWiFiNetwork> networks;
    for (const QJsonValue &v : list.toArray()) {
        if (!v.isObject() || !v.toObject().value(QLatin1String("ssid")).isString()) {
            m_daemon.replyError(request, ErrorCode::MalformedRequest,
                                QStringLiteral("each network needs an ssid"));
            return;
        }
        networks.append(ZQWiFiNetwork::fromJson(v.toObject()));
    }
    StateStore &st = m_daemon.state();
    ZQSettings settings = ZQSettings::fromJson(st.value(QStringLiteral("settings")).toObject());
    // Either mark is enough to refuse: the enforcement of the list itself or the separate lock on
    // trusted networks.
    if (settings.trustedWifiList.enforced || settings.isTrustedNetworksLocked) {
        m_daemon.replyError(request, ErrorCode::PolicyRefused,
                            QStringLiteral("Setting is enforced by policy"));
        return;
    }
    ZQSettings pending = ZQSettings::fromJson(st.value(QStringLiteral("unappliedSettings")).toObject());
    settings.trustedWifiList.networks = networks;
    pending.trustedWifiList.networks = networks;
    m_daemon.reply(request);
    publish(settings.toJson(), pending.toJson());
}

void SettingsService::onExtensiveLogs(const Request &request)
{
    const QJsonValue enabled = request.params.value(QLatin1String("enabled"));
    if (!enabled.isBool()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest, QStringLiteral("enabled must be a bool"));
        return;
    }
    ExtensiveLogsCollectionStatus status;
    status.isEnabled = enabled.toBool();
    // Stored before the reply, unlike the other handlers here. Sending a reply flushes pending
    // state first, so the client has the new status before it reads the answer.
    m_daemon.state().set(QStringLiteral("extensiveLogsCollectionStatus"), status.toJson());
    m_daemon.reply(request, {{QStringLiteral("success"), true}});
}

} // namespace kestrovadsim
