#include "ui/mainwindow/home/MainSubController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/mainwindow/HomeStatusLink.h"
#include "services/mainwindow/MainWindowActions.h"
#include "shared/Clock.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "ui/kit/style/NSColor.h"
#include "ui/mainwindow/home/alwayson/AlwaysOnReconnectView.h"
#include "ui/mainwindow/home/chips/MainConnectionOptionsView.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubControllerStatusCallbacks.h"
#include "ui/mainwindow/MainWindowRouting.h"

#include <QAbstractButton>
#include <QPushButton>

namespace {

logweave::Logger &log()
{
    return logweave::uiLogger();
}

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

MainSubController::MainSubController(DaemonModel &model, MainWindowActions &actions,
                                     MainWindowRouting &routing, Scheduler &scheduler, const Clock &clock,
                                     NotificationCenter &center, linguaset::Localizer &localizer,
                                     QObject *parent)
    : MainSubController(model, actions, routing, scheduler, clock, center, localizer, nullptr, parent)
{
}

MainSubController::MainSubController(DaemonModel &model, MainWindowActions &actions,
                                     MainWindowRouting &routing, Scheduler &scheduler, const Clock &clock,
                                     NotificationCenter &center, linguaset::Localizer &localizer,
                                     HomeStatusLink &statusLink, QObject *parent)
    : MainSubController(model, actions, routing, scheduler, clock, center, localizer, &statusLink, parent)
{
}

MainSubController::MainSubController(DaemonModel &model, MainWindowActions &actions,
                                     MainWindowRouting &routing, Scheduler &scheduler, const Clock &clock,
                                     NotificationCenter &center, linguaset::Localizer &localizer,
                                     HomeStatusLink *statusLink, QObject *parent)
    : QObject(parent), m_model(model), m_actions(actions), m_routing(routing), m_scheduler(scheduler),
      m_clock(clock), m_center(center), m_localizer(localizer),
      m_nullStatusLink(statusLink ? nullptr : std::make_unique<NullHomeStatusLink>()),
      m_statusLink(statusLink ? *statusLink : *m_nullStatusLink),
      m_statusCallbacks(std::make_shared<MainSubControllerStatusCallbacks>(this))
{
    // A report of the link's first snapshot: the ticker follows a connection that was up already.
    connect(&m_model, &DaemonModel::daemonReachableChanged, this, [this](bool reachable) {
        if (reachable)
            syncTickerWithDaemon();
    });
    connect(&m_model, &DaemonModel::currentLocationChanged, this,
            [this](const std::optional<ZQNetworkItem> &location) {
                if (!m_view)
                    return;
                showLocation(location);
                refreshOptionsView();
            });
    connect(&m_model, &DaemonModel::webGatewayChanged, this, [this] { onSwgStatusUpdated(); });
    // Without a status link nobody reports the daemon's callbacks: the screen follows the model.
    if (!statusLink)
        connect(&m_model, &DaemonModel::connectionStateChanged, this, &MainSubController::followModelState);
    startObserveLocalization(m_localizer);
    m_statusLink.takeVpnStatusRole(m_statusCallbacks);
}

MainSubController::~MainSubController()
{
    resetConnectedTimer();
    // Never placed in a window: nobody else owns it.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

QColor MainSubController::connectingStateColor()
{
    return HomeStateDisplay::connectingStateColor();
}

QColor MainSubController::disconnectedStateColor()
{
    return HomeStateDisplay::disconnectedStateColor();
}

QWidget *MainSubController::view() const
{
    if (!m_view)
        buildView();
    return m_view.data();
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
    log().info(QStringLiteral("MainSubController: viewDidLoad called"));
    setupSDKDelegates();
    log().info(QStringLiteral("MainSubController: setupUI called"));
    setupLocalizedTitles();
    m_view->networkView()->setDelegate(this);
    m_view->networkView()->setupAppearance();
    m_view->setConnectionState(m_localizer.text(LocalizationKey::mainViewConnectToLabel),
                               disconnectedStateColor());
    setButtonState(ConnectButtonStates::connect);
    connect(m_view->connectButton(), &QAbstractButton::clicked, this,
            [this] { connectTap(QVariant::fromValue<QObject *>(m_view->connectButton())); });
    connect(m_view->changeNetworkButton(), &QAbstractButton::clicked, this,
            [this] { changeNetworkTap(QVariant::fromValue<QObject *>(m_view->changeNetworkButton())); });
    // A shown window paints the daemon's state at once.
    if (m_alwaysOnReconnectShown) {
        m_view->alwaysOnReconnectView()->setHidden(false);
        m_view->controllerContainerView()->setHidden(true);
    }
    showLocation(m_actions.currentNetwork());
    updateStatusViewUIOnLoaded();
    if (m_actions.isForcedUpdateAvailable())
        enableForceUpdateUI();
    // A banner asked for before the widgets existed.
    applyBannerState();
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
    if (!m_view) {
        // A banner kept for the view still follows the language.
        refreshBannerTexts();
        return;
    }
    // Only the texts change: the state label of the state on screen.
    HomeStateDisplay::State shown = HomeStateDisplay::State::disconnected;
    if (m_alwaysOnReconnectShown)
        shown = HomeStateDisplay::State::alwaysOnReconnect;
    else if (m_actions.connectionState() == XQVPNConnectionState::connected)
        shown = HomeStateDisplay::State::connected;
    else if (m_actions.connectionState() == XQVPNConnectionState::connecting ||
             m_actions.connectionState() == XQVPNConnectionState::reconnecting)
        shown = HomeStateDisplay::State::connecting;
    const HomeStateDisplay display = HomeStateDisplay::forState(shown, displayFacts());
    m_view->setConnectionState(m_localizer.text(*display.labelKey), *display.labelColor);
    refreshBannerTexts();
}

void MainSubController::windowShown()
{
    log().info(QStringLiteral("MainSubController: windowShown"));
    if (m_view) {
        setupSDKDelegates();
        showLocation(m_actions.currentNetwork());
        updateStatusViewUIOnLoaded();
        m_view->networkView()->refreshStateAppearance();
    }
}

void MainSubController::viewDidAppear()
{
    if (m_view)
        m_view->networkView()->refreshStateAppearance();
    showAppearanceBanners();
}

void MainSubController::applicationWillBecomeActive()
{
    if (!m_view)
        return;
    log().info(QStringLiteral("AppStateObserverProtocol: restoring previous view state"));
    m_view->networkView()->refreshStateAppearance();
}

void MainSubController::applicationDidResignActive()
{
    if (!m_view)
        return;
    log().info(QStringLiteral("AppStateObserverProtocol: stopping animation"));
    m_view->networkView()->stopAllAnimations();
}

void MainSubController::onImageClick()
{
    routeToNetworks();
}

ConnectTapDecision::Facts MainSubController::facts() const
{
    ConnectTapDecision::Facts facts;
    facts.forcedUpdate = m_actions.isForcedUpdateAvailable();
    facts.hasCurrentLocation = m_actions.currentNetwork().has_value();
    facts.alwaysOn = m_actions.enableAlwaysOn();
    facts.trustedWired = m_actions.isTrustedWiredNetwork();
    facts.state = m_actions.connectionState();
    return facts;
}

void MainSubController::connectTap(const QVariant &sender)
{
    log().info(QStringLiteral("MainSubController: ❇️ connectTap triggered by: ") +
               senderDescription(sender));
    const ConnectTapDecision::Facts f = facts();
    const ConnectTapDecision::Outcome outcome = ConnectTapDecision::decide(f);
    using Outcome = ConnectTapDecision::Outcome;
    if (outcome == Outcome::routeToUpdate || outcome == Outcome::noLocation ||
        outcome == Outcome::ignoredAlwaysOn) {
        log().info(ConnectTapDecision::logLine(outcome));
        if (outcome == Outcome::routeToUpdate)
            routeToUpdate();
        return;
    }
    log().info(QStringLiteral("Current connection state: ") + ConnectTapDecision::stateWord(f.state));
    const std::optional<ZQNetworkItem> network = m_actions.currentNetwork();
    if (outcome == Outcome::disconnect) {
        log().info(ConnectTapDecision::logLine(outcome));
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
        log().info(QStringLiteral("Initiating VPN connect"));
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
            log().info(QStringLiteral("User not confirmed connect"));
            return;
        }
        log().info(QStringLiteral("User confirmed connect"));
        connectionHandler();
    });
}

