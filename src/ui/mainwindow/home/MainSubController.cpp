#include "ui/mainwindow/home/MainSubController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/NotificationCenter.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "services/mainwindow/HomeStatusLink.h"
#include "services/mainwindow/MainWindowActions.h"
#include "shared/Clock.h"
#include "shared/LocalizationKey.h"
#include "shared/StringExtensions.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/home/alwayson/AlwaysOnReconnectView.h"
#include "ui/mainwindow/home/chips/MainConnectionOptionsView.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/HomeBanners.h"
#include "ui/mainwindow/home/HomeOptionChips.h"
#include "ui/mainwindow/home/HomeStatusPresenter.h"
#include "ui/mainwindow/home/HomeStatusReactions.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/MainWindowRouting.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QStyleHints>

namespace {

// How a sender reads in the log: a button or menu item by its title, a text as it is.
QString senderDescription(const QVariant &sender)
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

} // namespace

MainSubController::MainSubController(DaemonModel &model, ConnectionEvents &events, MainWindowActions &actions,
                                     MainWindowRouting &routing, Scheduler &scheduler, const Clock &clock,
                                     NotificationCenter &center, linguaset::Localizer &localizer,
                                     HomeStatusLink &statusLink, QObject *parent)
    : QObject(parent), m_model(model), m_actions(actions), m_routing(routing), m_events(events),
      m_scheduler(scheduler), m_clock(clock), m_center(center), m_localizer(localizer),
      m_statusLink(statusLink),
      m_presenter(std::make_unique<HomeStatusPresenter>(model, events, actions, localizer)),
      m_chips(std::make_unique<HomeOptionChips>(model, events, actions, statusLink)),
      m_ticker(std::make_unique<HomeConnectedTicker>(model, actions, scheduler, clock, center)),
      m_banners(std::make_unique<HomeBanners>(events, localizer)),
      m_reactions(std::make_unique<HomeStatusReactions>(model, events, actions, statusLink, scheduler,
                                                        localizer, *m_presenter))
{
    QPointer<MainSubController> weak(this);
    HomeBanners::Actions bannerActions;
    bannerActions.tryAgain = [weak] {
        if (weak)
            weak->connectTap(QVariant::fromValue<QObject *>(weak.data()));
    };
    bannerActions.routeToUpdate = [weak] {
        if (weak)
            weak->routeToUpdate();
    };
    m_banners->setActions(std::move(bannerActions));
    connect(&m_model, &DaemonModel::currentLocationChanged, this,
            [this](const std::optional<ZQNetworkItem> &location) { showLocation(location); });
    startObserveLocalization(m_localizer);
}

MainSubController::~MainSubController()
{
    // Never placed in a window: nobody else owns it.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

QWidget *MainSubController::view() const
{
    if (!m_view)
        buildView();
    return m_view.data();
}

void MainSubController::releaseView()
{
    if (!canRelease(m_view))
        return;
    delete m_view.data();
    // A new view starts in the usual layout.
    m_isInEmptyNetworksChipHostLayout = false;
}

void MainSubController::buildView() const
{
    auto *self = const_cast<MainSubController *>(this);
    std::weak_ptr<bool> alive = m_alive;
    auto *button = new ConnectButtonNew(m_localizer, [self, alive] {
        ConnectButtonLook::Facts facts;
        if (!alive.lock())
            return facts;
        facts.forcedUpdate = self->m_actions.isForcedUpdateAvailable();
        facts.autoReconnectInProgress = self->m_actions.autoReconnectInProgress();
        facts.alwaysOn = self->m_actions.enableAlwaysOn();
        return facts;
    });
    auto *info = new MainConnectionInfoView(m_localizer, m_actions, m_scheduler, m_center);
    MainNetworkView::Environment graphic;
    graphic.connectionState = [self, alive] {
        return alive.lock() ? self->m_model.connectionState() : XQVPNConnectionState::disconnected;
    };
    m_view = new MainHomeView(button, info, std::move(graphic));
    m_view->setConnectionOptionsView(new MainConnectionOptionsView(m_localizer));
    m_view->setAlwaysOnReconnectView(new AlwaysOnReconnectView(m_localizer, m_statusLink, m_center));
    self->viewDidLoad();
}

void MainSubController::viewDidLoad()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: viewDidLoad called"));
    logweave::uiLogger().info(QStringLiteral("MainSubController: setupUI called"));
    setupLocalizedTitles();
    m_view->networkView()->setDelegate(this);
    m_view->networkView()->setupAppearance();
    connect(m_view->connectButton(), &QAbstractButton::clicked, this,
            [this] { connectTap(QVariant::fromValue<QObject *>(m_view->connectButton())); });
    connect(m_view->changeNetworkButton(), &QAbstractButton::clicked, this,
            [this] { changeNetworkTap(QVariant::fromValue<QObject *>(m_view->changeNetworkButton())); });
    showLocation(m_actions.currentNetwork());
    // The first paint, from the model: no event, no notification.
    m_presenter->attach(m_view);
    m_chips->attach(m_view->connectionOptionsView());
    if (m_actions.isForcedUpdateAvailable())
        enableForceUpdateUI();
    m_banners->attach(m_view);
    Q_EMIT viewLoaded();
}

