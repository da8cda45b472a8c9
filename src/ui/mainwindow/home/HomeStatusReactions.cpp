/*
 * Carries out what a connection event means beyond the home display: the state report to the
 * status link, the notification and the analytics event. The model's signals keep the memory (the
 * baseline in m_notice, the last protocol, the tunnel's location name), and the ConnectionEvents
 * signals run the handlers, which read that memory. Whether a connect or disconnect is announced
 * is decided by m_notice at the signal; replayState() uses the same handlers with announcing off.
 * A protocol change sets m_reconnectAsked for a limited time, which silences the notification of
 * the reconnect it causes.
 */
#include "ui/mainwindow/home/HomeStatusReactions.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "services/mainwindow/HomeStatusLink.h"
#include "services/mainwindow/MainWindowActions.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "shared/StringExtensions.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "states/ThreadCallStack.h"
#include "ui/mainwindow/home/HomeNotificationChoice.h"
#include "ui/mainwindow/home/HomeStatusAnalytics.h"
#include "ui/mainwindow/home/HomeStatusPresenter.h"

#include <QPointer>

namespace {

using namespace std::chrono_literals;

// An empty result means "not known", which the settings handler treats differently from a changed
// protocol.
std::optional<QString> protocolOf(const std::shared_ptr<ZQSettings> &settings)
{
    return settings ? std::optional<QString>(settings->vpnProtocol.value) : std::nullopt;
}

// For log lines only: a network named Oslo gives Optional("Oslo"), and no network gives nil.
QString optionalName(const std::optional<ZQNetworkItem> &network)
{
    return network ? QStringLiteral("Optional(\"%1\")").arg(network->name) : QStringLiteral("nil");
}

} // namespace

HomeStatusReactions::HomeStatusReactions(DaemonModel &model, ConnectionEvents &events,
                                         MainWindowActions &actions, HomeStatusLink &statusLink,
                                         Scheduler &scheduler, linguaset::Localizer &localizer,
                                         HomeStatusPresenter &presenter, QObject *parent)
    : QObject(parent), m_model(model), m_actions(actions), m_statusLink(statusLink), m_scheduler(scheduler),
      m_localizer(localizer), m_presenter(presenter), m_notice(model.connectionState()),
      m_reachable(model.isDaemonReachable())
{
    // The link coming or going is a new baseline, never news; every value is stored before the
    // model's first signal of a change.
    connect(&m_model, &DaemonModel::daemonReachableChanged, this, [this](bool reachable) {
        // The state handler below reads this flag to tell a change of the tunnel from a change
        // that comes with the link.
        m_reachable = reachable;
        m_notice.baseline(m_model.connectionState());
    });
    // With a reconnect asked for, reconnecting marks it as started and keeps m_reconnectAsked set,
    // because onReconnecting() reads it. A connecting state before that changes nothing, while one
    // after it ends the expectation. Connected and disconnected end it in either case.
    connect(&m_model, &DaemonModel::connectionStateChanged, this, [this](XQVPNConnectionState state) {
        // While the daemon is out of reach the state is stored as the new baseline, so that the
        // next real change is compared with it and the gap itself is not announced.
        if (m_reachable)
            m_notice.stateChanged(state);
        else
            m_notice.baseline(state);
        // A reconnect asked for ends with the tunnel up or down, or with its reconnecting state.
        if (state == XQVPNConnectionState::reconnecting && m_reconnectAsked)
            m_protocolReconnectStarted = true;
        else if (state == XQVPNConnectionState::connected || state == XQVPNConnectionState::disconnected ||
                 m_protocolReconnectStarted)
            endProtocolReconnect();
    });
    // The daemon takes a new protocol by reconnecting: that reconnect is no lost connection. A
    // daemon that keeps the tunnel starts no reconnect: the next one after a moment is news again.
    m_protocol = protocolOf(m_model.settings());
    connect(&m_model, &DaemonModel::settingsChanged, this,
            [this](const std::shared_ptr<ZQSettings> &settings) {
                const std::optional<QString> protocol = protocolOf(settings);
                // Both protocols must be known, so the first settings to arrive only set the
                // starting value. While disconnected there is no tunnel to rebuild and the new
                // protocol is just remembered.
                if (m_protocol && protocol && *protocol != *m_protocol &&
                    m_model.connectionState() != XQVPNConnectionState::disconnected)
                    expectProtocolReconnect();
                // Missing settings keep the last known protocol. With A, then no settings, then B,
                // the comparison is still A with B and counts as a change.
                if (protocol)
                    m_protocol = protocol;
            });
    // The location of a tunnel, for its disconnected notification when the location went first.
    connect(&m_model, &DaemonModel::currentLocationChanged, this,
            [this](const std::optional<ZQNetworkItem> &location) {
                // A location chosen while disconnected belongs to no tunnel and must not replace
                // the name of the one that just ended. A cleared location is ignored as well, so
                // the name outlives it.
                if (location && m_model.connectionState() != XQVPNConnectionState::disconnected)
                    m_tunnelLocationName = location->name;
            });
    // The question of news is put to m_notice as the signal arrives, and the handler only receives
    // the answer; replayState() can therefore pass false to the same handler.
    connect(&events, &ConnectionEvents::connectedToVPN, this,
            [this] { onConnected(m_notice.connectedIsNews()); });
    connect(&events, &ConnectionEvents::connectingToVPN, this, &HomeStatusReactions::onConnecting);
    connect(&events, &ConnectionEvents::disconnectedFromVPN, this, [this](bool intentional, bool byUser) {
        onDisconnected(intentional, byUser, m_notice.disconnectedIsNews());
    });
    connect(&events, &ConnectionEvents::reconnectingToVPN, this, &HomeStatusReactions::onReconnecting);
    connect(&events, &ConnectionEvents::reconnectRequested, this, &HomeStatusReactions::onReconnecting);
    connect(&events, &ConnectionEvents::errorConnectingToVPN, this, &HomeStatusReactions::onError);
    connect(&events, &ConnectionEvents::connectionInterrupted, this, &HomeStatusReactions::onInterrupted);
    connect(&events, &ConnectionEvents::trustedWiredNetworkStatusUpdated, this,
            &HomeStatusReactions::onTrustedWiredNetworkStatusUpdated);
    connect(&events, &ConnectionEvents::latencyMeasured, this, &HomeStatusReactions::onLatency);
    // The later of these two signals counts. The value is read only when a connected notification
    // is composed.
    connect(&events, &ConnectionEvents::unsecuredNetworkConnected, this, [this] { m_isUnsecured = true; });
    connect(&events, &ConnectionEvents::securedNetworkConnected, this, [this] { m_isUnsecured = false; });
}

