/*
 * Draws the tray icon from the connection state, the sign-in state and the attention mark, and
 * passes clicks and menu calls to the quick-access menu controller it owns. A connection state
 * from the model runs through setUIState, which replaces it with disconnected for an unauthorised
 * user, then setState, which stores it, then updateMenuBarStatusIcon. Reachability and sign-in
 * signals set their own flag and go straight to that last step. The menu controller has to exist
 * before the first drawing, which asks it for the data source.
 */
#include "ui/tray/StatusItemController.h"

#include "platform/logging/Logger.h"
#include "shared/GlobalConstants.h"
#include "shared/Scheduler.h"
#include "shared/StringExtensions.h"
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

StatusItemController::StatusItemController(MenuControllerDataSource *dataSource,
                                           MenuControllerDelegate *delegate, Environment environment,
                                           DaemonModel &model, QObject *parent)
    : QObject(parent), m_env(std::move(environment)), m_model(model), m_statusItem(new QSystemTrayIcon(this)),
      m_daemonReachable(model.isDaemonReachable()), m_loggedIn(model.isLoggedIn())
{
    appnav::AppNavigatorUIProtocol *navigator = m_env.navigator ? m_env.navigator() : nullptr;
    QuickAccessMenuController::Environment quickAccess;
    // The window is looked up once, here, and kept; the menu callback below is instead asked on
    // each use, so the menu side may come into being later.
    quickAccess.window = navigator ? navigator->generalQAUIWindowViewController() : nullptr;
    // Capturing this is sound: m_menuController, which holds the callback, is destroyed with the
    // members, before the QObject base deletes its child m_statusItem.
    quickAccess.statusItemGeometry = [this] { return m_statusItem->geometry(); };
    quickAccess.clickPosition = [] { return QCursor::pos(); };
    quickAccess.menu = m_env.quickAccessMenu;
    m_menuController = std::make_unique<QuickAccessMenuController>(std::move(quickAccess));
    m_menuController->setDataSource(dataSource);
    m_menuController->setDelegate(delegate);
    logweave::uiLogger().info(QStringLiteral("Initialized StatusItemMenuController using QAUI"));
    if (m_env.stateEntity)
        logweave::uiLogger().info(QStringLiteral("Retrieved AuthentificationEntity from AppDelegate"));

    m_statusItem->setToolTip(GlobalConstants::appProductName());
    connect(m_statusItem, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A double or middle click matches neither test and is ignored.
                if (reason == QSystemTrayIcon::Context) {
                    contextMenuRequested();
                    return;
                }
                if (reason == QSystemTrayIcon::Trigger)
                    didClickStatusItemHandler();
            });
    logweave::uiLogger().info(QStringLiteral("Configured statusItem with action and target"));
    updateStatusItemMenu(false);
    logweave::uiLogger().info(QStringLiteral("Updated status item menu for logged out state"));
    // The icon follows the model: model -> here -> icon.
    connect(&model, &DaemonModel::connectionStateChanged, this,
            [this](XQVPNConnectionState state) { setUIState(state); });
    // Reachability changes the mark, not m_state: with the state connected and the daemon lost,
    // showsAttention() turns true and the attention image is drawn, and once the daemon is back
    // the connected image returns without a new state signal.
    connect(&model, &DaemonModel::daemonReachableChanged, this, [this](bool reachable) {
        m_daemonReachable = reachable;
        logweave::uiLogger().info(QStringLiteral("StatusItem daemon reachable changed to ") +
                                  boolText(reachable));
        updateMenuBarStatusIcon();
    });
    // Signed out and signed in while disconnected share an image name but not a picture.
    connect(&model, &DaemonModel::loggedInChanged, this, [this](bool loggedIn) {
        m_loggedIn = loggedIn;
        updateMenuBarStatusIcon();
    });
    // Signals report only later changes, so the present state is read once. Storing it before
    // setUIState makes the first log line name the model's state as the old one instead of the
    // member's default.
    m_state = model.connectionState();
    setUIState(m_state);
    logweave::uiLogger().info(QStringLiteral("Initial UI state updated"));
}

// Defined here because the header only forward-declares QuickAccessMenuController, and unique_ptr
// needs the complete type to delete it.
StatusItemController::~StatusItemController() = default;

Scheduler &StatusItemController::scheduler() const
{
    return m_env.scheduler ? *m_env.scheduler : Scheduler::main();
}

void StatusItemController::show()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        logweave::uiLogger().warning(
            QStringLiteral("StatusItem: no system tray on this desktop; the windows stay reachable"));
    // Called even without a tray: Qt adds a visible icon by itself when a tray becomes available
    // later.
    m_statusItem->show();
}

// QSystemTrayIcon does not take ownership of the menu, so the caller has to keep it alive while it
// is set here.
void StatusItemController::setContextMenu(QMenu *menu)
{
    // Each new menu is exported anew over D-Bus (StatusNotifierItem): only a change is handed on.
    if (m_statusItem->contextMenu() != menu)
        m_statusItem->setContextMenu(menu);
}

