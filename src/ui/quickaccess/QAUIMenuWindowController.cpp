/*
 * Runs the quick-access panel, one window whose content is swapped between signed-out, signed-in
 * and onboarding views, and the submenu window beside it. To open, place records the anchor and
 * the height limit, then showWindow lays out and shows; later size changes are placed from the
 * same anchor. The signed-out and signed-in contents are built on first use and then receive state
 * that arrived earlier. A mouse release outside and a loss of activation both end in dismiss,
 * whose time stamp stops the tray click behind them from reopening the panel.
 */
#include "ui/quickaccess/QAUIMenuWindowController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "platform/windowframe/FocusInWatch.h"
#include "shared/Clock.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "states/DaemonModel.h"
#include "ui/kit/views/ViewContext.h"
#include "ui/quickaccess/onboarding/QAUIOnBoardingPageViewController.h"
#include "ui/quickaccess/QAUILoggedInViewController.h"
#include "ui/quickaccess/QAUINetworkGroupsView.h"
#include "ui/quickaccess/QAUINetworksSubViewController.h"
#include "ui/quickaccess/QAUINetworksWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/quickaccess/QAUIRowTableView.h"
#include "ui/quickaccess/QAUISelectableRow.h"
#include "ui/quickaccess/signedout/QAUILoggedOutViewController.h"
#include "ui/quickaccess/signedout/QAUIStatusLoggedOutView.h"
#include "ui/router/AppNavigatorUIProtocol.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

using namespace std::chrono_literals;

