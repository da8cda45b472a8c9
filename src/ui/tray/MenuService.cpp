/*
 * Stands between the application and its two menu controllers, the status item and the Dock menu.
 * Status calls go out to one or both controllers, and those that touch them first move to the main
 * thread through movedToMain. As data source it answers the controllers from callbacks in m_env;
 * as delegate it turns their clicks into router, navigator or callback calls. The controllers are
 * made on first use, and an unset callback counts as false, empty or nothing to do.
 */
#include "ui/tray/MenuService.h"

#include "platform/logging/Logger.h"
#include "platform/utilities/NotificationCenter.h"
#include "shared/Scheduler.h"
#include "states/MainThreadQueue.h"
#include "ui/router/AppNavigatorUIProtocol.h"
#include "ui/tray/DockMenuBarController.h"
#include "ui/tray/StatusItemController.h"

#include <QAction>
#include <QPointer>

using namespace std::chrono_literals;

namespace {

// An unset question counts as no, so callers need no test of their own.
bool ask(const std::function<bool()> &question)
{
    return question && question();
}

} // namespace

MenuService::MenuService(Environment environment, QObject *parent)
    : QObject(parent), m_env(std::move(environment))
{
    if (m_env.router) {
        // The observer is held by the router and could be called once this service is gone; the
        // QPointer is null by then and the call does nothing.
        QPointer<MenuService> self(this);
        m_env.router->addAppModeChangeObserver([self] {
            if (self)
                self->forBoth([](MenuControllerProtocol &c) { c.updateAppMode(); });
        });
    }
}

MenuService::~MenuService()
{
    // The tray icon exports the Dock menu while it holds it: the icon goes first.
    m_statusItemController.reset();
}

// Returns true when the work was posted, and the caller must then return at once. Callers pass a
// call to themselves as work: on the main thread the second pass gets false and runs the body, so
// the body runs once. Arguments are captured by value because the original ones may be gone by
// then.
bool MenuService::movedToMain(std::function<void(MenuService &)> work)
{
    if (isOnMainThread())
        return false;
    QPointer<MenuService> self(this);
    postToMainThread([self, work = std::move(work)] {
        // The service can be destroyed while the work waits in the queue.
        if (self)
            work(*self);
    });
    return true;
}

Scheduler &MenuService::scheduler() const
{
    return m_env.scheduler ? *m_env.scheduler : Scheduler::main();
}

// Asked for anew on each use instead of being stored, and null when there is no callback, so
// callers test the result.
appnav::AppNavigatorUIProtocol *MenuService::navigator() const
{
    return m_env.navigator ? m_env.navigator() : nullptr;
}

// Creates the controller on the first call that finds a factory. Without a factory the result is
// null, and callers then skip the status item.
MenuControllerProtocol *MenuService::statusItemController()
{
    if (!m_statusItemController && m_env.makeStatusItemController)
        m_statusItemController = m_env.makeStatusItemController(this, this);
    return m_statusItemController.get();
}

MenuControllerProtocol *MenuService::dockMenuController()
{
    if (!m_dockMenuController && m_env.makeDockMenuController)
        m_dockMenuController = m_env.makeDockMenuController(this, this);
    return m_dockMenuController.get();
}

// Also creates controllers that do not exist yet. The status item is handled before the Dock menu,
// the same order attachContextMenu uses.
void MenuService::forBoth(const std::function<void(MenuControllerProtocol &)> &call)
{
    if (auto *status = statusItemController())
        call(*status);
    if (auto *dock = dockMenuController())
        call(*dock);
}

QMenu *MenuService::dockMenu()
{
    // Gives null both when there is no controller and when the factory made one of another type.
    auto *dock = dynamic_cast<DockMenuBarController *>(dockMenuController());
    return dock ? dock->dockMenu() : nullptr;
}

void MenuService::attachContextMenu()
{
    // The status item is made first: it follows the model before the Dock menu.
    auto *item = dynamic_cast<StatusItemController *>(statusItemController());
    QMenu *menu = dockMenu();
    if (item)
        item->setContextMenu(menu);
}

void MenuService::setNeedsAttention(bool needsAttention)
{
    if (movedToMain([needsAttention](MenuService &self) { self.setNeedsAttention(needsAttention); }))
        return;
    if (auto *item = dynamic_cast<StatusItemController *>(statusItemController()))
        item->setNeedsAttention(needsAttention);
}

