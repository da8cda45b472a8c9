/*
 * Carries out application-wide requests by passing them on to what the environment supplies: the
 * daemon link, the services, the window router and the sign-in service. The link and the services
 * must be set, since they are used without a check, while the callbacks are optional and the
 * window router may be null. Choosing a location runs from connect() through selectNetwork(),
 * which stores it in the link, to a switch of the running connection or a connect tap. Delayed
 * steps look up the window router when they come due.
 */
#include "app/routing/AppRouter.h"

#include "platform/logging/Logger.h"
#include "shared/StringExtensions.h"
#include "ui/router/AppNavigatorUIProtocol.h"

#include <QObject>

using namespace std::chrono_literals;

namespace {

// The environment's scheduler with the router's lifetime as the default context: a delayed step
// of a router that is gone is dropped.
class BoundScheduler final : public Scheduler
{
public:
    explicit BoundScheduler(Scheduler &target) : m_target(target) {}

    Handle scheduleAfter(std::chrono::milliseconds delay, Callback callback, QObject *context) override
    {
        // A caller's own context wins; m_lifetime stands in only for null, so a step given another
        // context follows that object's life, not the router's.
        return m_target.scheduleAfter(delay, std::move(callback), context ? context : &m_lifetime);
    }
    Handle scheduleRepeating(std::chrono::milliseconds interval, Callback callback, QObject *context) override
    {
        return m_target.scheduleRepeating(interval, std::move(callback), context ? context : &m_lifetime);
    }

private:
    Scheduler &m_target;
    QObject m_lifetime;
};

} // namespace

// m_env has to be initialised before m_scheduler, which reads the scheduler from it because the
// parameter has already been moved from. The observers start as an empty list, not nullopt, since
// addAppModeChangeObserver() drops an observer when there is no list.
AppRouter::AppRouter(Environment environment)
    : m_env(std::move(environment)), m_appModeChangeNotification(QList<std::function<void()>>()),
      m_scheduler(std::make_unique<BoundScheduler>(m_env.scheduler ? *m_env.scheduler : Scheduler::main()))
{
}

AppRouter::~AppRouter() = default;

Scheduler &AppRouter::scheduler() const
{
    return *m_scheduler;
}

RouterAuthService *AppRouter::authServiceUI() const
{
    return m_env.authService ? m_env.authService() : nullptr;
}

appnav::AppNavigatorUIProtocol *AppRouter::appNavigatorUI() const
{
    return m_env.navigator ? m_env.navigator() : nullptr;
}

void AppRouter::showUpdateAvailableNotification()
{
    // The scheduler's default context keeps this step from running on a destroyed router. A window
    // router that appears within the four seconds still gets the notification.
    scheduler().scheduleAfter(4000ms, [this] {
        if (auto *navigator = appNavigatorUI())
            navigator->mainSubController()->showUpdateAvailableNotification();
    });
}

void AppRouter::requestUpdateApproval()
{
    logweave::uiLogger().debug(QStringLiteral("UpdateService: Request Update Approval"));
    m_env.services->requestUpdateApproval();
}

void AppRouter::grantUpdateApproval()
{
    logweave::uiLogger().debug(QStringLiteral("UpdateService: Grant Update approval"));
    m_env.services->grantUpdateApproval();
}

void AppRouter::startSilentUpdate()
{
    logweave::uiLogger().info(QStringLiteral("UpdateService: Trigger Silent update"));
    m_env.services->startSilentUpdateFlow();
}

void AppRouter::startImmediatelyUpdate()
{
    logweave::uiLogger().debug(QStringLiteral("UpdateService: Trigger Immediate update"));
    m_env.services->startImmediatelyUpdate();
}

void AppRouter::stopUpdate(bool deleteDownload)
{
    logweave::uiLogger().debug(QStringLiteral("UpdateService: Stop update. Should delete download: ") +
                               boolText(deleteDownload));
    m_env.services->stopUpdate(deleteDownload);
    // The silent flow starts again after each stop, so stopping ends the current update and not
    // updating as such. It has to come second, or the stop would hit the new flow.
    m_env.services->startSilentUpdateFlow();
}

void AppRouter::resetUpdateFromErrorStateIfNeeded()
{
    m_env.services->resetFromErrorStateIfNeeded();
}

void AppRouter::routeToUpdate()
{
    auto *navigator = appNavigatorUI();
    if (!navigator)
        return;
    navigator->changeAppMode(AppMode::fullApplication);
    navigator->mainSubController()->routeToUpdate();
}