namespace {

// A dismissal this recent turns the tray click that caused it into a plain close.
constexpr auto dismissalGrace = 400ms;
// Shared by showError and clearAllErrors, so a clear requested after an error is not due before
// it.
constexpr auto bannerDelay = 500ms;

QString pointText(const QPoint &point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("(%1, %2)").arg(size.width()).arg(size.height());
}

bool isWayland()
{
    // Also matches variants such as "wayland-egl". A Wayland client can neither position its own
    // top-level windows nor learn where they are on the screen, so the placement code asks here
    // first.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

QAUIMenuWindowController::QAUIMenuWindowController(const QAUISectionContext &context, Environment environment,
                                                   QObject *parent)
    : QObject(parent), m_context(context), m_env(std::move(environment)),
      m_window(std::make_unique<QAUIPanelWindow>())
{
    m_window->setObjectName(QStringLiteral("QAUIMenuWindow"));
    updateLocale();
    startObserveLocalization(m_context.localizer);
    addQuitShortcut(m_window.get());
    m_window->cancelOperation = [this] { cancelOperation(); };
    // Every size the content asks for is placed at the anchor: the panel grows and shrinks
    // there, kept on the anchor's screen, whatever frame the window manager reports meanwhile.
    m_window->placeForSize = [this](const QSize &size) { return anchoredFrame(size); };
    // The monitor stays installed for the controller's whole life; its handlers return early while
    // the panel is hidden.
    startGlobalMouseClickMonitor();
    // Notes that the panel or the submenu has had the focus in this showing. focusWindowChanged
    // needs this to tell a real loss of activation from the late end of an earlier one.
    m_focusInWatch = std::make_unique<windowframe::FocusInWatch>([this](WId window) {
        if (m_window->isVisible() && isOurWindow(window))
            m_focusedSinceShown = true;
    });

    connect(qApp, &QGuiApplication::screenAdded, this, [this] { screensChanged(); });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { screensChanged(); });
    connect(&m_context.model, &DaemonModel::locationsChanged, this,
            &QAUIMenuWindowController::locationsChanged);
    connect(&m_context.model, &DaemonModel::webGatewayChanged, this, [this] {
        if (m_loggedOutController)
            m_loggedOutController->swgStatusUpdated();
    });
    // Away from connected an address fetched before the content was built is not shown.
    connect(&m_context.model, &DaemonModel::connectionStateChanged, this, [this](XQVPNConnectionState state) {
        if (state != XQVPNConnectionState::connected)
            m_pendingIpAddress.reset();
    });
    // The signed-out content goes in when the panel is first placed (see ensureContent).
}

QAUIMenuWindowController::~QAUIMenuWindowController()
{
    // The event filter and the focus watch go first, because both reach into m_window.
    stopGlobalMouseClickMonitor();
    m_focusInWatch.reset();
    if (isQAUIWindowShown && m_window->isVisible())
        isQAUIWindowShown = false;
    // The contents are owned here, not by the window.
    m_window->setContentView(nullptr);
    // The submenu controller was made with a pointer to the panel window, so it is destroyed
    // before that window.
    m_networksWindowController.reset();
    m_window.reset();
}

QWidget *QAUIMenuWindowController::window() const
{
    return m_window.get();
}

// Built on the first call and kept. Whatever was set on this object before is handed over here,
// because setDelegate and setDataSource reach only a content that exists.
QAUILoggedInViewController *QAUIMenuWindowController::loggedInController()
{
    if (m_loggedInController)
        return m_loggedInController.get();
    m_loggedInController = std::make_unique<QAUILoggedInViewController>(m_context);
    QAUILoggedInViewController *content = m_loggedInController.get();
    content->setDelegate(m_delegate);
    content->setDataSource(m_dataSource);
    // Group clicks come back to this object's showSubmenuController, which controls the submenu
    // window.
    content->setRoutingDelegate(this);
    content->setAnalyticsSender(m_env.analytics);
    content->openFullApplicationHandler = [this] {
        if (m_env.openFullApplication)
            m_env.openFullApplication();
    };
    // It read the model when built; the address is not the model's.
    if (m_pendingIpAddress)
        content->updateIPAddress(*m_pendingIpAddress);
    // Handed over once; from now on updateIPAddress goes straight to the content.
    m_pendingIpAddress.reset();
    return content;
}

// For an empty window this returns the signed-out content, building it if necessary, but does not
// put it in the window.
QWidget *QAUIMenuWindowController::contentViewController()
{
    QWidget *shown = m_window->contentView();
    return shown ? shown : loggedOutController();
}

QAUILoggedOutViewController *QAUIMenuWindowController::loggedOutController()
{
    if (m_loggedOutController)
        return m_loggedOutController.get();
    m_loggedOutController = std::make_unique<QAUILoggedOutViewController>(m_context);
    m_loggedOutController->setMenuControllerDelegate(m_delegate);
    // A mode set before the build is applied here once and forgotten. Later ones go directly to
    // the content.
    if (m_pendingInitialState)
        m_loggedOutController->setInitialState(*m_pendingInitialState);
    m_pendingInitialState.reset();
    return m_loggedOutController.get();
}

void QAUIMenuWindowController::ensureContent()
{
    if (!m_window->contentView())
        setContent(loggedOutController());
}

void QAUIMenuWindowController::setContent(QWidget *content)
{
    // Setting the same content again must not close an open submenu, so this test comes first.
    if (m_window->contentView() == content)
        return;
    // An open submenu sits beside a row of the content that is about to leave.
    if (m_window->isVisible())
        closeChildWindow(QStringLiteral("content changed"));
    m_window->setContentView(content);
}

// Read afresh on each call, so changes in the screen layout are picked up. An environment with its
// own screen list replaces Qt's.
QList<QAUIPanelPositioning::Screen> QAUIMenuWindowController::screens() const
{
    if (m_env.screens)
        return m_env.screens();
    QList<QAUIPanelPositioning::Screen> result;
    for (const QScreen *screen : QGuiApplication::screens())
        result.append({screen->geometry(), screen->availableGeometry()});
    return result;
}

void QAUIMenuWindowController::showWindow()
{
    // While a modal prompt is open the panel stays closed, also for requests that don't come from
    // a click.
    if (modalOwner && modalOwner->isModalWindowVisible())
        return;
    // Shown without a click (a notification's action, the first start): near the tray until a
    // click places it; the pointer may be anywhere.
    if (!m_placed)
        placeNearTray();
    // Needed even if the panel was placed before: showLoggedOutController can empty a hidden panel
    // after that.
    ensureContent();
    // Laid out and placed before it shows: what changed while it was hidden is in its size.
    m_window->layOut();
    // Read before show(), so a repeated call on an open panel leaves the focus notes of the
    // current showing alone.
    const bool wasVisible = m_window->isVisible();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    isQAUIWindowShown = true;
    if (hideFullUI)
        hideFullUI();
    if (!wasVisible) {
        m_focusedSinceShown = false;
        // Right after a quick hide and show, Qt may still report one of our windows as focused
        // from the time before. This is remembered so that focusWindowChanged can ignore its late
        // end, and only where the focus watch is available to note the new focus.
        m_earlierActivationHeld = m_focusInWatch->available() && isOurWindow(QGuiApplication::focusWindow());
    }
}

void QAUIMenuWindowController::close()
{
    // The flag and the submenu's selected row are reset even if the panel is already hidden.
    isQAUIWindowShown = false;
    if (m_networksWindowController)
        m_networksWindowController->select(QAUISelectableRow());
    if (m_window->isVisible()) {
        closeChildWindow(QStringLiteral("parent QAUI closing"));
        // The window would otherwise remember its focused widget and give it the keyboard again at
        // the next opening.
        if (QWidget *focused = m_window->focusWidget())
            focused->clearFocus();
        m_window->hide();
    }
}

// Unlike dismiss, this leaves no time stamp, so a tray click directly afterwards opens the panel
// again.
void QAUIMenuWindowController::cancelOperation()
{
    close();
}

void QAUIMenuWindowController::dismiss()
{
    // Pressing the tray icon can take the activation from the panel before the click itself is
    // reported. didClickStatusItem compares its own time with this one.
    m_lastDismissal = m_context.clock.monotonic();
    close();
}

void QAUIMenuWindowController::didClickStatusItem(const QRect &statusItemGeometry,
                                                  const QPoint &clickPosition)
{
    if (m_window->isVisible()) {
        close();
        return;
    }
    // The click that took the activation away from the panel closed it already.
    if (m_lastDismissal && m_context.clock.monotonic() - *m_lastDismissal < dismissalGrace) {
        // The stamp is used up by one click. After a dismissal at 1000 ms, a click at 1300 ms is
        // swallowed, while a second one at 1350 ms opens the panel. A first click at 1400 ms also
        // opens it, because the limit itself is outside the grace time.
        m_lastDismissal.reset();
        return;
    }
    place(statusItemGeometry, clickPosition);
    showWindow();
}

// Opens only: it doesn't close a visible panel and doesn't look at the last dismissal, as a click
// would.
void QAUIMenuWindowController::openNearStatusItem(const QRect &statusItemGeometry)
{
    if (m_window->isVisible())
        return;
    // With an empty rectangle the previous anchor stays in use, or showWindow picks a place near
    // the tray if there is none yet.
    if (!statusItemGeometry.isEmpty())
        place(statusItemGeometry, statusItemGeometry.center());
    showWindow();
}

void QAUIMenuWindowController::placeNearTray()
{
    // The corner brings its screen edge along, and a known edge makes place skip the tray strip
    // lookup. The pointer position is the fallback when no corner is found.
    if (const auto corner = QAUIPanelPositioning::trayCorner(screens()))
        place(QRect(), corner->point, corner->edge);
    else
        place(QRect(), QCursor::pos());
}

// Records the anchor that each later layout reads until the next call, then fits the panel to it.
void QAUIMenuWindowController::place(const QRect &statusItemGeometry, const QPoint &clickPosition,
                                     std::optional<QAUIPanelPositioning::Edge> edge)
{
    m_placed = true;
    m_anchorGeometry = statusItemGeometry;
    m_anchorClick = clickPosition;
    m_anchorEdge = edge;
    // The strip is looked up only if the caller gave no edge, and not on Wayland, where the result
    // could not be used for placing.
    if (!m_anchorEdge && m_env.trayStrip && !isWayland()) {
        if (const std::optional<QRect> strip = m_env.trayStrip(statusItemGeometry, clickPosition)) {
            if (const auto anchor =
                    QAUIPanelPositioning::stripAnchor(statusItemGeometry, clickPosition, screens(), strip)) {
                // A strip may yield no anchor. The rectangle passed in then stays in use without
                // an edge, and the strip is logged all the same.
                m_anchorGeometry = anchor->rect;
                m_anchorEdge = anchor->edge;
            }
            logweave::uiLogger().info(QStringLiteral("QAUI: tray strip at ") + pointText(strip->topLeft()) +
                                      QStringLiteral(", size=") + sizeText(strip->size()));
        }
    }
    ensureContent();
    // Never taller than the screen it opens on; the content scrolls within.
    m_window->setMaximumPanelHeight(availableArea().height());
    // Comes last because the layout needs both the new anchor and the new height limit.
    m_window->layOut();
}

QRect QAUIMenuWindowController::availableArea() const
{
    return QAUIPanelPositioning::availableArea(m_anchorGeometry, m_anchorClick, screens(), m_anchorEdge);
}

// Works from the recorded anchor and not from the window's present position, so a series of size
// changes can't make the panel drift. Before the first placing, the top left corner stays where it
// is.
QRect QAUIMenuWindowController::anchoredFrame(const QSize &size) const
{
    // The compositor places it on Wayland.
    if (!m_placed || isWayland())
        return QRect(m_window->geometry().topLeft(), size);
    return QRect(QAUIPanelPositioning::origin(m_anchorGeometry, m_anchorClick, size, screens(), m_anchorEdge),
                 size);
}

void QAUIMenuWindowController::showLoggedOutController()
{
    appnav::QuickAccessWindowScreen::showLoggedOutController();
    // Hidden and never built: the signed-out content waits for the panel to show (ensureContent).
    if (!m_loggedOutController && !m_window->isVisible()) {
        // Takes the previous content out at once, so the next opening can't show it; ensureContent
        // then finds an empty window and fills it.
        setContent(nullptr);
        return;
    }
    setContent(loggedOutController());
}

void QAUIMenuWindowController::showLoggedInController()
{
    appnav::QuickAccessWindowScreen::showLoggedInController();
    if (m_loggedOutController)
        m_loggedOutController->onAuthErrorRecieved();
    setContent(loggedInController());
}

void QAUIMenuWindowController::routeToOnBoardingController()
{
    appnav::QuickAccessWindowScreen::routeToOnBoardingController();
    logweave::uiLogger().info(QStringLiteral("QAUI: Route to on boarding controller..."));
    auto page = std::make_unique<QAUIOnBoardingPageViewController>(m_context);
    page->setAppNavigator(m_env.navigator ? m_env.navigator() : nullptr);
    // The new page enters the window before the assignment below destroys an earlier page, so the
    // window isn't left holding a deleted content.
    setContent(page.get());
    m_onBoardingController = std::move(page);
}

void QAUIMenuWindowController::setLoggedOutControllerMode(bool tenantAwarenessState)
{
    appnav::QuickAccessWindowScreen::setLoggedOutControllerMode(tenantAwarenessState);
    const QAUILoggedOutState state =
        tenantAwarenessState ? QAUILoggedOutState::tenantAwareness : QAUILoggedOutState::clearInstall;
    // Not built yet: it starts in this state when it is.
    if (!m_loggedOutController) {
        // Of several modes set before the build, the last one counts.
        m_pendingInitialState = state;
        return;
    }
    m_loggedOutController->setInitialState(state);
}

void QAUIMenuWindowController::showAppManagementRecovery()
{
    appnav::QuickAccessWindowScreen::showAppManagementRecovery();
    // Builds the signed-out content if there is none, so the request isn't lost before the first
    // showing.
    if (QAUILoggedOutViewController *content = loggedOutController(); content->loggedOutView())
        content->loggedOutView()->showAppManagementRecovery();
}

void QAUIMenuWindowController::showError(const QString &title, const QString &description, bool animated)
{
    // The banners live in the signed-out content only: the base keeps no copy.
    m_context.scheduler.scheduleAfter(
        bannerDelay,
        [this, title, description, animated] {
            // Runs after the delay, which is why the texts are captured as copies. The signed-out
            // content is built here if it is still missing, but it isn't put in the window.
            QAUILoggedOutViewController *content = loggedOutController();
            content->setState(QAUILoggedOutState::error);
            content->showError({QAUINotificationParameters{title, description}}, animated);
        },
        this);
}

void QAUIMenuWindowController::clearAllErrors(bool animated)
{
    // Whether the content exists is asked when the delay is over, so one built in the meantime is
    // cleared too.
    m_context.scheduler.scheduleAfter(
        bannerDelay,
        [this, animated] {
            // Never built: no banners to clear.
            if (!m_loggedOutController)
                return;
            m_loggedOutController->resetControllerToInitialState();
            m_loggedOutController->clearErrorView(animated);
        },
        this);
}

QAUINetworksWindowController *QAUIMenuWindowController::networksWindowController()
{
    if (!m_networksWindowController) {
        m_networksWindowController =
            std::make_unique<QAUINetworksWindowController>(ViewContext{m_context.localizer}, m_window.get());
        // A window shortcut belongs to one top-level window, so the submenu gets its own.
        addQuitShortcut(m_networksWindowController->window());
    }
    return m_networksWindowController.get();
}

bool QAUIMenuWindowController::isSubmenuShown() const
{
    return m_networksWindowController && m_networksWindowController->isVisible();
}

void QAUIMenuWindowController::closeChildWindow(const QString &reason)
{
    // Does nothing without a visible submenu, so callers need not ask first.
    if (!isSubmenuShown())
        return;
    logweave::uiLogger().info(QStringLiteral("QAUI: closeChildWindow reason=") + reason +
                              QStringLiteral(", type=") +
                              qauinetworkgroups::name(m_networksWindowController->networkItemType()));
    // Both links are cut before closing, so nothing the submenu does while it closes reaches them
    // through it. showSubmenuController sets them again at each opening.
    m_networksWindowController->setDelegate(nullptr);
    m_networksWindowController->setDataSource(nullptr);
    m_networksWindowController->close();
}

bool QAUIMenuWindowController::isOurWindow(WId window) const
{
    const QWidget *submenu = m_networksWindowController ? m_networksWindowController->window() : nullptr;
    // internalWinId() gives 0 for a widget without a native window and, unlike winId(), doesn't
    // create one. The leading test keeps an id of 0 from matching such a widget.
    return window && (m_window->internalWinId() == window || (submenu && submenu->internalWinId() == window));
}

bool QAUIMenuWindowController::isOurWindow(const QWindow *window) const
{
    // windowHandle() is null until the native window exists, so a null argument would otherwise
    // count as ours.
    if (!window)
        return false;
    const QWidget *submenu = m_networksWindowController ? m_networksWindowController->window() : nullptr;
    return window == m_window->windowHandle() || (submenu && window == submenu->windowHandle());
}

void QAUIMenuWindowController::handleMouseUpDismiss(const QPoint &globalPoint)
{
    if (!m_window->isVisible())
        return;
    // Stays empty if the submenu was never made. One that is merely hidden is passed on with its
    // visibility, and the frames and the point are all in global coordinates.
    std::optional<QAUIWindowDismissLogic::Window> submenu;
    if (const QWidget *window = m_networksWindowController ? m_networksWindowController->window() : nullptr)
        submenu = QAUIWindowDismissLogic::Window{window->frameGeometry(), window->isVisible()};
    const QAUIWindowDismissLogic::Window panel{m_window->frameGeometry(), m_window->isVisible()};
    if (!QAUIWindowDismissLogic::shouldDismiss(panel, submenu, globalPoint))
        return;
    logweave::uiLogger().info(QStringLiteral("QAUI: mouse up outside panel at ") + pointText(globalPoint) +
                              QStringLiteral(", closing"));
    dismiss();
}

void QAUIMenuWindowController::startGlobalMouseClickMonitor()
{
    // A second connect would report each focus change twice, so the flag allows one installation
    // at a time.
    if (m_monitoring || !qApp)
        return;
    m_monitoring = true;
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &QAUIMenuWindowController::focusWindowChanged);
}

