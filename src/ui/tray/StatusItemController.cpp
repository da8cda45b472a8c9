#include "ui/tray/StatusItemController.h"

#include "platform/logging/Logger.h"
#include "shared/GlobalConstants.h"
#include "shared/Scheduler.h"
#include "states/DaemonModel.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/router/AppNavigatorUIProtocol.h"
#include "ui/tray/QuickAccessMenuController.h"
#include "ui/tray/StatusItemIcon.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

using namespace std::chrono_literals;

namespace {

logweave::Logger &log()
{
    return logweave::uiLogger();
}

QString word(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

StatusItemController::StatusItemController(MenuControllerDataSource *dataSource,
                                           MenuControllerDelegate *delegate, Environment environment,
                                           DaemonModel &model, QObject *parent)
    : QObject(parent), m_env(std::move(environment)), m_model(model), m_statusItem(new QSystemTrayIcon(this)),
      m_daemonReachable(model.isDaemonReachable()), m_loggedIn(model.isLoggedIn())
{
    appnav::AppNavigatorUIProtocol *navigator = m_env.navigator ? m_env.navigator() : nullptr;
    QuickAccessMenuController::Environment quickAccess;
    quickAccess.window = navigator ? navigator->generalQAUIWindowViewController() : nullptr;
    quickAccess.statusItemGeometry = [this] { return m_statusItem->geometry(); };
    quickAccess.clickPosition = [] { return QCursor::pos(); };
    quickAccess.menu = m_env.quickAccessMenu;
    m_menuController = std::make_unique<QuickAccessMenuController>(std::move(quickAccess));
    m_menuController->setDataSource(dataSource);
    m_menuController->setDelegate(delegate);
    log().info(QStringLiteral("Initialized StatusItemMenuController using QAUI"));
    if (m_env.stateEntity)
        log().info(QStringLiteral("Retrieved AuthentificationEntity from AppDelegate"));

    m_statusItem->setToolTip(GlobalConstants::appProductName());
    connect(m_statusItem, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Context) {
                    contextMenuRequested();
                    return;
                }
                if (reason == QSystemTrayIcon::Trigger)
                    didClickStatusItemHandler();
            });
    log().info(QStringLiteral("Configured statusItem with action and target"));
    updateStatusItemMenu(false);
    log().info(QStringLiteral("Updated status item menu for logged out state"));
    // The icon follows the model: model -> here -> icon.
    connect(&model, &DaemonModel::connectionStateChanged, this,
            [this](XQVPNConnectionState state) { setUIState(state); });
    connect(&model, &DaemonModel::daemonReachableChanged, this, [this](bool reachable) {
        m_daemonReachable = reachable;
        log().info(QStringLiteral("StatusItem daemon reachable changed to ") + word(reachable));
        updateMenuBarStatusIcon();
    });
    // Signed out and signed in while disconnected share an image name but not a picture.
    connect(&model, &DaemonModel::loggedInChanged, this, [this](bool loggedIn) {
        m_loggedIn = loggedIn;
        updateMenuBarStatusIcon();
    });
    m_state = model.connectionState();
    setUIState(m_state);
    log().info(QStringLiteral("Initial UI state updated"));
}

StatusItemController::~StatusItemController() = default;

Scheduler &StatusItemController::scheduler() const
{
    return m_env.scheduler ? *m_env.scheduler : Scheduler::main();
}

void StatusItemController::show()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        log().warning(
            QStringLiteral("StatusItem: no system tray on this desktop; the windows stay reachable"));
    m_statusItem->show();
}

void StatusItemController::setContextMenu(QMenu *menu)
{
    m_statusItem->setContextMenu(menu);
}

void StatusItemController::setNeedsAttention(bool needsAttention)
{
    if (m_needsAttention == needsAttention)
        return;
    m_needsAttention = needsAttention;
    log().info(QStringLiteral("StatusItem needsAttention changed to ") + word(needsAttention));
    updateMenuBarStatusIcon();
}

void StatusItemController::contextMenuRequested()
{
    if (!m_menuController->isShown())
        return;
    // The quick-access window gives way to the menu. The window system closes the fresh menu when
    // the window that had the focus goes, so the menu opens again once that has settled. Only
    // where the icon is our own window (XEmbed, which has a geometry); a StatusNotifierItem host
    // shows the menu itself.
    log().info(QStringLiteral("Context menu asked while the quick-access window is open, closing it"));
    m_menuController->close();
    QMenu *menu = m_statusItem->contextMenu();
    if (!menu || !m_statusItem->geometry().isValid())
        return;
    QPointer<QMenu> guarded(menu);
    const QPoint at = QCursor::pos();
    scheduler().scheduleAfter(contextMenuSettleDelay, [guarded, at] {
        if (guarded && !guarded->isVisible())
            guarded->popup(at);
    });
}

void StatusItemController::setState(XQVPNConnectionState state)
{
    const XQVPNConnectionState old = m_state;
    m_state = state;
    log().info(QStringLiteral("State changed from ") + xqVPNConnectionStateName(old) +
               QStringLiteral(" to ") + xqVPNConnectionStateName(state));
    updateStatedUI();
}