void MainSubController::setupLocalizedTitles()
{
    if (!m_view)
        return;
    const QString changeTitle = m_localizer.text(LocalizationKey::changeNetworkButtonTitle);
    m_view->changeNetworkButton()->setText(changeTitle);
    m_view->changeNetworkButton()->setAccessibleName(changeTitle);
    m_view->connectButton()->refresh();
}

void MainSubController::updateLocale()
{
    setupLocalizedTitles();
    const MainErrorView *banner = m_banners->errorView();
    logweave::uiLogger().info(
        QStringLiteral("UILocalizableObserver: connection state: ") +
        xqVPNConnectionStateName(m_model.connectionState()) + QStringLiteral(", error view visible: ") +
        boolText(banner && banner->isVisible()) + QStringLiteral(", notification type: ") +
        (banner ? banner->notificationType().name() : NotificationPopupType::error().name()));
    m_presenter->updateLocale();
    m_banners->refreshTexts();
}

void MainSubController::windowShown()
{
    logweave::uiLogger().info(QStringLiteral("AppStateObserverProtocol: windowShown called"));
    if (!m_view)
        return;
    showLocation(m_actions.currentNetwork());
    m_presenter->refresh();
    m_view->networkView()->refreshStateAppearance();
}

void MainSubController::viewDidAppear()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: viewDidAppear called"));
    // Each appearance shows the daemon's current location again: the menus follow it and the
    // location shown is recorded.
    updateNetwork(m_actions.currentNetwork());
    if (m_view)
        m_view->networkView()->refreshStateAppearance();
    m_banners->showAppearanceBanners();
}

void MainSubController::applicationWillBecomeActive()
{
    logweave::uiLogger().info(QStringLiteral("AppStateObserverProtocol: applicationWillBecomeActive called"));
    if (!m_view)
        return;
    logweave::uiLogger().info(QStringLiteral("AppStateObserverProtocol: restoring previous view state"));
    m_view->networkView()->refreshStateAppearance();
}

void MainSubController::applicationDidResignActive()
{
    logweave::uiLogger().info(QStringLiteral("AppStateObserverProtocol: applicationDidResignActive called"));
    if (!m_view)
        return;
    logweave::uiLogger().info(QStringLiteral("AppStateObserverProtocol: stopping animation"));
    m_view->networkView()->stopAllAnimations();
}

void MainSubController::onImageClick()
{
    logweave::uiLogger().info(
        QStringLiteral("MainSubController: onImageClick triggered — navigating to Networks tab"));
    routeToNetworks();
}

void MainSubController::updateStatusViewUIOnLoaded()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: updateStatusViewUIOnLoaded called"));
    showLocation(m_actions.currentNetwork());
    m_presenter->refresh();
    m_reactions->replayState();
}