void QAUIMenuWindowController::stopGlobalMouseClickMonitor()
{
    // qApp is null once the application object is gone, and then there is nothing left to detach
    // from.
    if (!m_monitoring || !qApp)
        return;
    m_monitoring = false;
    qApp->removeEventFilter(this);
    disconnect(qApp, &QGuiApplication::focusWindowChanged, this,
               &QAUIMenuWindowController::focusWindowChanged);
}

// Watches left-button releases that reach a top-level widget of this application. Qt also sends
// them to QWindow objects, which the widget test skips and which the cast to QWidget could not
// take. The event is only observed: the base call lets it continue to its receiver.
bool QAUIMenuWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_window->isVisible() && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            handleMouseUpDismiss(mouse->globalPosition().toPoint());
    }
    return QObject::eventFilter(watched, event);
}

// Focus on the panel or the submenu is noted, the late end of an earlier activation is ignored,
// and anything else queues a check. If the panel is hidden while focused and shown again, a change
// to no window that arrives before the new focus leaves it open. Once it has been focused, the
// same change leads to its closing.
void QAUIMenuWindowController::focusWindowChanged(QWindow *window)
{
    if (!m_window->isVisible())
        return;
    if (isOurWindow(window)) {
        m_focusedSinceShown = true;
        return;
    }
    // The end of the activation of the panel's earlier showing, reported late (to no window:
    // another window taking the activation is the user's).
    if (!window && m_earlierActivationHeld && !m_focusedSinceShown) {
        logweave::uiLogger().info(QStringLiteral("QAUI: the activation of the panel's earlier showing ended "
                                                 "before this one was focused; it stays"));
        return;
    }
    // Looked at once the activation settled: it may pass from the submenu back to the panel.
    m_context.scheduler.scheduleAfter(
        0ms,
        [this] {
            // Asked again when the task runs. A mouse release outside may have closed the panel by
            // then, and a second dismissal would move the time stamp forward.
            if (!m_window->isVisible() || isOurWindow(QGuiApplication::focusWindow()))
                return;
            logweave::uiLogger().info(QStringLiteral("QAUI: panel lost activation, closing"));
            dismiss();
        },
        this);
}