void HomeStatusReactions::expectProtocolReconnect()
{
    // Cancels the wait of an earlier protocol change and clears its started mark, so a second
    // change soon after the first gets a full wait of its own.
    endProtocolReconnect();
    m_reconnectAsked = true;
    // Dropped with this object (its context).
    m_protocolReconnectWait = m_scheduler.scheduleAfter(
        protocolReconnectWait,
        [this] {
            // Once the reconnecting state was seen, the expectation is left for the state handler
            // to end, however long the reconnect takes. If it never came, the flags are cleared
            // here and a later reconnect is announced as usual.
            if (!m_protocolReconnectStarted)
                endProtocolReconnect();
        },
        this);
}

void HomeStatusReactions::endProtocolReconnect()
{
    // Also called with no wait pending, hence the check. The wait is cancelled before the pointer
    // is dropped, as it could not be reached through it afterwards.
    if (m_protocolReconnectWait)
        m_protocolReconnectWait->invalidate();
    m_protocolReconnectWait.reset();
    m_reconnectAsked = false;
    m_protocolReconnectStarted = false;
}

QString HomeStatusReactions::text(int key) const
{
    return m_localizer.text(key);
}

void HomeStatusReactions::replayState()
{
    // Runs the present state through the ordinary handlers, but without announcing it. The state
    // reports and analytics events are still made: a connected state, for example, sends its event
    // a second later.
    const XQVPNConnectionState state = m_model.connectionState();
    logweave::uiLogger().info(QStringLiteral("Current connection state: ") + xqVPNConnectionStateName(state));
    logweave::uiLogger().info(QStringLiteral("Current network: ") + optionalName(m_actions.currentNetwork()));
    switch (state) {
    case XQVPNConnectionState::connected:
        logweave::uiLogger().info(QStringLiteral("Calling onConnectedToVPN()"));
        onConnected(false);
        return;
    case XQVPNConnectionState::connecting:
    // A reconnecting state is replayed as a plain, unintentional connecting. It does not go
    // through onReconnecting(), so neither the reconnect notification nor the Always-On view
    // appears.
    case XQVPNConnectionState::reconnecting:
        logweave::uiLogger().info(QStringLiteral("Calling onConnectingToVPN(intentional: false)"));
        onConnecting(false);
        return;
    case XQVPNConnectionState::disconnected:
        break;
    }
    logweave::uiLogger().info(QStringLiteral("Calling onDisconnectedFromVPN(false, triggeredByUser: false)"));
    disconnectedEntry(false, false);
}

