/*
 * Ties the home tab together: it creates the helpers for presentation, chips, ticking, banners,
 * reactions and taps, and passes window events and clicks on to them. The widgets are built on the
 * first call of view(), attached to the helpers, and can be released while the controller lives
 * on. For that reason the methods here that touch the widgets directly first check that they
 * exist. A change of location in the model goes straight to the title and the graphic, and
 * viewDidLoad() reads the current location for changes that came before there was a view.
 * Navigation leaves through m_routing.
 */
#include "ui/mainwindow/home/MainSubController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/NotificationCenter.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "services/mainwindow/HomeStatusLink.h"
#include "services/mainwindow/MainWindowActions.h"
#include "shared/LocalizationKey.h"
#include "shared/StringExtensions.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/home/alwayson/AlwaysOnReconnectView.h"
#include "ui/mainwindow/home/chips/MainConnectionOptionsView.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/HomeBanners.h"
#include "ui/mainwindow/home/HomeConnectTaps.h"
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

// m_reactions is given *m_presenter, and members are initialised in the order of their
// declaration, so m_presenter has to be declared ahead of m_reactions in the class.
MainSubController::MainSubController(DaemonModel &model, ConnectionEvents &events, MainWindowActions &actions,
                                     MainWindowRouting &routing, Scheduler &scheduler, const Clock &clock,
                                     NotificationCenter &center, linguaset::Localizer &localizer,
                                     HomeStatusLink &statusLink, QObject *parent)
    : QObject(parent), m_model(model), m_actions(actions), m_routing(routing), m_scheduler(scheduler),
      m_center(center), m_localizer(localizer), m_statusLink(statusLink),
      m_presenter(std::make_unique<HomeStatusPresenter>(model, events, actions, localizer)),
      m_chips(std::make_unique<HomeOptionChips>(model, events, actions, statusLink)),
      m_ticker(std::make_unique<HomeConnectedTicker>(model, actions, scheduler, clock, center)),
      m_banners(std::make_unique<HomeBanners>(events, localizer)),
      m_reactions(std::make_unique<HomeStatusReactions>(model, events, actions, statusLink, scheduler,
                                                        localizer, *m_presenter))
{
    // The helpers keep these callbacks. Through the guarded pointer a call that comes after the
    // controller is gone does nothing.
    QPointer<MainSubController> weak(this);
    HomeConnectTaps::Environment taps;
    // The view is looked up on each use and not stored, because it may not be built yet or may
    // have been released and built anew.
    taps.view = [weak]() -> MainHomeView * { return weak ? weak->m_view.data() : nullptr; };
    taps.routeToUpdate = [weak] {
        if (weak)
            weak->routeToUpdate();
    };
    // Both flags are true, the one combination for which the reactions leave out the disconnect
    // record.
    taps.disconnectedDuringAutoReconnect = [weak] {
        if (weak)
            weak->onDisconnectedFromVPN(true, true);
    };
    m_taps = std::make_unique<HomeConnectTaps>(model, events, actions, routing, clock, scheduler, statusLink,
                                               *m_presenter, *m_banners, std::move(taps));
    HomeBanners::Actions bannerActions;
    // Trying again takes the same path as a click on the connect button; only the sender differs,
    // here the controller itself.
    bannerActions.tryAgain = [weak] {
        if (weak)
            weak->connectTap(QVariant::fromValue<QObject *>(weak.data()));
    };
    bannerActions.routeToUpdate = [weak] {
        if (weak)
            weak->routeToUpdate();
    };
    m_banners->setActions(std::move(bannerActions));
    // Active from construction on. Until a view exists showLocation() returns at once.
    connect(&m_model, &DaemonModel::currentLocationChanged, this,
            [this](const std::optional<ZQNetworkItem> &location) { showLocation(location); });
    startObserveLocalization(m_localizer);
}

