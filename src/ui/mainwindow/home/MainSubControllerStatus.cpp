// MainSubController: the connection state on screen, the daemon's status callbacks, the option
// chips and the Always-On reconnect banner.

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/mainwindow/HomeStatusLink.h"
#include "services/mainwindow/MainWindowActions.h"
#include "shared/Clock.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "states/ThreadCallStack.h"
#include "ui/mainwindow/home/alwayson/AlwaysOnReconnectView.h"
#include "ui/mainwindow/home/chips/MainConnectionOptionsView.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/HomeNotificationChoice.h"
#include "ui/mainwindow/home/HomeStatusAnalytics.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/mainwindow/home/MainSubControllerStatusCallbacks.h"

namespace {

using namespace std::chrono_literals;

// Brings the VPN state to the home tab and turns status callbacks into display changes,
// notifications and analytics. An entry such as onConnectedToVPN reports the state through
// m_statusLink and then calls its handler, which asks HomeStateDisplay::forState what should be
// visible and passes the answer to applyDisplay. Reconnecting takes its own route through
// changeToAutoReconnectState, which chooses between the Always-On banner and the plain connecting
// display. The ticker, the banner flag and the reachability flag are kept even when there is no
// view. setupSDKDelegates hands m_statusCallbacks the two roles it needs to receive status
// updates.
logweave::Logger &log()
{
    return logweave::uiLogger();
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// For log lines only: a network named Oslo becomes Optional("Oslo"), and a missing one becomes
// nil.
QString optionalName(const std::optional<ZQNetworkItem> &network)
{
    return network ? QStringLiteral("Optional(\"%1\")").arg(network->name) : QStringLiteral("nil");
}

} // namespace

// --- the state handlers ----------------------------------------------------------------------

void MainSubController::updateStatusViewUIOnLoaded()
{
    // Replays the present state through the same entries the callbacks use, so it does more than
    // paint: it reports the state again and can post notifications and send analytics.
    log().info(QStringLiteral("MainSubController: updateStatusViewUIOnLoaded called"));
    const XQVPNConnectionState state = m_actions.connectionState();
    log().info(QStringLiteral("Current connection state: ") + ConnectTapDecision::stateWord(state));
    const std::optional<ZQNetworkItem> network = m_actions.currentNetwork();
    log().info(QStringLiteral("Current network: ") + optionalName(network));
    switch (state) {
    case XQVPNConnectionState::connected:
        log().info(QStringLiteral("Calling onConnectedToVPN()"));
        onConnectedToVPN();
        return;
    case XQVPNConnectionState::connecting:
    // Reconnecting is replayed as plain connecting rather than through onReConnectingToVPN, so the
    // replay posts no reconnect notification.
    case XQVPNConnectionState::reconnecting:
        log().info(QStringLiteral("Calling onConnectingToVPN(intentional: false)"));
        onConnectingToVPN(false);
        return;
    case XQVPNConnectionState::disconnected:
        break;
    }
    // The switch has no default, so a value outside the enumerators arrives here together with
    // disconnected; the state word tells them apart for the warning.
    if (ConnectTapDecision::stateWord(state) == QLatin1String("unknown"))
        log().warning(QStringLiteral("MainSubController: unknown connection state %1 — shown as disconnected")
                          .arg(int(state)));
    log().info(QStringLiteral("Calling onDisconnectedFromVPN(false, triggeredByUser: false)"));
    // With both arguments false, the disconnected event is sent as well; only a pair of true
    // values holds it back.
    onDisconnectedFromVPN(false, false);
}

HomeStateDisplay::Facts MainSubController::displayFacts() const
{
    // Read anew for each display, so a change of Always-On or of the wired network counts from the
    // next state change.
    HomeStateDisplay::Facts facts;
    facts.alwaysOn = m_actions.enableAlwaysOn();
    facts.trustedWired = m_actions.isTrustedWiredNetwork();
    return facts;
}

// Carries out a display description. An optional that is not set means "leave as it is", not
// "clear". The ticker, the notifications and the settings are handled before the view test, so
// they work while no widgets exist.
void MainSubController::applyDisplay(const HomeStateDisplay &display)
{
    using Visibility = HomeStateDisplay::Visibility;
    // Only reset and restart act here; any other value leaves a running ticker untouched.
    if (display.ticker == HomeStateDisplay::Ticker::reset) {
        resetConnectedTimer();
        log().info(QStringLiteral("Connected timer reset"));
    } else if (display.ticker == HomeStateDisplay::Ticker::restart) {
        startConnectedTimer();
    }
    if (display.notification == HomeStateDisplay::Notification::connected)
        showConnectedNotification();
    else if (display.notification == HomeStateDisplay::Notification::disconnected)
        showDisconnectedNotification();
    // The test asks whether a value is present, not whether it is true: a stored false is passed
    // on and lifts the lock, while an unset one changes nothing. The auto-reconnect mark below
    // works the same way.
    if (display.vpnSettingsChangingDisabled)
        m_actions.setVpnSettingsChangingDisabled(*display.vpnSettingsChangingDisabled);
    if (display.autoReconnectInProgress)
        m_actions.setAutoReconnectInProgress(*display.autoReconnectInProgress);
    if (m_view) {
        if (display.button)
            setButtonState(*display.button);
        // The label changes only when both text and colour are given, so it cannot end up with a
        // new text in an old colour.
        if (display.labelKey && display.labelColor)
            m_view->setConnectionState(m_localizer.text(*display.labelKey), *display.labelColor);
        if (display.graphic)
            m_view->networkView()->changeConnectionState(*display.graphic);
        MainConnectionInfoView *info = m_view->connectionInfoView();
        if (display.connectionInfo == Visibility::hidden) {
            info->setHidden(true);
        } else if (display.connectionInfo == Visibility::shown) {
            // The location is reset while the panel is still hidden, so that it does not reappear
            // with the details of the previous connection, and is updated once the panel is
            // visible.
            info->resetGatewayLocation();
            info->setHidden(false);
            info->updateGatewayLocation();
            log().info(QStringLiteral("Region name updated in connectionInfoView"));
        }
    }
    if (display.alwaysOnReconnect == Visibility::shown) {
        // Set even without a view, because presentAlwaysOnReconnect and hideAlwaysOnReconnect go
        // by this flag and not by the widget.
        m_alwaysOnReconnectShown = true;
        if (m_view) {
            // The banner and the controller container take turns: one is shown while the other is
            // hidden, and hideAlwaysOnReconnect swaps them back.
            m_view->alwaysOnReconnectView()->setHidden(false);
            log().info(QStringLiteral("alwaysOnReconnectView shown"));
            m_view->controllerContainerView()->setHidden(true);
            log().info(QStringLiteral("controllerContainerView hidden"));
        }
    } else if (display.alwaysOnReconnect == Visibility::hidden) {
        hideAlwaysOnReconnect();
    }
    if (display.refreshChips)
        refreshOptionsView();
}

void MainSubController::onConnectingToVPN_handler()
{
    log().info(QStringLiteral("MainSubController: onConnectingToVPN_handler called"));
    applyDisplay(HomeStateDisplay::forState(HomeStateDisplay::State::connecting, displayFacts()));
    log().info(QStringLiteral("Connection state label updated to 'Connecting...'"));
}

void MainSubController::onConnectedToVPN_handler()
{
    log().info(QStringLiteral("MainSubController: onConnectedToVPN_handler called"));
    // Kept in a variable because the log line below names the button state that was chosen; any
    // state other than disconnect, or none, is logged as .disconnectDisabled.
    const HomeStateDisplay display =
        HomeStateDisplay::forState(HomeStateDisplay::State::connected, displayFacts());
    applyDisplay(display);
    log().info(QStringLiteral("Connect button state changed to: ") +
               (display.button == ConnectButtonStates::disconnect ? QStringLiteral(".disconnect")
                                                                  : QStringLiteral(".disconnectDisabled")));
    log().info(QStringLiteral("Network view state set to connected"));
}

void MainSubController::onDisconnectedFromVPN_handler()
{
    log().info(QStringLiteral("MainSubController: onDisconnectedFromVPN_handler called"));
    applyDisplay(HomeStateDisplay::forState(HomeStateDisplay::State::disconnected, displayFacts()));
    log().info(QStringLiteral("Connection state label set to 'Connect to'"));
    log().info(QStringLiteral("VPN settings change re-enabled"));
}

void MainSubController::onErrorConnectingToVPN_handler(const XQVPNConnectionError &error)
{
    log().info(QStringLiteral("MainSubController: onErrorConnectingToVPN_handler called with error: ") +
               error.message);
    // The error goes up first, then the error display is applied, and the disconnected display
    // follows last, so where both set the same item the disconnected one wins.
    showErrorView(QString(), error.message);
    log().info(QStringLiteral("Error view is now visible with connection error"));
    applyDisplay(HomeStateDisplay::forState(HomeStateDisplay::State::connectionError, displayFacts()));
    log().info(QStringLiteral("Forced disconnect triggered due to connection error"));
    // Runs the whole disconnect path and not just its painting: the state is reported, the
    // reconnect banner is hidden and the disconnected event is sent.
    onDisconnectedFromVPN(false, false);
}

void MainSubController::changeToAutoReconnectState()
{
    log().info(QStringLiteral("MainSubController: changeToAutoReconnectState called"));
    // Always-On is asked first, so its banner is chosen before the connection state is looked at.
    // Without Always-On, a link that already counts as connected is left alone.
    if (m_statusLink.alwaysOnOn()) {
        log().info(QStringLiteral("Always-On is enabled — presenting alwaysOnReconnect UI"));
        presentAlwaysOnReconnect();
        return;
    }
    if (!m_statusLink.isConnectedToVPN()) {
        log().info(QStringLiteral("changeToAutoReconnectState --> autoReconnectInProgress"));
        m_actions.setAutoReconnectInProgress(true);
        log().info(QStringLiteral("Triggering auto reconnect via onConnectingToVPN(intentional: false)"));
        // False marks the attempt as automatic, which makes onConnectingToVPN send the
        // auto-connect event.
        onConnectingToVPN(false);
        return;
    }
    log().info(QStringLiteral("VPN is already connected — skipping auto reconnect"));
    log().info(QStringLiteral("changeToAutoReconnectState -- skipping, isConnectedToVPN true"));
}

bool MainSubController::isAlwaysOnReconnectShown() const
{
    return m_alwaysOnReconnectShown;
}

void MainSubController::presentAlwaysOnReconnect()
{
    log().info(QStringLiteral("presentAlwaysOnReconnect called"));
    // With no location there is nothing to reconnect to, and the banner would replace a container
    // that the empty state manages.
    if (!m_actions.currentNetwork()) {
        log().info(QStringLiteral("presentAlwaysOnReconnect skipped: currentNetwork is nil"));
        return;
    }
    // Repeated reconnect callbacks end here, so the connecting state is not reported again for a
    // banner that is already up.
    if (m_alwaysOnReconnectShown) {
        log().info(
            QStringLiteral("presentAlwaysOnReconnect skipped: alwaysOnReconnectView is already visible"));
        return;
    }
    log().info(QStringLiteral("Starting Always-On reconnect UI flow"));
    // The mark set here is taken back by hideAlwaysOnReconnect, which therefore has to follow at
    // the end of each reconnect.
    m_actions.setAutoReconnectInProgress(true);
    m_statusLink.reportConnectionState(XQVPNConnectionState::connecting);
    applyDisplay(HomeStateDisplay::forState(HomeStateDisplay::State::alwaysOnReconnect, displayFacts()));
}

void MainSubController::hideAlwaysOnReconnect()
{
    log().info(QStringLiteral("hideAlwaysOnReconnect called"));
    // More than a shortcut: several paths call this with no banner up, for example each
    // disconnect. Going on would show the controller container even where the empty state has
    // hidden it.
    if (!m_alwaysOnReconnectShown) {
        log().info(QStringLiteral("hideAlwaysOnReconnect skipped — already hidden"));
        return;
    }
    // The flag and the reconnect mark are cleared before the view test, so they do not stay behind
    // when the view has been released.
    m_alwaysOnReconnectShown = false;
    m_actions.setAutoReconnectInProgress(false);
    if (!m_view)
        return;
    m_view->controllerContainerView()->setHidden(false);
    log().info(QStringLiteral("controllerContainerView shown"));
    m_view->alwaysOnReconnectView()->setHidden(true);
    log().info(QStringLiteral("alwaysOnReconnectView hidden"));
}

// Collects the facts, lets ConnectionOptionChip::homeChoice pick the chips and paints the row. It
// reads everything anew, so callers need only call it after something has changed.
void MainSubController::refreshOptionsView()
{
    log().info(QStringLiteral("MainSubController: refreshOptionsView"));
    ConnectionOptionChip::Facts facts;
    facts.alwaysOn = m_actions.enableAlwaysOn();
    facts.trustedWired = m_actions.isTrustedWiredNetwork();
    log().info(QStringLiteral("Should show Always on chip result: ") +
               boolText(facts.alwaysOn && !facts.trustedWired));
    // A trusted wired network rules out the policy chip: with trustedWired true the result is
    // false and the policy is not even asked. With trustedWired false the policy's answer decides.
    facts.trustedPolicy = !facts.trustedWired && m_statusLink.isConnectedUnderTrustedNetworkPolicy();
    facts.swgActive = m_statusLink.isSWGProtectionActive();
    log().info(QStringLiteral("MainSubController: isSWGEnabled: ") + boolText(facts.swgActive));
    // Without a current network these three facts keep the defaults of Facts.
    if (const std::optional<ZQNetworkItem> network = m_actions.currentNetwork()) {
        facts.splitTunneling = network->splitTunneling;
        facts.dnsFiltering = network->dnsFiltering;
        facts.privateDNS = network->privateDNS;
    }
    const QList<ConnectionOptionChipsType> chips = ConnectionOptionChip::homeChoice(facts);
    // Tested only here, so the log shows the facts even when there is no row to paint.
    if (!m_view)
        return;
    MainConnectionOptionsView *row = m_view->connectionOptionsView();
    if (chips.isEmpty()) {
        log().info(QStringLiteral("No connection options available — hiding options view"));
        // The row is emptied before it is hidden, so no old chips remain in it for the next time
        // it is shown.
        row->resetView();
        log().info(
            QStringLiteral("MainSubController: hideConnectedOptionsView called — hiding options view"));
        row->setHidden(true);
        return;
    }
    log().info(
        QStringLiteral("Configured and showing connection options view with %1 options").arg(chips.size()));
    ConnectionOptionChips options;
    for (ConnectionOptionChipsType chip : chips)
        options << chip;
    // Configured first and shown afterwards, so the row appears with its new chips already in
    // place.
    row->configure(options);
    row->setHidden(false);
}

void MainSubController::onSwgStatusUpdated()
{
    log().info(QStringLiteral("MainSubController: SWG State Updated"));
    if (!m_view)
        return;
    // The chips are refreshed in either case; with no current network the location display is
    // redone too, because the empty state may be what is on screen.
    refreshOptionsView();
    if (!m_actions.currentNetwork())
        showLocation(std::nullopt);
}

// --- the ticker and the notifications --------------------------------------------------------

void MainSubController::startConnectedTimer()
{
    // The old helper is detached and stopped before a new one is made, so two timers never post
    // ticks side by side.
    if (m_connectedTimerHelper) {
        resetConnectedTimer();
        log().info(QStringLiteral("Previous connectedTimerHelper reset (if existed)"));
    }
    std::optional<QDateTime> start = m_actions.vpnConnectedDateTime();
    // An optional can hold a QDateTime that is not a valid date. Such a value is turned into "no
    // start", so the helper never receives it.
    if (start && !start->isValid()) {
        log().warning(QStringLiteral("MainSubController: the daemon's connection start is not a date"));
        start.reset();
    }
    m_connectedTimerHelper = std::make_unique<ConnectedTimerHelper>(start, m_scheduler, m_clock);
    log().info(QStringLiteral("connectedTimerHelper initialized with start date: ") +
               (start ? QStringLiteral("Optional(\"%1\")").arg(start->toString(Qt::ISODateWithMs))
                      : QStringLiteral("nil")));
    // The callback captures the notification center and not the controller, so the center has to
    // outlive the helper.
    NotificationCenter *center = &m_center;
    // Attached before startTimer, so that even the first tick has a receiver.
    m_connectedTimerHelper->onConnectionTimeUpdated = [center](double elapsed) {
        center->post(tickTimeUpdated, {{timeConnectedKey, connectedTimeString(elapsed)}});
    };
    m_connectedTimerHelper->startTimer();
    log().info(QStringLiteral("Connection timer started"));
}

void MainSubController::resetConnectedTimer()
{
    log().info(QStringLiteral("MainSubController: resetConnectedTimer called"));
    if (m_connectedTimerHelper) {
        // The callback is removed before the timer is stopped, so no further time is posted during
        // the shutdown. Calling this without a helper is allowed and does nothing but log.
        m_connectedTimerHelper->onConnectionTimeUpdated = nullptr;
        m_connectedTimerHelper->stopTimer();
    }
    m_connectedTimerHelper.reset();
}

void MainSubController::syncTickerWithDaemon()
{
    // Acts only on a mismatch. Connected with a running helper changes nothing, so the displayed
    // time is not restarted; connected without one starts it, and not connected with one resets
    // it.
    const bool connected = m_actions.connectionState() == XQVPNConnectionState::connected;
    if (connected && !m_connectedTimerHelper)
        startConnectedTimer();
    else if (!connected && m_connectedTimerHelper)
        resetConnectedTimer();
}

void MainSubController::showConnectedNotification()
{
    // The user's setting is checked before anything is gathered; when it is off, no choice is made
    // or logged.
    if (!m_statusLink.connectNotificationsOn())
        return;
    HomeNotificationChoice::ConnectedFacts facts;
    facts.wifiSecurity = m_statusLink.enableWiFiSecurity();
    facts.unsecured = m_isUnsecured;
    facts.startedOnLaunch = m_statusLink.wasVPNStartedOnLaunch();
    // Without a current network the location name stays unset, and HomeNotificationChoice has to
    // word the text without it.
    if (const std::optional<ZQNetworkItem> network = m_actions.currentNetwork())
        facts.locationName = network->name;
    // The choice only picks the texts, fetching them by key through the callback; showing them is
    // left to m_statusLink.
    const HomeNotificationChoice choice =
        HomeNotificationChoice::connected(facts, [this](int key) { return m_localizer.text(key); });
    log().info(choice.logLine);
    m_statusLink.showNotification(choice.title, choice.description, QAUINotificationCategory::connecivity);
}

void MainSubController::showDisconnectedNotification()
{
    if (!m_statusLink.connectNotificationsOn())
        return;
    const std::optional<ZQNetworkItem> network = m_actions.currentNetwork();
    // An optional name is passed on, so a disconnect without a known network still gets a
    // notification.
    const HomeNotificationChoice choice =
        HomeNotificationChoice::disconnected(network ? std::optional<QString>(network->name) : std::nullopt);
    m_statusLink.showNotification(choice.title, choice.description, QAUINotificationCategory::connecivity);
    log().info(choice.logLine);
}

// --- the callback entries --------------------------------------------------------------------

void MainSubController::setupSDKDelegates()
{
    log().info(QStringLiteral("MainSubController: setupSDKDelegates called"));
    // The same object takes both roles, VPN status and connectivity. This has to happen before
    // status changes are expected to reach the screen through it.
    m_statusLink.takeVpnStatusRole(m_statusCallbacks);
    log().info(QStringLiteral("vpnStatusUpdatesDelegate set"));
    m_statusLink.takeConnectivityRole(m_statusCallbacks);
    log().info(QStringLiteral("connectivityDelegate set"));
}

void MainSubController::onConnectedToVPN()
{
    log().info(QStringLiteral("ApplicationState: onConnectedToVPN"));
    log().info(QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onConnectedToVPN — current network: ") +
               optionalName(m_actions.currentNetwork()));
    log().info(QStringLiteral("ApplicationState: closure: connected"));
    // The state is reported before anything is painted, the same order as in onConnectingToVPN and
    // onDisconnectedFromVPN.
    m_statusLink.reportConnectionState(XQVPNConnectionState::connected);
    onConnectedToVPN_handler();
    sendConnectedEventLater();
}

void MainSubController::sendConnectedEventLater()
{
    QPointer<MainSubController> weak(this);
    // The facts are read when the task runs, one second after the connect, so the event carries
    // the network and internal address of that moment. The weak pointer covers a controller
    // destroyed during the wait.
    m_scheduler.scheduleAfter(1000ms, [weak] {
        if (!weak)
            return;
        const HomeStatusAnalytics::Facts facts{weak->m_actions.currentNetwork(),
                                               weak->m_actions.internalIPAddress(),
                                               weak->m_statusLink.vpnProtocolAnalyticsValue()};
        weak->m_actions.sendAnalytics(HomeStatusAnalytics::connected(facts));
    });
}

void MainSubController::onConnectingToVPN(bool intentional)
{
    log().info(QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onConnectingToVPN — current network: ") +
               optionalName(m_actions.currentNetwork()) + QStringLiteral(", intentional: ") +
               boolText(intentional));
    m_statusLink.reportConnectionState(XQVPNConnectionState::connecting);
    onConnectingToVPN_handler();
    // The argument affects nothing but the analytics: the display is the same for a user's
    // connect, which sends no auto-connect event from here.
    if (!intentional)
        m_actions.sendAnalytics(
            HomeStatusAnalytics::autoConnect({m_actions.currentNetwork(), std::nullopt, 0}));
}

void MainSubController::onDisconnectedFromVPN(bool intentional, bool triggeredByUser)
{
    log().info(QStringLiteral("ApplicationState: onDisconnectedFromVPN"));
    log().info(
        QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onDisconnectedFromVPN — current network: ") +
        optionalName(m_actions.currentNetwork()) + QStringLiteral(", intentional: ") + boolText(intentional) +
        QStringLiteral(", triggeredByUser: ") + boolText(triggeredByUser));
    m_statusLink.reportConnectionState(XQVPNConnectionState::disconnected);
    onDisconnectedFromVPN_handler();
    // Called whatever the display above contained, so a disconnect always ends the banner and its
    // auto-reconnect mark.
    hideAlwaysOnReconnect();
    log().info(QStringLiteral("intentional: ") + boolText(intentional) +
               QStringLiteral(" , triggeredByUser: ") + boolText(triggeredByUser));
    // Only a disconnect that is both intentional and made by the user skips the event below. An
    // intentional one not triggered by the user, true and false, is still sent.
    if (intentional && triggeredByUser)
        return;
    const HomeStatusAnalytics::Facts facts{m_actions.currentNetwork(), std::nullopt,
                                           m_statusLink.vpnProtocolAnalyticsValue()};
    m_actions.sendAnalytics(HomeStatusAnalytics::disconnected(facts));
}

void MainSubController::onReConnectingToVPN()
{
    // Read once at the start, so the log lines and the analytics event name the same network even
    // if it changes while the display is being updated.
    const std::optional<ZQNetworkItem> network = m_actions.currentNetwork();
    log().info(QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onReConnectingToVPN called"));
    log().info(
        QStringLiteral("ZQVPNConnectionStatusUpdatesDelegate: onReConnectingToVPN — current network: ") +
        optionalName(network));
    log().info(QStringLiteral("onReConnectingToVPN: invoking changeToAutoReconnectState()"));
    // The screen changes first; the notification and the event follow even when
    // changeToAutoReconnectState finds nothing to do.
    changeToAutoReconnectState();
    const bool alwaysOn = m_statusLink.alwaysOnOn();
    const bool killSwitch = m_statusLink.killSwitchOn();
    if (alwaysOn)
        log().info(QStringLiteral(
            "onReConnectingToVPN: determining notification content for AlwaysON reconnect flow"));
    // Unlike the connected and disconnected notifications, this one does not depend on
    // connectNotificationsOn(). Always-On and the kill switch decide its wording.
    const HomeNotificationChoice choice = HomeNotificationChoice::reconnecting(
        alwaysOn, killSwitch, [this](int key) { return m_localizer.text(key); });
    log().info(choice.logLine);
    m_statusLink.showNotification(choice.title, choice.description, QAUINotificationCategory::connecivity);
    log().info(QStringLiteral("Sending auto-reconnect analytics event for network: ") +
               optionalName(network) + QStringLiteral(", id: ") +
               (network ? QStringLiteral("Optional(\"%1\")").arg(network->id) : QStringLiteral("nil")));
    m_actions.sendAnalytics(HomeStatusAnalytics::autoConnect({network, std::nullopt, 0}));
}

void MainSubController::onErrorConnectingToVPN(const XQVPNConnectionError &error)
{
    log().info(QStringLiteral("onErrorConnectingToVPN: ") + error.message);
    // Reported as disconnected before the handler shows the error, since a failed attempt leaves
    // no connection.
    m_statusLink.reportConnectionState(XQVPNConnectionState::disconnected);
    onErrorConnectingToVPN_handler(error);
    QPointer<MainSubController> weak(this);
    // The handler has already hidden the banner through onDisconnectedFromVPN; this scheduled
    // second call catches one presented in the meantime and otherwise only logs.
    m_scheduler.scheduleAfter(0ms, [weak] {
        if (weak)
            weak->hideAlwaysOnReconnect();
    });
}

void MainSubController::connectionToVPNInterrupted(const std::optional<ZQError> &error)
{
    log().info(QStringLiteral("ConnectionToVPNInterrupted called"));
    // An interruption is only recorded: neither the reported state nor the screen changes here,
    // which is left to the status callbacks.
    const HomeStatusAnalytics::Facts facts{m_actions.currentNetwork(), m_actions.internalIPAddress(),
                                           m_statusLink.vpnProtocolAnalyticsValue()};
    m_actions.sendAnalytics(HomeStatusAnalytics::interrupted(facts, error, threadCallStack(20)));
}

void MainSubController::onTrustedWiredNetworkStatusUpdated()
{
    // Stops only for an untrusted network with Always-On enabled. A trusted network, or Always-On
    // being off, goes on to refresh the chips and menus.
    if (!m_actions.isTrustedWiredNetwork() && m_actions.enableAlwaysOn())
        return;
    refreshOptionsView();
    m_statusLink.refreshMenusSwgStatus();
    // The notification is meant for the disconnected state; in any other state the refreshed chips
    // and menus are enough.
    if (m_actions.connectionState() != XQVPNConnectionState::disconnected)
        return;
    // Keeps the user from being told twice about the same pause.
    if (m_statusLink.isTrustedNetworkPauseAnnounced())
        return;
    m_statusLink.showNotification(m_localizer.text(LocalizationKey::trustedNetworkOnTitle),
                                  m_localizer.text(LocalizationKey::alwaysOnDisabledMsg),
                                  QAUINotificationCategory::connecivity);
}

void MainSubController::onAlwaysOnStatusChanged(bool status)
{
    refreshOptionsView();
    // The button follows the status passed in, while the chips above read enableAlwaysOn() from
    // m_actions, so that value has to be up to date before this is called.
    if (status)
        setButtonState(ConnectButtonStates::disconnectDisabled);
    else if (m_actions.connectionState() == XQVPNConnectionState::connected)
        setButtonState(ConnectButtonStates::disconnect);
    else
        setButtonState(ConnectButtonStates::connect);
}

void MainSubController::onConnectionUnReachable()
{
    log().info(QStringLiteral("onConnectionUnReachable.."));
    QString first = m_localizer.text(LocalizationKey::internetConnectionUnavailableErrorPart1);
    // The placeholder is checked first because QString::arg on a text without one logs a warning
    // and inserts nothing; a translation may leave the product name out.
    if (first.contains(QLatin1String("%1")))
        first = first.arg(GlobalConstants::appProductName());
    showErrorView(QString(),
                  first + u'\n' + m_localizer.text(LocalizationKey::internetConnectionUnavailableErrorPart2));
    // Remembers that the error on screen concerns reachability, which onConnectionReachable needs
    // to know.
    m_isConnectionReachable = false;
}

void MainSubController::onConnectionReachable()
{
    log().info(QStringLiteral("onConnectionReachable.."));
    // Hides the error only after a loss of connectivity. A repeated "reachable" callback would
    // otherwise remove an unrelated error, such as one from a failed connect.
    if (!m_isConnectionReachable)
        hideErrorView();
    m_isConnectionReachable = true;
}

void MainSubController::onInternalIpChanged(const std::optional<QString> &address)
{
    // The address is not stored here, so without a view this update has no effect.
    if (m_view)
        m_view->connectionInfoView()->updateInternalIp(address);
}

void MainSubController::onVPNLatencyMeasurementResultReceived(const QString &result, qint64 vpnProtocol)
{
    log().info(QStringLiteral("MainSubController -- onVPNLatencyMeasurementResultReceived: ") + result);
    // The protocol comes as an argument of its own, so its place in the facts is filled with 0.
    // The event is built for the text of the log line.
    const HomeStatusAnalytics::Facts facts{m_actions.currentNetwork(), m_actions.internalIPAddress(), 0};
    log().info(QStringLiteral("Ping event: ") +
               HomeStatusAnalytics::latency(facts, result, vpnProtocol).description());
}