void HomeStatusReactions::disconnectedEntry(bool intentional, bool triggeredByUser)
{
    // The display is painted first. That already takes down the reconnect view, so the hide call
    // in onDisconnected() finds nothing left to do.
    m_presenter.showState(XQVPNConnectionState::disconnected);
    onDisconnected(intentional, triggeredByUser, false);
}

void HomeStatusReactions::onConnected(bool announce)
{
    logweave::uiLogger().info(QStringLiteral("ApplicationState: onConnectedToVPN"));
    logweave::uiLogger().info(
        QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onConnectedToVPN — current network: ") +
        optionalName(m_actions.currentNetwork()));
    logweave::uiLogger().info(QStringLiteral("ApplicationState: closure: connected"));
    m_statusLink.reportConnectionState(XQVPNConnectionState::connected);
    // Remembered for the notification at the end of this tunnel, when the current network may be
    // gone. Without a network the earlier name stays.
    if (const std::optional<ZQNetworkItem> network = m_actions.currentNetwork())
        m_tunnelLocationName = network->name;
    if (announce)
        showConnectedNotification();
    // Not tied to the notification: the event is also sent for a connect that is not announced.
    sendConnectedEventLater();
}

void HomeStatusReactions::sendConnectedEventLater()
{
    // No context object is given to the scheduler here, so the callback can outlive this object
    // and has to check the weak pointer.
    QPointer<HomeStatusReactions> weak(this);
    m_scheduler.scheduleAfter(1000ms, [weak] {
        if (!weak)
            return;
        // The facts are gathered when the delay has passed, not when the tunnel came up. An
        // internal address that arrives within that second is therefore part of the event.
        const HomeStatusAnalytics::Facts facts{weak->m_actions.currentNetwork(),
                                               weak->m_actions.internalIPAddress(),
                                               weak->m_statusLink.vpnProtocolAnalyticsValue()};
        weak->m_actions.sendAnalytics(HomeStatusAnalytics::connected(facts));
    });
}

void HomeStatusReactions::onConnecting(bool intentional)
{
    logweave::uiLogger().info(
        QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onConnectingToVPN — current network: ") +
        optionalName(m_actions.currentNetwork()) + QStringLiteral(", intentional: ") + boolText(intentional));
    m_statusLink.reportConnectionState(XQVPNConnectionState::connecting);
    // Only a connect the user did not ask for is recorded. The autoConnect builder reads just the
    // network, so the address and the protocol are left empty and 0.
    if (!intentional)
        m_actions.sendAnalytics(
            HomeStatusAnalytics::autoConnect({m_actions.currentNetwork(), std::nullopt, 0}));
}

void HomeStatusReactions::onDisconnected(bool intentional, bool triggeredByUser, bool announce)
{
    logweave::uiLogger().info(QStringLiteral("ApplicationState: onDisconnectedFromVPN"));
    logweave::uiLogger().info(
        QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onDisconnectedFromVPN — current network: ") +
        optionalName(m_actions.currentNetwork()) + QStringLiteral(", intentional: ") + boolText(intentional) +
        QStringLiteral(", triggeredByUser: ") + boolText(triggeredByUser));
    m_statusLink.reportConnectionState(XQVPNConnectionState::disconnected);
    m_presenter.hideAlwaysOnReconnect();
    // Stands before the early return below, so the user's own disconnect can be announced although
    // no event is sent for it.
    if (announce)
        showDisconnectedNotification();
    logweave::uiLogger().info(QStringLiteral("intentional: ") + boolText(intentional) +
                              QStringLiteral(" , triggeredByUser: ") + boolText(triggeredByUser));
    // Both flags are needed to skip the event: an intentional disconnect that the user did not
    // trigger is still recorded.
    if (intentional && triggeredByUser)
        return;
    // No internal address is passed, since the disconnected builder does not use one.
    const HomeStatusAnalytics::Facts facts{m_actions.currentNetwork(), std::nullopt,
                                           m_statusLink.vpnProtocolAnalyticsValue()};
    m_actions.sendAnalytics(HomeStatusAnalytics::disconnected(facts));
}