void MainSubController::connectToVPN()
{
    log().info(QStringLiteral("MainSubController: connectToVPN called"));
    const std::optional<ZQNetworkItem> network = m_actions.currentNetwork();
    if (!network || !network->vpnConfig) {
        log().error(
            QStringLiteral("KestrovaXPC.connect FAILED -- selectedLocation?.vpnConfiguration? is EMPTY"));
        return;
    }
    m_actions.manualConnect(*network->vpnConfig);
    // The description names location, region, host and protocol only.
    log().info(QStringLiteral("manualConnect called with configuration: ") +
               network->vpnConfig->description());
}

void MainSubController::sendConnectTapEvent(const std::optional<ZQNetworkItem> &network,
                                            const QVariant &sender, AnalyticsEventType type)
{
    std::optional<QString> title;
    if (auto *button = qobject_cast<QAbstractButton *>(sender.value<QObject *>()))
        title = button->text();
    AnalyticsParameters parameters;
    if (network) {
        parameters.insert(AnalyticsParameter::networkId, network->id);
        parameters.insert(AnalyticsParameter::networkName, network->title());
    }
    m_actions.sendAnalytics(AnalyticsEvent(AnalyticsCategory::userInteraction, type, std::nullopt,
                                           AnalyticsTrigger::button(title), parameters));
}

