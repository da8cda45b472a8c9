/*
 * Carries a tap on any connect control through to a daemon request. connectTap drops repeats,
 * gathers the facts once and lets ConnectTapDecision choose; the tap then stops, disconnects
 * through performIntentionalDisconnect, or passes the trusted-wired check on its way to
 * connectToVPN. The daemon's answers arrive in callbacks that hold a QPointer, because this object
 * may be gone by then. The wait handle and its banner flag tie the waiting banner to one connect
 * request, and endWait clears both.
 */
#include "ui/mainwindow/home/HomeConnectTaps.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/mainwindow/HomeStatusLink.h"
#include "services/mainwindow/MainWindowActions.h"
#include "shared/Clock.h"
#include "shared/LocalizationKey.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/kit/extensions/PickOrigin.h"
#include "ui/mainwindow/home/HomeBanners.h"
#include "ui/mainwindow/home/HomeStatusPresenter.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/MainWindowRouting.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>

#include <utility>

// An object reads as its class name, and a QAbstractButton adds its text: a QPushButton labelled
// "Connect" gives "QPushButton(Connect)". A QAction is not a QAbstractButton, so it gives its
// class name alone.
QString HomeConnectTaps::senderDescription(const QVariant &sender)
{
    if (auto *object = sender.value<QObject *>()) {
        if (auto *button = qobject_cast<QAbstractButton *>(object))
            return QStringLiteral("%1(%2)").arg(QString::fromLatin1(object->metaObject()->className()),
                                                button->text());
        return QString::fromLatin1(object->metaObject()->className());
    }
    if (!sender.isValid())
        return QStringLiteral("nil");
    return sender.toString();
}

// The collaborators are kept by reference and must outlive this object; the environment's
// callbacks are moved in and owned here.
HomeConnectTaps::HomeConnectTaps(DaemonModel &model, ConnectionEvents &events, MainWindowActions &actions,
                                 MainWindowRouting &routing, const Clock &clock, Scheduler &scheduler,
                                 HomeStatusLink &statusLink, HomeStatusPresenter &presenter,
                                 HomeBanners &banners, Environment environment, QObject *parent)
    : QObject(parent), m_model(model), m_events(events), m_actions(actions), m_routing(routing),
      m_clock(clock), m_scheduler(scheduler), m_statusLink(statusLink), m_presenter(presenter),
      m_banners(banners), m_env(std::move(environment))
{
}

// Everything is read anew on each call and nothing is cached, so a caller that needs consistent
// values must keep the returned copy.
ConnectTapDecision::Facts HomeConnectTaps::facts() const
{
    ConnectTapDecision::Facts facts;
    facts.forcedUpdate = m_actions.isForcedUpdateAvailable();
    facts.hasCurrentLocation = m_actions.currentNetwork().has_value();
    facts.alwaysOn = m_actions.enableAlwaysOn();
    facts.trustedWired = m_actions.isTrustedWiredNetwork();
    // The last argument is true only when a snapshot has arrived and the daemon is now
    // unreachable. Before the first snapshot an unreachable daemon does not count, so startup is
    // not taken for a lost daemon.
    facts.state =
        ConnectTapDecision::shownState(m_actions.connectionState(), m_model.isIntentionalDisconnectShown(),
                                       m_model.hasSnapshot() && !m_model.isDaemonReachable());
    return facts;
}

void HomeConnectTaps::connectTap(const QVariant &sender)
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: ❇️ connectTap triggered by: ") +
                              senderDescription(sender));
    // Every road (the button, the menus, the quick-access window, a location picked) ends here;
    // only a control's own second tap is coalesced (after its own pick, too).
    const std::chrono::milliseconds doubleClick(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // A sender that is only a text yields a null control here. The time is monotonic, so a change
    // of the wall clock cannot stretch or shrink the double-click interval.
    if (!m_taps.accept(sender.value<QObject *>(), m_clock.monotonic(), doubleClick, PickOrigin::current())) {
        logweave::uiLogger().info(QStringLiteral(
            "MainSubController: a second tap within the double-click interval is the same tap"));
        return;
    }
    // Read once, so that the decision and the state logged below come from the same values.
    const ConnectTapDecision::Facts f = facts();
    const ConnectTapDecision::Outcome outcome = ConnectTapDecision::decide(f);
    using Outcome = ConnectTapDecision::Outcome;
    // These three outcomes send no request and no analytics event. The update route is optional:
    // calling an empty std::function would throw, hence the test before it.
    if (outcome == Outcome::routeToUpdate || outcome == Outcome::noLocation ||
        outcome == Outcome::ignoredAlwaysOn) {
        logweave::uiLogger().info(ConnectTapDecision::logLine(outcome));
        if (outcome == Outcome::routeToUpdate && m_env.routeToUpdate)
            m_env.routeToUpdate();
        return;
    }
    logweave::uiLogger().info(QStringLiteral("Current connection state: ") +
                              ConnectTapDecision::stateWord(f.state));
    // Taken before the disconnect, so the event names the location that was current when the user
    // tapped.
    const std::optional<ZQNetworkItem> network = m_actions.currentNetwork();
    if (outcome == Outcome::disconnect) {
        logweave::uiLogger().info(ConnectTapDecision::logLine(outcome));
        performIntentionalDisconnect();
        // Sent as soon as the request is issued, whatever receipt follows: a disconnect that the
        // daemon later refuses is still counted as a tap.
        sendConnectTapEvent(network, sender, AnalyticsEventType::disconnectTap);
        return;
    }
    // Connecting needs a location to work on; without one the tap ends here with no request and no
    // event.
    if (network)
        connectConfirmingTrustedWiredNetwork(*network, sender);
}