void StatusItemController::setNeedsAttention(bool needsAttention)
{
    if (m_needsAttention == needsAttention)
        return;
    m_needsAttention = needsAttention;
    logweave::uiLogger().info(QStringLiteral("StatusItem needsAttention changed to ") +
                              boolText(needsAttention));
    // Clearing the mark need not change the picture: while the daemon is unreachable,
    // showsAttention() stays true.
    updateMenuBarStatusIcon();
}

void StatusItemController::contextMenuRequested()
{
    // With the window closed nothing stands in the way of the menu, and the tray icon shows it
    // without help.
    if (!m_menuController->isShown())
        return;
    // The quick-access window gives way to the menu. The window system closes the fresh menu when
    // the window that had the focus goes, so the menu opens again once that has settled. Only
    // where the icon is our own window (XEmbed, which has a geometry); a StatusNotifierItem host
    // shows the menu itself.
    logweave::uiLogger().info(
        QStringLiteral("Context menu asked while the quick-access window is open, closing it"));
    m_menuController->close();
    QMenu *menu = m_statusItem->contextMenu();
    // The window is already closed at this point; without a menu or a valid geometry only the
    // reopening is left out.
    if (!menu || !m_statusItem->geometry().isValid())
        return;
    // The menu belongs to someone else and may be deleted during the delay. The pointer position
    // is taken now, so the menu opens where the right click was made even if the mouse has moved
    // on.
    QPointer<QMenu> guarded(menu);
    const QPoint at = QCursor::pos();
    scheduler().scheduleAfter(contextMenuSettleDelay, [guarded, at] {
        // A menu that survived the closing is left as it is.
        if (guarded && !guarded->isVisible())
            guarded->popup(at);
    });
}

void StatusItemController::setState(XQVPNConnectionState state)
{
    // An unchanged state is not filtered out: the image also depends on the sign-in and the mark,
    // so a repeated state still redraws it.
    const XQVPNConnectionState old = m_state;
    m_state = state;
    logweave::uiLogger().info(QStringLiteral("State changed from ") + xqVPNConnectionStateName(old) +
                              QStringLiteral(" to ") + xqVPNConnectionStateName(state));
    updateStatedUI();
}

void StatusItemController::authentificationStateChanged()
{
    const XQVPNConnectionState reported = m_model.connectionState();
    // Compares what would be shown, not what was reported. With an unauthorised user, a reported
    // connected and m_state connected, disconnected differs from connected and the icon is
    // corrected; with m_state already disconnected nothing happens. The raw state is passed on
    // because setUIState applies the same rule itself.
    if ((isUnauthorised() ? XQVPNConnectionState::disconnected : reported) != m_state)
        setUIState(reported);
}

bool StatusItemController::isUnauthorised() const
{
    // A missing callback or an empty answer does not count as unauthorised, so the daemon's state
    // is then shown as reported.
    const std::optional<AuthentificationEntityState> entity =
        m_env.stateEntity ? m_env.stateEntity() : std::nullopt;
    return entity && entity->kind() == AuthentificationEntityState::Case::unauthorised;
}

void StatusItemController::didClickStatusItemHandler()
{
    logweave::uiLogger().info(QStringLiteral("Status item button clicked"));
    // Without the callback the application is treated as being in user-agent mode, and the full
    // windows are left alone.
    if (m_env.isAppInUserAgentMode && !m_env.isAppInUserAgentMode()) {
        logweave::uiLogger().info(QStringLiteral("App not in UserAgent mode, hiding FullUI"));
        if (auto *navigator = m_env.navigator ? m_env.navigator() : nullptr)
            navigator->hideFullUI();
    }
    logweave::uiLogger().info(QStringLiteral("Scheduling didClickStatusItem after short delay"));
    QPointer<StatusItemController> self(this);
    // The controller may be destroyed within the 100 ms, hence the guarded pointer. Whether the
    // window opens or closes is settled when the call runs, not at the moment of the click.
    scheduler().scheduleAfter(100ms, [self] {
        if (self)
            self->didClickStatusItem();
    });
}