void MainSubController::onDisconnectedFromVPN(bool flag, bool triggeredByUser)
{
    m_reactions->disconnectedEntry(flag, triggeredByUser);
}

void MainSubController::hideAlwaysOnReconnect()
{
    m_presenter->hideAlwaysOnReconnect();
}

bool MainSubController::isAlwaysOnReconnectShown() const
{
    return m_presenter->isAlwaysOnReconnectShown();
}

void MainSubController::onSwgStatusUpdated()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: SWG State Updated"));
    if (!m_view)
        return;
    refreshOptionsView();
    if (!m_actions.currentNetwork())
        updateNetwork(std::optional<ZQNetworkItem>());
}

void MainSubController::refreshOptionsView()
{
    m_chips->refresh();
}

void MainSubController::resetConnectedTimer()
{
    m_ticker->reset();
}

ConnectTapDecision::Facts MainSubController::facts() const
{
    ConnectTapDecision::Facts facts;
    facts.forcedUpdate = m_actions.isForcedUpdateAvailable();
    facts.hasCurrentLocation = m_actions.currentNetwork().has_value();
    facts.alwaysOn = m_actions.enableAlwaysOn();
    facts.trustedWired = m_actions.isTrustedWiredNetwork();
    // A disconnect the user asked for reads as done until the daemon says otherwise, as it shows.
    facts.state = m_model.isIntentionalDisconnectShown() ? XQVPNConnectionState::disconnected
                                                         : m_actions.connectionState();
    return facts;
}

void MainSubController::connectTap(const QVariant &sender)
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: ❇️ connectTap triggered by: ") +
                              senderDescription(sender));
    // Every road (the button, the menus, the quick-access window) ends here.
    const std::chrono::milliseconds doubleClick(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (!m_taps.accept(m_clock.monotonic(), doubleClick)) {
        logweave::uiLogger().info(QStringLiteral(
            "MainSubController: a second tap within the double-click interval is the same tap"));
        return;
    }
    const ConnectTapDecision::Facts f = facts();
    const ConnectTapDecision::Outcome outcome = ConnectTapDecision::decide(f);
    using Outcome = ConnectTapDecision::Outcome;
    if (outcome == Outcome::routeToUpdate || outcome == Outcome::noLocation ||
        outcome == Outcome::ignoredAlwaysOn) {
        logweave::uiLogger().info(ConnectTapDecision::logLine(outcome));
        if (outcome == Outcome::routeToUpdate)
            routeToUpdate();
        return;
    }
    logweave::uiLogger().info(QStringLiteral("Current connection state: ") +
                              ConnectTapDecision::stateWord(f.state));
    const std::optional<ZQNetworkItem> network = m_actions.currentNetwork();
    if (outcome == Outcome::disconnect) {
        logweave::uiLogger().info(ConnectTapDecision::logLine(outcome));
        performIntentionalDisconnect();
        sendConnectTapEvent(network, sender, AnalyticsEventType::disconnectTap);
        return;
    }
    if (network)
        connectConfirmingTrustedWiredNetwork(*network, sender);
}

void MainSubController::connectConfirmingTrustedWiredNetwork(const ZQNetworkItem &network,
                                                             const QVariant &sender)
{
    QPointer<MainSubController> weak(this);
    auto connectionHandler = [weak, network, sender] {
        logweave::uiLogger().info(QStringLiteral("Initiating VPN connect"));
        if (weak)
            weak->connectToVPN();
        if (weak)
            weak->sendConnectTapEvent(network, sender, AnalyticsEventType::connectTap);
    };
    if (!m_actions.isTrustedWiredNetwork()) {
        connectionHandler();
        return;
    }
    m_routing.confirmTrustedWiredConnect([connectionHandler](bool confirmed) {
        if (!confirmed) {
            logweave::uiLogger().info(QStringLiteral("User not confirmed connect"));
            return;
        }
        logweave::uiLogger().info(QStringLiteral("User confirmed connect"));
        connectionHandler();
    });
}