void QAUIMenuWindowController::screensChanged()
{
    if (!m_window->isVisible())
        return;
    // The submenu's placement uses the frames and the screen area captured when it opened, which
    // no longer hold.
    closeChildWindow(QStringLiteral("screens changed"));
    // At the same anchor on what is left: the anchor's screen, else the nearest one.
    m_window->setMaximumPanelHeight(availableArea().height());
    m_window->layOut();
}

void QAUIMenuWindowController::showSubmenuController(QAUINetworkGroupsViewItem networkItemType,
                                                     const QAUISelectableRow &sender)
{
    QAUIPanelWindow *submenu = networksWindowController()->window();
    if (!sender.isValid() || !submenu || !m_window->screen()) {
        logweave::uiLogger().error(
            QStringLiteral("QAUI: showSubmenuController aborted — missing view or window, type=") +
            qauinetworkgroups::name(networkItemType));
        return;
    }
    // With a submenu open, a click on any group only closes it, even if the click was on another
    // group. The next click opens one again.
    if (m_networksWindowController->isVisible()) {
        closeChildWindow(QStringLiteral("user toggle"));
        m_networksWindowController->select(QAUISelectableRow());
        return;
    }
    m_networksWindowController->select(sender);
    // closeChildWindow took both links away, so they are set for each opening, and before update
    // brings in the new group.
    m_networksWindowController->setDelegate(m_delegate);
    m_networksWindowController->setDataSource(m_dataSource);
    m_networksWindowController->update(networkItemType);
    // Beside the row of the panel's own frame, on the panel's screen; laid out with its new rows
    // first, and placed again at every size it takes while open.
    const QRect parentFrame = m_window->intendedFrame().value_or(m_window->geometry());
    const QRect row = sender.globalRect();
    // Moves the row by the difference between the intended and the reported panel position. If the
    // panel is reported at (100, 50) but meant for (300, 50), a row at (110, 90) gives an anchor
    // at (310, 90).
    const QRect anchor = row.translated(parentFrame.topLeft() - m_window->geometry().topLeft());
    // Without a recorded anchor there is no area to derive from it, so the panel's own screen is
    // used.
    const QRect visibleFrame = m_placed ? availableArea() : m_window->screen()->availableGeometry();
    // The function is stored in the submenu itself, so the raw pointer it captures stays valid as
    // long as the function does. The three rectangles are copies from the moment of opening.
    submenu->placeForSize = [submenu, anchor, parentFrame, visibleFrame](const QSize &size) {
        if (isWayland())
            return QRect(submenu->geometry().topLeft(), size);
        return QRect(QAUISubmenuPositioning::placement(anchor, parentFrame, size, visibleFrame).origin, size);
    };
    submenu->layOut();
    // Worked out once more with the final size, just for the side and origin in the log line
    // below.
    const QAUISubmenuPositioning::Placement placement =
        QAUISubmenuPositioning::placement(anchor, parentFrame, submenu->size(), visibleFrame);
    submenu->show();
    submenu->raise();
    // Opened from the keyboard: the keyboard moves into the submenu.
    if (sender.table()->hasFocus()) {
        // The activation comes first because a widget gets the keyboard only in an active window.
        // The panel stays open, since focusWindowChanged counts the submenu as ours.
        submenu->activateWindow();
        m_networksWindowController->contentViewController()->networksTableView()->setFocus(
            Qt::TabFocusReason);
    }
    logweave::uiLogger().info(QStringLiteral("QAUI: submenu shown type=") +
                              qauinetworkgroups::name(networkItemType) + QStringLiteral(", side=") +
                              QAUISubmenuPositioning::sideName(placement.side) + QStringLiteral(", origin=") +
                              pointText(placement.origin) + QStringLiteral(", size=") +
                              sizeText(submenu->size()));
}