void HomeConnectTaps::locationSwitchRequested()
{
    const std::chrono::milliseconds doubleClick(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // The result is dropped because there is no tap to allow or reject. The call is made for the
    // record it leaves in the coalescer, which connectTap consults on the next tap.
    m_taps.accept(nullptr, m_clock.monotonic(), doubleClick, PickOrigin::current());
}

void HomeConnectTaps::connectConfirmingTrustedWiredNetwork(const ZQNetworkItem &network,
                                                           const QVariant &sender)
{
    QPointer<HomeConnectTaps> weak(this);
    // Network and sender are captured by value: the confirmation may answer after this method has
    // returned, when references to its parameters would dangle.
    auto connectionHandler = [weak, network, sender] {
        logweave::uiLogger().info(QStringLiteral("Initiating VPN connect"));
        // Tested before each use, since connectToVPN calls out to other objects and this one may
        // not survive that call.
        if (weak)
            weak->connectToVPN();
        if (weak)
            weak->sendConnectTapEvent(network, sender, AnalyticsEventType::connectTap);
    };
    // Off a trusted wired network nothing is asked, and the handler runs before this method
    // returns.
    if (!m_actions.isTrustedWiredNetwork()) {
        connectionHandler();
        return;
    }
    // A declined confirmation ends the tap with a log line only: no request, no wait and no
    // connectTap event.
    m_routing.confirmTrustedWiredConnect([connectionHandler](bool confirmed) {
        if (!confirmed) {
            logweave::uiLogger().info(QStringLiteral("User not confirmed connect"));
            return;
        }
        logweave::uiLogger().info(QStringLiteral("User confirmed connect"));
        connectionHandler();
    });
}

void HomeConnectTaps::connectToVPN()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: connectToVPN called"));
    // Read again instead of being passed in, because a confirmation may have stood open since the
    // tap.
    const std::optional<ZQNetworkItem> network = m_actions.currentNetwork();
    // Checked before the wait is started, so a missing configuration leaves no timer behind to
    // announce a request that was never sent.
    if (!network || !network->vpnConfig) {
        logweave::uiLogger().error(
            QStringLiteral("KestrovaXPC.connect FAILED -- selectedLocation?.vpnConfiguration? is EMPTY"));
        return;
    }
    QPointer<HomeConnectTaps> self(this);
    // A daemon that takes its time: the home tab says that it waits.
    endWait();
    // Armed before the request goes out, so that even an answer given during the call finds a wait
    // to cancel. With the one-second delay, an answer after 400 ms shows no banner, while one
    // after 3000 ms has had the waiting banner up for about 2000 ms.
    m_waitShown = m_scheduler.scheduleAfter(
        waitShownAfter,
        [self] {
            if (!self)
                return;
            logweave::uiLogger().info(
                QStringLiteral("MainSubController: the connect request is not answered yet"));
            self->m_banners.showDaemonConnectingMessage();
            self->m_waitBannerShown = true;
        },
        this);
    // The answer only tells whether the daemon replied. A reply ends the wait and changes nothing
    // else here; silence also brings up the service-unavailable banner.
    m_actions.manualConnectWithReceipt(*network->vpnConfig, [self](bool answered) {
        if (!self)
            return;
        // Comes first for either answer, so the timer cannot fire later and put the waiting banner
        // over the failure one.
        self->endWait();
        if (answered)
            return;
        // A click on Connect never ends in silence: without the daemon nothing connects.
        logweave::uiLogger().warning(
            QStringLiteral("MainSubController: the daemon did not answer the connect request"));
        self->showServiceUnavailable();
    });
    // The description names location, region, host and protocol only.
    logweave::uiLogger().info(QStringLiteral("manualConnect called with configuration: ") +
                              network->vpnConfig->description());
}

// Harmless when no wait is running: the handle is then empty and the flag false, so nothing is
// cancelled or hidden. connectToVPN relies on this by calling it before every new wait.
void HomeConnectTaps::endWait()
{
    if (m_waitShown)
        m_waitShown->invalidate();
    m_waitShown.reset();
    // Only the wait's own banner goes; another one shown since stays.
    const auto &banner = m_banners.bannerState();
    // The exchange clears the flag whatever the banner is, so one wait can hide a banner at most
    // once. If the waiting banner was since replaced by another type, the flag still drops to
    // false but hideErrorView is not called.
    if (std::exchange(m_waitBannerShown, false) && banner &&
        banner->type == NotificationPopupType::daemonConnecting())
        m_banners.hideErrorView();
}