void MainSubController::performIntentionalDisconnect()
{
    log().info(QStringLiteral("MainSubController: performIntentionalDisconnect called"));
    hideAlwaysOnReconnect();
    log().info(QStringLiteral("Always-on reconnect UI hidden"));
    if (m_view)
        m_view->setConnectionState(m_localizer.text(LocalizationKey::disconnectedStatusTitle),
                                   disconnectedStateColor());
    log().info(QStringLiteral("Connection state label set to disconnected"));
    setButtonState(ConnectButtonStates::connect);
    log().info(QStringLiteral("Connect button state set to .connect"));
    m_actions.manualDisconnect();
    log().info(QStringLiteral("manualDisconnect called"));
    if (m_actions.autoReconnectInProgress())
        onDisconnectedFromVPN(true, true);
    if (m_view)
        m_view->networkView()->changeConnectionState(FlagAnimationType::disconnected);
    log().info(QStringLiteral("Network view state changed to .disconnected"));
    m_actions.setAutoReconnectInProgress(false);
    log().info(QStringLiteral("autoReconnectInProgress flag cleared"));
}

void MainSubController::changeNetworkTap(const QVariant &sender)
{
    log().info(QStringLiteral("MainSubController: changeNetworkTap triggered by: ") +
               senderDescription(sender));
    routeToNetworks();
}

void MainSubController::routeToNetworks()
{
    log().info(QStringLiteral("MainSubController: routeToNetworks called — navigating to Networks tab"));
    m_routing.selectMainWindowTab(
        appnav::GeneralMenuBarModel::MenuBar::topTab(appnav::GeneralMenuBarModel::TopTab::networks));
}

void MainSubController::showLocation(const std::optional<ZQNetworkItem> &network)
{
    if (!m_view)
        return;
    m_view->setNetworkTitle(network ? network->title() : QString());
    if (network) {
        log().info(QStringLiteral("Configuring networkView with location: ") + network->title());
        m_view->networkView()->updateNetworkIcon(*network);
    }
}

void MainSubController::setButtonState(ConnectButtonStates state)
{
    if (m_view)
        m_view->connectButton()->setState(state);
}

void MainSubController::followModelState(XQVPNConnectionState state)
{
    switch (state) {
    case XQVPNConnectionState::disconnected:
        onDisconnectedFromVPN_handler();
        return;
    case XQVPNConnectionState::connecting:
        onConnectingToVPN_handler();
        return;
    case XQVPNConnectionState::connected:
        onConnectedToVPN_handler();
        return;
    case XQVPNConnectionState::reconnecting:
        changeToAutoReconnectState();
        return;
    }
    log().warning(QStringLiteral("MainSubController: unknown connection state %1 — shown as disconnected")
                      .arg(int(state)));
    onDisconnectedFromVPN_handler();
}