std::optional<QAUINetworkGroupsViewItem> QAUIMenuWindowController::openedNetworkItemType() const
{
    if (!isSubmenuShown())
        return std::nullopt;
    return m_networksWindowController->networkItemType();
}

// A signed-in content built later gets the source when it is built. A submenu that is already open
// keeps the one it was opened with.
void QAUIMenuWindowController::setDataSource(MenuControllerDataSource *dataSource)
{
    m_dataSource = dataSource;
    if (m_loggedInController)
        m_loggedInController->setDataSource(dataSource);
}

void QAUIMenuWindowController::setDelegate(MenuControllerDelegate *delegate)
{
    m_delegate = delegate;
    if (m_loggedInController)
        m_loggedInController->setDelegate(delegate);
    if (m_loggedOutController)
        m_loggedOutController->setMenuControllerDelegate(delegate);
}

void QAUIMenuWindowController::didClickStatusItem()
{
    // No icon rectangle is known here, so the pointer's position alone serves as the anchor.
    didClickStatusItem(QRect(), QCursor::pos());
}

void QAUIMenuWindowController::locationsChanged(const std::shared_ptr<ZQNetworksModel> &networks)
{
    // Submenus are opened from the rows of the signed-in content, so without it there is none to
    // close.
    if (!m_loggedInController || !networks)
        return;
    // Empty if no submenu is shown; an empty optional equals neither group, so nothing is closed
    // then.
    const std::optional<QAUINetworkGroupsViewItem> shown = openedNetworkItemType();
    if ((shown == QAUINetworkGroupsViewItem::sharedNetworks && !networks->hasPublicNetworks()) ||
        (shown == QAUINetworkGroupsViewItem::privateNetworks && !networks->hasPrivateNetworks()))
        closeChildWindow(QStringLiteral("network list empty after reload"));
}