void HomeStatusReactions::onReconnecting()
{
    logweave::uiLogger().info(
        QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onReConnectingToVPN called"));
    // Taken once, so that the log lines and the event below name the same network even if the
    // calls in between change it.
    const std::optional<ZQNetworkItem> network = m_actions.currentNetwork();
    logweave::uiLogger().info(
        QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onReConnectingToVPN — current network: ") +
        optionalName(network));
    logweave::uiLogger().info(QStringLiteral("onReConnectingToVPN: invoking changeToAutoReconnectState()"));
    changeToAutoReconnectState();
    const bool alwaysOn = m_statusLink.alwaysOnOn();
    if (alwaysOn)
        logweave::uiLogger().info(QStringLiteral(
            "onReConnectingToVPN: determining notification content for AlwaysON reconnect flow"));
    // The choice is made before it is known whether it will be shown; when the reconnect was asked
    // for, it is simply dropped.
    const HomeNotificationChoice choice = HomeNotificationChoice::reconnecting(
        alwaysOn, m_statusLink.killSwitchOn(), [this](int key) { return text(key); });
    // Only the notification is held back for a protocol change; the display change above and the
    // event below happen all the same.
    if (m_reconnectAsked) {
        logweave::uiLogger().info(
            QStringLiteral("onReConnectingToVPN: the reconnect takes the new protocol — no notification"));
    } else {
        logweave::uiLogger().info(choice.logLine);
        m_statusLink.showNotification(choice.title, choice.description,
                                      QAUINotificationCategory::connecivity);
    }
    logweave::uiLogger().info(
        QStringLiteral("Sending auto-reconnect analytics event for network: ") + optionalName(network) +
        QStringLiteral(", id: ") +
        (network ? QStringLiteral("Optional(\"%1\")").arg(network->id) : QStringLiteral("nil")));
    m_actions.sendAnalytics(HomeStatusAnalytics::autoConnect({network, std::nullopt, 0}));
}

void HomeStatusReactions::changeToAutoReconnectState()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: changeToAutoReconnectState called"));
    if (m_statusLink.alwaysOnOn()) {
        logweave::uiLogger().info(QStringLiteral("Always-On is enabled — presenting alwaysOnReconnect UI"));
        // presentAlwaysOnReconnect() returns nothing and may decline, so the flag is compared
        // before and after. Connecting is reported only if it went from false to true: with no
        // network it stays false, and with the view already up it was true before, so neither case
        // reports.
        const bool wasShown = m_presenter.isAlwaysOnReconnectShown();
        m_presenter.presentAlwaysOnReconnect();
        if (!wasShown && m_presenter.isAlwaysOnReconnectShown())
            m_statusLink.reportConnectionState(XQVPNConnectionState::connecting);
        return;
    }
    // A tunnel that still counts as connected is left as it is: no auto-reconnect mark is set and
    // no connecting is reported.
    if (m_statusLink.isConnectedToVPN()) {
        logweave::uiLogger().info(QStringLiteral("VPN is already connected — skipping auto reconnect"));
        logweave::uiLogger().info(
            QStringLiteral("changeToAutoReconnectState -- skipping, isConnectedToVPN true"));
        return;
    }
    logweave::uiLogger().info(QStringLiteral("changeToAutoReconnectState --> autoReconnectInProgress"));
    // Without Always-On the presenter's reconnect view is not used, so the mark it would have set
    // is set here, before the connecting is reported.
    m_actions.setAutoReconnectInProgress(true);
    logweave::uiLogger().info(
        QStringLiteral("Triggering auto reconnect via onConnectingToVPN(intentional: false)"));
    onConnecting(false);
}

void HomeStatusReactions::onError(const XQVPNConnectionError &error)
{
    logweave::uiLogger().info(QStringLiteral("onErrorConnectingToVPN: ") + error.message);
    m_statusLink.reportConnectionState(XQVPNConnectionState::disconnected);
    // The order matters: the error display comes first and the full disconnected display is
    // painted over it, so the widgets end in the disconnected look, the button and label included.
    m_presenter.showConnectionError();
    m_presenter.showState(XQVPNConnectionState::disconnected);
    // With both flags false the disconnected event is sent in any case, while the notification
    // still depends on whether the disconnect is news.
    onDisconnected(false, false, m_notice.disconnectedIsNews());
    logweave::uiLogger().info(QStringLiteral("Forced disconnect triggered due to connection error"));
    QPointer<HomeStatusReactions> weak(this);
    // The calls above have already hidden the reconnect view. This deferred call takes it down
    // again if another handler of the same error puts it up in the meantime; otherwise it returns
    // early.
    m_scheduler.scheduleAfter(0ms, [weak] {
        if (weak)
            weak->m_presenter.hideAlwaysOnReconnect();
    });
}