void HomeConnectTaps::showServiceUnavailable()
{
    // Shown even when the tab is out of sight, since the notification below takes its title and
    // text from this banner.
    m_banners.showDaemonConnectionFailedMessage();
    MainHomeView *view = m_env.view ? m_env.view() : nullptr;
    // In sight means all three: the view exists, it is visible and its window is the active one. A
    // visible tab in a background window therefore still gets the notification.
    if (view && view->isVisible() && view->window()->isActiveWindow())
        return;
    // The tap came from the tray or the panel: where the user is looking.
    const auto &banner = m_banners.bannerState();
    if (banner)
        m_statusLink.showNotification(banner->title.value_or(QString()), banner->description,
                                      QAUINotificationCategory::connecivity);
}

void HomeConnectTaps::sendConnectTapEvent(const std::optional<ZQNetworkItem> &network, const QVariant &sender,
                                          AnalyticsEventType type)
{
    // A tray menu item is a menu trigger with its title; a button carries its title.
    QObject *object = sender.value<QObject *>();
    // The fallback for a sender that is neither an action nor a button, such as a text or none at
    // all: qobject_cast returns null for a null object, so both branches are skipped.
    AnalyticsTrigger trigger = AnalyticsTrigger::button();
    if (auto *item = qobject_cast<QAction *>(object)) {
        QString title = item->text();
        // Qt writes a literal ampersand in an action's text as two, so "Wi-Fi && VPN" is reported
        // as "Wi-Fi & VPN".
        title.replace(QStringLiteral("&&"), QStringLiteral("&"));
        trigger = AnalyticsTrigger::menu(title);
    } else if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        trigger = AnalyticsTrigger::button(button->text());
    }
    AnalyticsParameters parameters;
    // Without a network the event still goes out, with empty parameters.
    if (network) {
        parameters.insert(AnalyticsParameter::networkId, network->id);
        parameters.insert(AnalyticsParameter::networkName, network->name);
    }
    const AnalyticsEvent event(AnalyticsCategory::userInteraction, type, std::nullopt, trigger, parameters);
    logweave::uiLogger().info(QStringLiteral("Sending analytics event: ") + event.description());
    m_actions.sendAnalytics(event);
}

// Shows the disconnect before the daemon has agreed to it, then takes it back if the request is
// refused or unanswered.
void HomeConnectTaps::performIntentionalDisconnect()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: performIntentionalDisconnect called"));
    // Done ahead of the request, so that the refusal handler has a shown disconnect to undo.
    m_presenter.showIntentionalDisconnect();
    // Every view (the tray icon, the menus, the quick-access window) shows it from now on.
    m_events.reportIntentionalDisconnect();
    QPointer<HomeConnectTaps> self(this);
    // Three receipts, three results: taken changes nothing more, refused takes the shown
    // disconnect back, and unanswered does that and also reports the service as unavailable.
    m_actions.manualDisconnectWithReceipt([self](MainWindowActions::Receipt receipt) {
        if (!self || receipt == MainWindowActions::Receipt::taken)
            return;
        logweave::uiLogger().warning(
            receipt == MainWindowActions::Receipt::refused
                ? QStringLiteral("MainSubController: the daemon refused the disconnect request")
                : QStringLiteral("MainSubController: the daemon did not answer the disconnect request"));
        // Back to what the daemon reports, everywhere at once.
        self->m_events.reportIntentionalDisconnectRefused();
        if (receipt == MainWindowActions::Receipt::unanswered)
            self->showServiceUnavailable();
    });
    logweave::uiLogger().info(QStringLiteral("manualDisconnect called"));
    // Must run before the flag is cleared below; once it is false, a disconnect during an
    // automatic reconnect could not be told from an ordinary one.
    if (m_actions.autoReconnectInProgress() && m_env.disconnectedDuringAutoReconnect)
        m_env.disconnectedDuringAutoReconnect();
    if (MainHomeView *view = m_env.view ? m_env.view() : nullptr)
        view->networkView()->changeConnectionState(FlagAnimationType::disconnected);
    logweave::uiLogger().info(QStringLiteral("Network view state changed to .disconnected"));
    m_actions.setAutoReconnectInProgress(false);
    logweave::uiLogger().info(QStringLiteral("autoReconnectInProgress flag cleared"));
    // Menus, statistics and settings stop saying connected before the daemon confirms.
    m_statusLink.reportConnectionState(XQVPNConnectionState::disconnected);
    logweave::uiLogger().info(QStringLiteral("onCurrentConnectionStateUpdated called with .disconnected"));
}