// Works in two steps: the state, the mark and the data source's answer give an image name, then
// the name, the mark and the sign-in give the look, which selects the picture. The second step is
// needed because one name can stand for several pictures.
void StatusItemController::updateMenuBarStatusIcon()
{
    logweave::uiLogger().info(QStringLiteral("Updating menu bar status icon for state: ") +
                              xqVPNConnectionStateName(m_state));
    QString name;
    if (showsAttention()) {
        logweave::uiLogger().info(
            QStringLiteral("StatusItem needsAttention is true; returning menuBarNotAssociated icon"));
        name = statusitemicon::name(true, m_state, false);
    } else {
        logweave::uiLogger().info(QStringLiteral("Getting status item icon for state: ") +
                                  xqVPNConnectionStateName(m_state));
        MenuControllerDataSource *source = m_menuController->dataSource();
        // The data source may be null; tenant awareness then counts as false.
        name = statusitemicon::name(false, m_state, source && source->shouldStartTenantAwarenessOnLaunch());
        logweave::uiLogger().info(QStringLiteral("Resolved icon name: ") + name);
    }
    const statusitemicon::Look look = statusitemicon::look(name, showsAttention(), isSignedIn());
    const NSImage image = NSImage::imageNamed(statusitemicon::picture(look));
    // Returning before the two members are set keeps iconName() and look() in step with the image
    // still on the tray.
    if (image.isNull()) {
        logweave::uiLogger().warning(QStringLiteral("Can't set status item image"));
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
    // An unauthorised entity outranks the model's flag, so the icon looks signed out even while
    // m_loggedIn is still true. With no entity the model's flag decides.
    if (entity && entity->kind() == AuthentificationEntityState::Case::unauthorised)
        return false;
    return m_loggedIn;
}

void StatusItemController::updateStatusItemMenu(bool loggedIn)
{
    // The quick-access window shows the content for the sign-in itself: no menu is attached.
    logweave::uiLogger().info(QStringLiteral("Updating status item menu, loggedInState: ") +
                              boolText(loggedIn));
    logweave::uiLogger().info(
        QStringLiteral("statusItemMenuController is not StatusItemMenuController, skipping menu update"));
}

void StatusItemController::updateStatedUI()
{
    logweave::uiLogger().info(QStringLiteral("Updating stated UI for state: ") +
                              xqVPNConnectionStateName(m_state));
    updateMenuBarStatusIcon();
}

void StatusItemController::setUIState(XQVPNConnectionState state)
{
    logweave::uiLogger().info(QStringLiteral("ApplicationState: setUIState ") +
                              xqVPNConnectionStateName(state));
    // If the model reports connected while the user is unauthorised, m_state becomes disconnected
    // and the reported value is not kept. Whoever lifts the rule therefore has to read the model
    // again, as onLoggedIn and authentificationStateChanged do.
    if (isUnauthorised()) {
        logweave::uiLogger().info(QStringLiteral(
            "ApplicationState: AuthentificationEntity is unauthorised, setting .disconnected"));
        setState(XQVPNConnectionState::disconnected);
        return;
    }
    logweave::uiLogger().info(QStringLiteral("Setting UI state to: ") + xqVPNConnectionStateName(state));
    setState(state);
}

MenuControllerDataSource *StatusItemController::dataSource() const
{
    // No copy is held here: the menu controller's pointer is the one the icon drawing uses as
    // well, so a new source counts from the next redraw.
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
    logweave::uiLogger().info(QStringLiteral("Attempting to open status bar window"));
    // A click toggles the window, but this request must only open it, so a shown window ends the
    // call.
    if (m_menuController->isShown()) {
        logweave::uiLogger().info(QStringLiteral("QAUIMenuWindowController is already opened, skipping"));
        return;
    }
    logweave::uiLogger().info(QStringLiteral("Status item button found, invoking didClickStatusItem"));
    // Not a click: the pointer is anywhere.
    m_menuController->openStatusBarWindow();
}

void StatusItemController::didClickStatusItem()
{
    logweave::uiLogger().info(QStringLiteral("Called didClickStatusItem"));
    m_menuController->didClickStatusItem();
}

// The window changes its content first, then the icon is worked out again from the model. If the
// entity still says unauthorised at this moment, setUIState keeps disconnected, and
// authentificationStateChanged can correct it later.
void StatusItemController::onLoggedIn()
{
    logweave::uiLogger().info(QStringLiteral("Called onLoggedIn"));
    m_menuController->onLoggedIn();
    updateStatusItemMenu(true);
    // The icon was held at disconnected while nobody was signed in.
    setUIState(m_model.connectionState());
}

void StatusItemController::onLoggedOut()
{
    // The icon is not redrawn from here; that comes with the model's loggedInChanged signal or a
    // call to authentificationStateChanged.
    logweave::uiLogger().info(QStringLiteral("Called onLoggedOut"));
    m_menuController->onLoggedOut();
    updateStatusItemMenu(false);
}

// The name serves as log text, as the method defined here and as the method called on the menu
// controller, so all three have to match. It fits methods without parameters or a result;
// updateIPAddress carries an argument and is written out below.
#define STATUS_ITEM_FORWARD(name)                                                                            \
    void StatusItemController::name()                                                                        \
    {                                                                                                        \
        logweave::uiLogger().info(QStringLiteral("Called " #name));                                          \
        m_menuController->name();                                                                            \
    }

// The first two end in empty methods of QuickAccessMenuController; the other three travel on to
// the window's menu side, if there is one.
STATUS_ITEM_FORWARD(setUpgradeState)
STATUS_ITEM_FORWARD(updateAppMode)
STATUS_ITEM_FORWARD(deselectAllQAUINetworkGroupsView)
STATUS_ITEM_FORWARD(onExtendedAuthSucceed)
STATUS_ITEM_FORWARD(onAuthErrorRecieved)

#undef STATUS_ITEM_FORWARD

void StatusItemController::updateIPAddress(const ZQPublicIPInfo &info)
{
    logweave::uiLogger().info(QStringLiteral("Called updateIPAddress"));
    m_menuController->updateIPAddress(info);
}