void MenuService::onLoggedIn()
{
    if (movedToMain([](MenuService &self) { self.onLoggedIn(); }))
        return;
    forBoth([](MenuControllerProtocol &c) { c.onLoggedIn(); });
}

void MenuService::onLoggedOut()
{
    if (movedToMain([](MenuService &self) { self.onLoggedOut(); }))
        return;
    forBoth([](MenuControllerProtocol &c) { c.onLoggedOut(); });
}

// Only writes a log line and touches no controller, so it needs no move to the main thread.
void MenuService::reloadLastUsedLocations()
{
    logweave::uiLogger().info(QStringLiteral("MenuService: the menus follow the daemon's locations"));
}

void MenuService::updateIPAddress(const ZQPublicIPInfo &info)
{
    if (movedToMain([info](MenuService &self) { self.updateIPAddress(info); }))
        return;
    forBoth([&info](MenuControllerProtocol &c) { c.updateIPAddress(info); });
}

void MenuService::setUpgradeState()
{
    if (movedToMain([](MenuService &self) { self.setUpgradeState(); }))
        return;
    forBoth([](MenuControllerProtocol &c) { c.setUpgradeState(); });
}

void MenuService::setDisconnectedState()
{
    logweave::uiLogger().info(
        QStringLiteral("MenuService: the menus follow the daemon's forced update and connection state"));
}

void MenuService::updateSelectedNetwork()
{
    logweave::uiLogger().info(QStringLiteral("MenuService: the menus follow the daemon's current location"));
}

void MenuService::dpcStatusUpdated()
{
    logweave::uiLogger().info(QStringLiteral("MenuService: the menus follow the daemon's posture"));
}

void MenuService::swgStatusUpdated()
{
    if (movedToMain([](MenuService &self) { self.swgStatusUpdated(); }))
        return;
    // Emitted after the move, so directly connected receivers run on the main thread.
    Q_EMIT trustedNetworkStatusChanged();
}

// Defines a method that forwards to the status item alone, with the same move to the main thread
// as the handwritten ones. The Dock menu does not hear of these calls.
#define MENU_SERVICE_STATUS_ITEM_ONLY(name)                                                                  \
    void MenuService::name()                                                                                 \
    {                                                                                                        \
        if (movedToMain([](MenuService &self) { self.name(); }))                                             \
            return;                                                                                          \
        if (auto *status = statusItemController())                                                           \
            status->name();                                                                                  \
    }

MENU_SERVICE_STATUS_ITEM_ONLY(onExtendedAuthSucceed)
MENU_SERVICE_STATUS_ITEM_ONLY(openStatusBarWindow)

#undef MENU_SERVICE_STATUS_ITEM_ONLY

void MenuService::onAuthErrorRecieved()
{
    // The move comes before the log line, so a call from another thread is logged once and not
    // twice.
    if (movedToMain([](MenuService &self) { self.onAuthErrorRecieved(); }))
        return;
    logweave::uiLogger().info(QStringLiteral("MenuService: - onAuthErrorRecieved()"));
    if (auto *status = statusItemController())
        status->onAuthErrorRecieved();
}

// --- data source --------------------------------------------------------------------------------

bool MenuService::isAppInUserAgentMode() const
{
    return ask(m_env.isAppInUserAgentMode);
}

bool MenuService::isDisconnectEnabled() const
{
    // Always-On forbids disconnecting. With no callback the question gives false, so disconnecting
    // is allowed.
    return !ask(m_env.isAlwaysOnEnabled);
}

bool MenuService::isInForcedUpgradeState() const
{
    return ask(m_env.isInForcedUpgradeState);
}

bool MenuService::shouldStartTenantAwarenessOnLaunch() const
{
    return ask(m_env.shouldStartTenantAwarenessOnLaunch);
}

std::optional<ZQNetworkItem> MenuService::currentNetwork() const
{
    return m_env.currentNetwork ? m_env.currentNetwork() : std::nullopt;
}

namespace {

// Calls the chosen list getter on the current model. The local shared pointer keeps the model
// alive during the call, and a missing callback or model gives an empty list.
QList<ZQNetworkItem> listOf(const std::function<std::shared_ptr<ZQNetworksModel>()> &networks,
                            QList<ZQNetworkItem> (ZQNetworksModel::*list)() const)
{
    const auto model = networks ? networks() : nullptr;
    return model ? (model.get()->*list)() : QList<ZQNetworkItem>();
}

} // namespace