void MainSubController::connectToVPN()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: connectToVPN called"));
    const std::optional<ZQNetworkItem> network = m_actions.currentNetwork();
    if (!network || !network->vpnConfig) {
        logweave::uiLogger().error(
            QStringLiteral("KestrovaXPC.connect FAILED -- selectedLocation?.vpnConfiguration? is EMPTY"));
        return;
    }
    QPointer<MainSubController> self(this);
    m_actions.manualConnectWithReceipt(*network->vpnConfig, [self](bool answered) {
        if (answered || !self)
            return;
        // A click on Connect never ends in silence: without the daemon nothing connects.
        logweave::uiLogger().warning(
            QStringLiteral("MainSubController: the daemon did not answer the connect request"));
        self->showDaemonConnectionFailedMessage();
    });
    // The description names location, region, host and protocol only.
    logweave::uiLogger().info(QStringLiteral("manualConnect called with configuration: ") +
                              network->vpnConfig->description());
}

void MainSubController::sendConnectTapEvent(const std::optional<ZQNetworkItem> &network,
                                            const QVariant &sender, AnalyticsEventType type)
{
    // A tray menu item is a menu trigger with its title; a button carries its title.
    QObject *object = sender.value<QObject *>();
    AnalyticsTrigger trigger = AnalyticsTrigger::button();
    if (auto *item = qobject_cast<QAction *>(object)) {
        QString title = item->text();
        title.replace(QStringLiteral("&&"), QStringLiteral("&"));
        trigger = AnalyticsTrigger::menu(title);
    } else if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        trigger = AnalyticsTrigger::button(button->text());
    }
    AnalyticsParameters parameters;
    if (network) {
        parameters.insert(AnalyticsParameter::networkId, network->id);
        parameters.insert(AnalyticsParameter::networkName, network->name);
    }
    const AnalyticsEvent event(AnalyticsCategory::userInteraction, type, std::nullopt, trigger, parameters);
    logweave::uiLogger().info(QStringLiteral("Sending analytics event: ") + event.description());
    m_actions.sendAnalytics(event);
}

void MainSubController::performIntentionalDisconnect()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: performIntentionalDisconnect called"));
    m_presenter->showIntentionalDisconnect();
    // Every view (the tray icon, the menus, the quick-access window) shows it from now on.
    m_events.reportIntentionalDisconnect();
    QPointer<MainSubController> self(this);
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
            self->showDaemonConnectionFailedMessage();
    });
    logweave::uiLogger().info(QStringLiteral("manualDisconnect called"));
    if (m_actions.autoReconnectInProgress())
        onDisconnectedFromVPN(true, true);
    if (m_view)
        m_view->networkView()->changeConnectionState(FlagAnimationType::disconnected);
    logweave::uiLogger().info(QStringLiteral("Network view state changed to .disconnected"));
    m_actions.setAutoReconnectInProgress(false);
    logweave::uiLogger().info(QStringLiteral("autoReconnectInProgress flag cleared"));
    // Menus, statistics and settings stop saying connected before the daemon confirms.
    m_statusLink.reportConnectionState(XQVPNConnectionState::disconnected);
    logweave::uiLogger().info(QStringLiteral("onCurrentConnectionStateUpdated called with .disconnected"));
}

void MainSubController::changeNetworkTap(const QVariant &sender)
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: changeNetworkTap triggered by: ") +
                              senderDescription(sender));
    routeToNetworks();
}

void MainSubController::routeToNetworks()
{
    logweave::uiLogger().info(
        QStringLiteral("MainSubController: routeToNetworks called — navigating to Networks tab"));
    m_routing.selectMainWindowTab(
        appnav::MainWindowTabs::MenuBar::topTab(appnav::MainWindowTabs::TopTab::networks));
}

void MainSubController::showLocation(const std::optional<ZQNetworkItem> &network)
{
    if (!m_view)
        return;
    m_view->setNetworkTitle(network ? network->title() : QString());
    if (network) {
        logweave::uiLogger().info(QStringLiteral("Configuring networkView with location: ") +
                                  network->title());
        m_view->networkView()->updateNetworkIcon(*network);
    }
}