void AppRouter::enableForceUpdateUI()
{
    auto *navigator = appNavigatorUI();
    if (!navigator)
        return;
    logweave::uiLogger().info(navigator->mainSubController()->description());
    navigator->mainSubController()->enableForceUpdateUI();
    navigator->locationsSubController()->enableForceUpdateUI();
}

void AppRouter::disableForceUpdateUI()
{
    auto *navigator = appNavigatorUI();
    if (!navigator)
        return;
    logweave::uiLogger().info(navigator->mainSubController()->description());
    navigator->mainSubController()->disableForceUpdateUI();
    navigator->locationsSubController()->disableForceUpdateUI();
}

void AppRouter::reloadLastUsedLocations()
{
    m_env.services->reloadLastUsedLocations();
}

void AppRouter::setupMenuBarMenu()
{
    if (m_env.setupMenuBarMenu)
        m_env.setupMenuBarMenu();
}

void AppRouter::showDPCCheckFailed(const QString &title, const QString &message)
{
    if (auto *auth = authServiceUI())
        auth->showDPCCheckFailed(title, message);
}

void AppRouter::connectTap(const QVariant &sender)
{
    if (auto *navigator = appNavigatorUI())
        navigator->mainSubController()->connectTap(sender);
}

// Opens the home view, then takes one of three ways. If the link is not disconnected and already
// on this network, nothing more happens; if it is on another network, the link is asked to switch;
// if it is disconnected, the call ends as a connect tap. The network is stored before the last
// two, so that both start from the new choice.
void AppRouter::connect(const ZQNetworkItem &network)
{
    if (auto *navigator = appNavigatorUI())
        navigator->openHomeController();

    const auto current = m_env.link->currentNetwork();
    if (m_env.link->connectionState() != XQVPNConnectionState::disconnected && current &&
        current->id == network.id)
        return;

    selectNetwork(network);

    if (m_env.link->connectionState() != XQVPNConnectionState::disconnected) {
        // Without a vpnConfig there is nothing to switch to, so the network is only selected and
        // the connection stays as it is.
        if (network.vpnConfig) {
            if (auto *navigator = appNavigatorUI())
                navigator->mainSubController()->locationSwitchRequested();
            m_env.link->connectToAnotherLocation(*network.vpnConfig);
        }
        return;
    }
    connectTap(QVariant(QStringLiteral("AppDelegate")));
}

void AppRouter::selectNetwork(const ZQNetworkItem &network)
{
    // The link learns the choice at once, so connect() can go on directly. The view follows 300 ms
    // later with a copy of the network, because the caller's reference may be gone by then.
    m_env.link->setCurrentNetwork(network);
    scheduler().scheduleAfter(300ms, [this, network] {
        if (auto *navigator = appNavigatorUI())
            navigator->mainSubController()->updateNetwork(network);
    });
}

void AppRouter::performIntentionalDisconnect()
{
    if (auto *navigator = appNavigatorUI())
        navigator->mainSubController()->performIntentionalDisconnect();
}

void AppRouter::addAppModeChangeObserver(std::function<void()> observer)
{
    if (m_appModeChangeNotification)
        m_appModeChangeNotification->append(std::move(observer));
}

void AppRouter::removeAppModeChangeObservers()
{
    // An empty list rather than nullopt, so that observers added later are still accepted.
    m_appModeChangeNotification = QList<std::function<void()>>();
}

// Calls the observers in the order they were added and skips empty functions. Removing them during
// the walk does not stop those still left in the copy.
void AppRouter::notifyAppModeChangeObservers()
{
    if (!m_appModeChangeNotification)
        return;
    // A copy: an observer may register another one while we walk.
    const auto observers = *m_appModeChangeNotification;
    for (const auto &observer : observers) {
        if (observer)
            observer();
    }
}

void AppRouter::quit(AppQuitReason reason)
{
    if (m_env.quit)
        m_env.quit(reason);
}

void AppRouter::onApplicationDataUpdated()
{
    logweave::uiLogger().info(QStringLiteral("onApplicationDataUpdated.."));
    // A null list skips the menu and the tabs but not the update checks below.
    if (const auto networks = m_env.link->networks()) {
        setupMenuBarMenu();
        if (auto *navigator = appNavigatorUI()) {
            if (navigator->mainSubController()->hasNetworkView())
                navigator->mainSubController()->networksListUpdated(*networks);
            navigator->locationsSubController()->networksListUpdated(*networks);
        }
    }
    // Waits half a second, so the version check on the next line is started before the
    // forced-update check.
    scheduler().scheduleAfter(500ms, [this] { m_env.services->checkAndApplyForcedUpdateIfNeeded(); });
    m_env.services->checkForNewVersion();
}