void HomeStatusReactions::onInterrupted(const std::optional<ZQError> &error)
{
    logweave::uiLogger().info(QStringLiteral("ConnectionToVPNInterrupted called"));
    // An interruption is only recorded here. The state report, the display and the notification
    // are left to the other events.
    const HomeStatusAnalytics::Facts facts{m_actions.currentNetwork(), m_actions.internalIPAddress(),
                                           m_statusLink.vpnProtocolAnalyticsValue()};
    m_actions.sendAnalytics(HomeStatusAnalytics::interrupted(facts, error, threadCallStack(20)));
}

void HomeStatusReactions::onTrustedWiredNetworkStatusUpdated()
{
    // An untrusted network gets past this point only with Always-On off; a trusted one does so
    // with either setting.
    if (!m_actions.isTrustedWiredNetwork() && m_actions.enableAlwaysOn())
        return;
    m_statusLink.refreshMenusSwgStatus();
    // The menus are refreshed in every case that gets this far, but the notification is for a
    // disconnected tunnel only, and only if the pause was not announced already.
    if (m_actions.connectionState() != XQVPNConnectionState::disconnected)
        return;
    if (m_statusLink.isTrustedNetworkPauseAnnounced())
        return;
    m_statusLink.showNotification(text(LocalizationKey::trustedNetworkOnTitle),
                                  text(LocalizationKey::alwaysOnDisabledMsg),
                                  QAUINotificationCategory::connecivity);
}

void HomeStatusReactions::onLatency(const QString &result, qint64 vpnProtocol)
{
    logweave::uiLogger().info(QStringLiteral("MainSubController -- onVPNLatencyMeasurementResultReceived: ") +
                              result);
    // The protocol in the facts stays 0 because the latency builder takes it as an argument. The
    // event is built for its description in the log and goes no further.
    const HomeStatusAnalytics::Facts facts{m_actions.currentNetwork(), m_actions.internalIPAddress(), 0};
    logweave::uiLogger().info(QStringLiteral("Ping event: ") +
                              HomeStatusAnalytics::latency(facts, result, vpnProtocol).description());
}

void HomeStatusReactions::showConnectedNotification()
{
    // Asked when the notification is due, so a changed setting counts at once. The reconnect
    // notification does not ask for it in onReconnecting().
    if (!m_statusLink.connectNotificationsOn())
        return;
    HomeNotificationChoice::ConnectedFacts facts;
    facts.wifiSecurity = m_statusLink.enableWiFiSecurity();
    facts.unsecured = m_isUnsecured;
    facts.startedOnLaunch = m_statusLink.wasVPNStartedOnLaunch();
    // Without a network the location name keeps its default, and the choice of text has to cope
    // with that.
    if (const std::optional<ZQNetworkItem> network = m_actions.currentNetwork())
        facts.locationName = network->name;
    const HomeNotificationChoice choice =
        HomeNotificationChoice::connected(facts, [this](int key) { return text(key); });
    logweave::uiLogger().info(choice.logLine);
    m_statusLink.showNotification(choice.title, choice.description, QAUINotificationCategory::connecivity);
}

void HomeStatusReactions::showDisconnectedNotification()
{
    if (!m_statusLink.connectNotificationsOn())
        return;
    // The location of the tunnel that ended, also when the daemon cleared it first (a sign-out).
    const std::optional<ZQNetworkItem> network = m_actions.currentNetwork();
    // The remembered name wins over the current network. If the tunnel to Oslo ends and Rome is
    // chosen before this runs, the text still names Oslo; the current network serves only when no
    // name was stored.
    std::optional<QString> name = m_tunnelLocationName;
    if (!name && network)
        name = network->name;
    const HomeNotificationChoice choice = HomeNotificationChoice::disconnected(name);
    // Cleared once the text is composed, so that the next tunnel cannot end under this one's name.
    m_tunnelLocationName.reset();
    m_statusLink.showNotification(choice.title, choice.description, QAUINotificationCategory::connecivity);
    logweave::uiLogger().info(choice.logLine);
}