void QAUIMenuWindowController::updateIPAddress(const ZQPublicIPInfo &info)
{
    // Before the signed-in content exists, only the latest address is kept for it.
    if (m_loggedInController)
        m_loggedInController->updateIPAddress(info);
    else
        m_pendingIpAddress = info;
}

void QAUIMenuWindowController::trustedNetworkStatusChanged()
{
    if (m_loggedInController)
        m_loggedInController->refreshStatusView();
    if (m_loggedOutController)
        m_loggedOutController->swgStatusUpdated();
}

void QAUIMenuWindowController::deselectAllQAUINetworkGroupsView()
{
    if (m_loggedInController)
        m_loggedInController->deselectAllQAUINetworkGroupsView();
}

void QAUIMenuWindowController::onExtendedAuthSucceed()
{
    // Unlike onAuthErrorRecieved, this builds the signed-out content if there is none, so the
    // success isn't lost.
    loggedOutController()->onExtendedAuthSucceed();
}

void QAUIMenuWindowController::onAuthErrorRecieved()
{
    if (m_loggedOutController)
        m_loggedOutController->onAuthErrorRecieved();
}

void QAUIMenuWindowController::updateLocale()
{
    m_window->setWindowTitle(m_context.localizer.text(LocalizationKey::quickAccessWindowTitle));
}

void QAUIMenuWindowController::addQuitShortcut(QWidget *window)
{
    // Ctrl+Q (and the desktop's own quit keys) asks to quit as the main window's menu does: the
    // router's quit prompt.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    // Some platforms define no standard quit key, so the list may be empty. Ctrl+Q goes in front
    // unless it is already there.
    if (!keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Q)))
        keys.prepend(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Owned by the window it serves and destroyed with it.
    auto *shortcut = new QShortcut(window);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        // The navigator is asked for at each key press and not when the shortcut is made, so one
        // that becomes available later is found.
        appnav::AppNavigatorUIProtocol *navigator = m_env.navigator ? m_env.navigator() : nullptr;
        if (!navigator)
            return;
        logweave::uiLogger().info(QStringLiteral("QAUI: quit shortcut, asking for confirmation"));
        navigator->openModalWindow(ModalViewControllerType::quit);
    });
}