QList<ZQNetworkItem> MenuService::publicLocations() const
{
    return listOf(m_env.networks, &ZQNetworksModel::publicNetworks);
}

QList<ZQNetworkItem> MenuService::privateLocations() const
{
    return listOf(m_env.networks, &ZQNetworksModel::privateNetworks);
}

QList<ZQNetworkItem> MenuService::favoriteLocations() const
{
    return listOf(m_env.networks, &ZQNetworksModel::favoriteNetworks);
}

QList<ZQNetworkItem> MenuService::lastUsedLocations() const
{
    return listOf(m_env.networks, &ZQNetworksModel::lastUsedNetworks);
}

// --- delegate -----------------------------------------------------------------------------------

void MenuService::locationSelected(const ZQNetworkItem &location)
{
    // Recorded before any routing, so the choice between automatic and fixed location is kept even
    // when a forced update takes the place of connecting.
    if (m_env.setUseAutomaticNetwork)
        m_env.setUseAutomaticNetwork(location.isAutomatic);
    // A forced update wins over the click: the user is led to the update and no connection is
    // started.
    if (ask(m_env.isForcedUpdateAvailable)) {
        if (m_env.router)
            m_env.router->routeToUpdate();
    } else if (m_env.router) {
        m_env.router->connectTo(location);
    }
    // Runs after either route, so the selection is cleared even when no connection was started.
    if (auto *status = statusItemController())
        status->deselectAllQAUINetworkGroupsView();
}

void MenuService::quitTapped(QObject *)
{
    openQuitOrSignOutModal(true);
}

void MenuService::signOutTapped(QObject *sender)
{
    std::optional<AnalyticsTrigger> trigger;
    // The trigger carries the text of the clicked menu item; a sender that is not an action leaves
    // it empty, and the event is still sent.
    if (const auto *item = qobject_cast<const QAction *>(sender))
        trigger = AnalyticsTrigger::menu(item->text());
    if (m_env.sendAnalytics)
        m_env.sendAnalytics(AnalyticsEvent(0, 37, std::nullopt, trigger));
    openQuitOrSignOutModal(false);
}

// Quit and sign-out share one path: after 300 ms the matching callback runs, then the QAUI window
// is hidden if it is shown.
void MenuService::openQuitOrSignOutModal(bool isQuit)
{
    QPointer<MenuService> self(this);
    scheduler().scheduleAfter(300ms, [self, isQuit] {
        // The service may have been destroyed during the delay, and m_env would be gone with it.
        if (!self)
            return;
        const auto &action = isQuit ? self->m_env.quit : self->m_env.signOut;
        if (action)
            action();
        if (ask(self->m_env.isQAUIWindowShown)) {
            if (auto *router = self->navigator())
                router->hideQAUI();
        }
    });
}

void MenuService::minimizeTapped(QObject *)
{
    // Tray only: the full windows go into the tray, where the tray icon brings them back.
    if (auto *router = navigator()) {
        // The mode changes before the windows are hidden. The mode observer set in the constructor
        // has the menus swap Minimise for Show.
        router->changeAppMode(AppMode::userAgent);
        router->hideFullUI();
    }
}

void MenuService::showApplicationTapped(QObject *)
{
    if (auto *router = navigator())
        router->changeAppMode(AppMode::fullApplication);
}

void MenuService::signInTapped(QObject *)
{
    if (auto *router = navigator()) {
        // Tray-only mode is left first, so the sign-in window opens in full application mode.
        router->changeAppMode(AppMode::fullApplication);
        router->openAuthWindow();
    }
}

void MenuService::supportTapped(QObject *)
{
    if (auto *router = navigator())
        router->openSupportController();
}

void MenuService::settingsTapped(QObject *)
{
    if (auto *router = navigator())
        router->openSettingsController();
}

// The overload without a sender can be called from another thread. It moves to the main thread and
// then takes the same path as a click, which ignores the sender.
void MenuService::settingsTapped()
{
    if (movedToMain([](MenuService &self) { self.settingsTapped(); }))
        return;
    settingsTapped(nullptr);
}

void MenuService::connectTapped(QObject *sender)
{
    if (ask(m_env.isForcedUpdateAvailable))
        return;
    if (m_env.router)
        m_env.router->connectTap(sender);
}

void MenuService::publicAddressWanted()
{
    if (m_env.refreshPublicIp)
        m_env.refreshPublicIp();
}