// A view placed in a window belongs to its parent widget and is destroyed by it, so deleting it
// here as well would be wrong.
MainSubController::~MainSubController()
{
    // Never placed in a window: nobody else owns it.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

// Builds the widgets on the first call, and again on the first call after releaseView(). Code that
// only wants to know whether a view exists must test m_view, since calling this creates one.
QWidget *MainSubController::view() const
{
    if (!m_view)
        buildView();
    return m_view.data();
}

// Only the widgets go. The helpers and the connection to the model stay, and the next view()
// attaches the presenter, the chips and the banners to the new widgets.
void MainSubController::releaseView()
{
    if (!canRelease(m_view))
        return;
    delete m_view.data();
    // A new view starts in the usual layout.
    m_isInEmptyNetworksChipHostLayout = false;
}

// Const because view() is, hence the const_cast for the callbacks and for viewDidLoad(). m_view
// has to be assigned before viewDidLoad() runs, as that works on it throughout.
void MainSubController::buildView() const
{
    auto *self = const_cast<MainSubController *>(this);
    // A view owned by a window can outlive the controller. The button and the graphic may then
    // still ask for their state, and get default facts and "disconnected" in place of a read
    // through a dead pointer.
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
    // Created without a parent, like the button; MainHomeView takes both into its widget tree.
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

// The order counts. Titles, delegate and clicks are set up first, then the location and the
// presenter's first paint, and then what lies on top of that paint. viewLoaded comes last, so its
// receivers find a complete view.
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
    // Asked for here because changes signalled before the view existed were not shown.
    showLocation(m_actions.currentNetwork());
    // The first paint, from the model: no event, no notification.
    m_presenter->attach(m_view);
    m_chips->attach(m_view->connectionOptionsView());
    // Comes after the presenter's first paint, which could otherwise cover the forced update's
    // look.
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
    // There may be no banner; the log line then reports it as not visible and names the error
    // type.
    const MainErrorView *banner = m_banners->errorView();
    logweave::uiLogger().info(
        QStringLiteral("UILocalizableObserver: connection state: ") +
        xqVPNConnectionStateName(m_model.connectionState()) + QStringLiteral(", error view visible: ") +
        boolText(banner && banner->isVisible()) + QStringLiteral(", notification type: ") +
        (banner ? banner->notificationType().name() : NotificationPopupType::error().name()));
    m_presenter->updateLocale();
    m_banners->refreshTexts();
}

// Repaints the location, the status and the graphic from current values. Unlike viewDidAppear() it
// does not go through updateNetwork(), so showing the window does not count as a new appearance of
// the location.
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

// The counterpart of applicationWillBecomeActive(): animations stop while the application is in
// the background, and refreshStateAppearance() sets the graphic up again for the current state on
// return.
void MainSubController::applicationDidResignActive()
{
    logweave::uiLogger().info(QStringLiteral("AppStateObserverProtocol: applicationDidResignActive called"));
    if (!m_view)
        return;
    logweave::uiLogger().info(QStringLiteral("AppStateObserverProtocol: stopping animation"));
    m_view->networkView()->stopAllAnimations();
}

// Called by the graphic, whose delegate is this controller; a click on it leads to the same tab as
// the change-location button.
void MainSubController::onImageClick()
{
    logweave::uiLogger().info(
        QStringLiteral("MainSubController: onImageClick triggered — navigating to Networks tab"));
    routeToNetworks();
}

// The screen is brought up to date first. The replay then adds the report and the records for the
// same state, without posting a notification.
void MainSubController::updateStatusViewUIOnLoaded()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: updateStatusViewUIOnLoaded called"));
    showLocation(m_actions.currentNetwork());
    m_presenter->refresh();
    m_reactions->replayState();
}

// flag is handed on as the reactions' "intentional".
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
    // Only a missing location is passed on; one that is set stays as it is shown.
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

// Reached from the connect button and from the banner's try-again action. Both pass a QObject
// pointer in the variant, so a new caller should wrap its sender the same way.
void MainSubController::connectTap(const QVariant &sender)
{
    m_taps->connectTap(sender);
}

void MainSubController::locationSwitchRequested()
{
    m_taps->locationSwitchRequested();
}

void MainSubController::performIntentionalDisconnect()
{
    m_taps->performIntentionalDisconnect();
}

// The sender is used for the log line only and has no influence on where the tap leads.
void MainSubController::changeNetworkTap(const QVariant &sender)
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: changeNetworkTap triggered by: ") +
                              HomeConnectTaps::senderDescription(sender));
    routeToNetworks();
}

void MainSubController::routeToNetworks()
{
    logweave::uiLogger().info(
        QStringLiteral("MainSubController: routeToNetworks called — navigating to Networks tab"));
    m_routing.selectMainWindowTab(
        appnav::MainWindowTabs::MenuBar::topTab(appnav::MainWindowTabs::TopTab::networks));
}

// Shows a location without recording it or touching the menus; updateNetwork() is the entry for
// that. Without a location the title is emptied, while the graphic keeps the icon it was last
// given.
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