void StatusItemController::didClickStatusItemHandler()
{
    log().info(QStringLiteral("Status item button clicked"));
    if (m_env.isAppInUserAgentMode && !m_env.isAppInUserAgentMode()) {
        log().info(QStringLiteral("App not in UserAgent mode, hiding FullUI"));
        if (auto *navigator = m_env.navigator ? m_env.navigator() : nullptr)
            navigator->hideFullUI();
    }
    log().info(QStringLiteral("Scheduling didClickStatusItem after short delay"));
    QPointer<StatusItemController> self(this);
    scheduler().scheduleAfter(100ms, [self] {
        if (self)
            self->didClickStatusItem();
    });
}

void StatusItemController::updateMenuBarStatusIcon()
{
    log().info(QStringLiteral("Updating menu bar status icon for state: ") +
               xqVPNConnectionStateName(m_state));
    QString name;
    if (showsAttention()) {
        log().info(QStringLiteral("StatusItem needsAttention is true; returning menuBarNotAssociated icon"));
        name = statusitemicon::name(true, m_state, false);
    } else {
        log().info(QStringLiteral("Getting status item icon for state: ") +
                   xqVPNConnectionStateName(m_state));
        MenuControllerDataSource *source = m_menuController->dataSource();
        name = statusitemicon::name(false, m_state, source && source->shouldStartTenantAwarenessOnLaunch());
        log().info(QStringLiteral("Resolved icon name: ") + name);
    }
    const statusitemicon::Look look = statusitemicon::look(name, showsAttention(), isSignedIn());
    const NSImage image = NSImage::imageNamed(statusitemicon::picture(look));
    if (image.isNull()) {
        log().warning(QStringLiteral("Can't set status item image"));
        return;
    }
    m_iconName = name;
    m_look = look;
    m_statusItem->setIcon(image.icon());
}

bool StatusItemController::isSignedIn() const
{
    const std::optional<AuthentificationEntityState> entity =
        m_env.stateEntity ? m_env.stateEntity() : std::nullopt;
    if (entity && entity->kind() == AuthentificationEntityState::Case::unauthorised)
        return false;
    return m_loggedIn;
}

void StatusItemController::updateStatusItemMenu(bool loggedIn)
{
    // The quick-access window shows the content for the sign-in itself: no menu is attached.
    log().info(QStringLiteral("Updating status item menu, loggedInState: ") + word(loggedIn));
    log().info(
        QStringLiteral("statusItemMenuController is not StatusItemMenuController, skipping menu update"));
}

void StatusItemController::updateStatedUI()
{
    log().info(QStringLiteral("Updating stated UI for state: ") + xqVPNConnectionStateName(m_state));
    updateMenuBarStatusIcon();
}

void StatusItemController::setUIState(XQVPNConnectionState state)
{
    log().info(QStringLiteral("ApplicationState: setUIState ") + xqVPNConnectionStateName(state));
    const std::optional<AuthentificationEntityState> entity =
        m_env.stateEntity ? m_env.stateEntity() : std::nullopt;
    if (entity && entity->kind() == AuthentificationEntityState::Case::unauthorised) {
        log().info(QStringLiteral(
            "ApplicationState: AuthentificationEntity is unauthorised, setting .disconnected"));
        setState(XQVPNConnectionState::disconnected);
        return;
    }
    log().info(QStringLiteral("Setting UI state to: ") + xqVPNConnectionStateName(state));
    setState(state);
}

MenuControllerDataSource *StatusItemController::dataSource() const
{
    return m_menuController->dataSource();
}

void StatusItemController::setDataSource(MenuControllerDataSource *dataSource)
{
    m_menuController->setDataSource(dataSource);
}

MenuControllerDelegate *StatusItemController::delegate() const
{
    return m_menuController->delegate();
}

void StatusItemController::setDelegate(MenuControllerDelegate *delegate)
{
    m_menuController->setDelegate(delegate);
}

void StatusItemController::openStatusBarWindow()
{
    log().info(QStringLiteral("Attempting to open status bar window"));
    if (m_menuController->isShown()) {
        log().info(QStringLiteral("QAUIMenuWindowController is already opened, skipping"));
        return;
    }
    log().info(QStringLiteral("Status item button found, invoking didClickStatusItem"));
    didClickStatusItem();
}

void StatusItemController::didClickStatusItem()
{
    log().info(QStringLiteral("Called didClickStatusItem"));
    m_menuController->didClickStatusItem();
}

void StatusItemController::onLoggedIn()
{
    log().info(QStringLiteral("Called onLoggedIn"));
    m_menuController->onLoggedIn();
    updateStatusItemMenu(true);
    // The icon was held at disconnected while nobody was signed in.
    setUIState(m_model.connectionState());
}

void StatusItemController::onLoggedOut()
{
    log().info(QStringLiteral("Called onLoggedOut"));
    m_menuController->onLoggedOut();
    updateStatusItemMenu(false);
}

#define STATUS_ITEM_FORWARD(name)                                                                            \
    void StatusItemController::name()                                                                        \
    {                                                                                                        \
        log().info(QStringLiteral("Called " #name));                                                         \
        m_menuController->name();                                                                            \
    }

STATUS_ITEM_FORWARD(setUpgradeState)
STATUS_ITEM_FORWARD(updateAppMode)
STATUS_ITEM_FORWARD(deselectAllQAUINetworkGroupsView)
STATUS_ITEM_FORWARD(onExtendedAuthSucceed)
STATUS_ITEM_FORWARD(onAuthErrorRecieved)

#undef STATUS_ITEM_FORWARD

void StatusItemController::updateIPAddress(const ZQPublicIPInfo &info)
{
    log().info(QStringLiteral("Called updateIPAddress"));
    m_menuController->updateIPAddress(info);
}
