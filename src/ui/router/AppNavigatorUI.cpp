/*
 * Builds the application's windows and screens, then decides which one is on screen as sign-in,
 * app mode and user requests change. The constructor takes content from the environment's makers
 * and wires callbacks between the windows; settings, support and statistics wait until first asked
 * for. The open methods and window callbacks share one pointer to the current window, which a
 * switch to the full application brings up. Closing a full-size window switches back to user agent
 * mode. Requests for the settings or support tab therefore change the mode first, then raise the
 * window, then pick the tab. Delayed work is dropped once the router is gone.
 */
#include "ui/router/AppNavigatorUI.h"

#include "platform/logging/Logger.h"
#include "shared/GlobalConstants.h"
#include "shared/Scheduler.h"
#include "shared/StringExtensions.h"
#include "states/MainThreadQueue.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace appnav {

namespace {

QString modeName(AppMode mode)
{
    return mode == AppMode::userAgent ? QStringLiteral("userAgent") : QStringLiteral("fullApplication");
}

// Names a window's content for the log. A null controller and a controller without content both
// give "nil", so the warning paths can call it without checks of their own.
QString contentDescription(const FullUIBaseWindowController *controller)
{
    const ContentController *content = controller ? controller->contentViewController() : nullptr;
    return content ? content->description() : QStringLiteral("nil");
}

} // namespace

AppNavigatorUI::AppNavigatorUI(AppNavigatorEnvironment environment, QObject *parent)
    : QObject(parent), m_env(std::move(environment))
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Initialization..."));
    std::unique_ptr<ContentController> onBoardingContent =
        m_env.makeOnBoardingPageController ? m_env.makeOnBoardingPageController() : nullptr;
    // Every full-size window carries the product's name, not the name of its interface file.
    m_onBoardingWindowController = std::make_unique<FullUIBaseWindowController>(
        GlobalConstants::appProductName(), std::move(onBoardingContent));
    std::unique_ptr<MainWindowScreen> generalContent =
        m_env.makeGeneralViewController ? m_env.makeGeneralViewController() : nullptr;
    if (!generalContent)
        generalContent = std::make_unique<MainWindowScreen>();
    m_generalWindowController = std::make_unique<FullUIBaseWindowController>(
        GlobalConstants::appProductName(), std::move(generalContent));
    m_generalQAUIWindowViewController =
        m_env.makeQAUIMenuWindowController ? m_env.makeQAUIMenuWindowController() : nullptr;
    // Later methods call the panel without a null check, so a maker that is missing or returns
    // null must still leave an object here.
    if (!m_generalQAUIWindowViewController)
        m_generalQAUIWindowViewController = std::make_unique<QuickAccessWindowScreen>();
    m_qaUISignOutController = m_env.makeQAUISignOutController ? m_env.makeQAUISignOutController() : nullptr;
    if (!m_qaUISignOutController)
        m_qaUISignOutController = std::make_unique<QAUISignOutController>();
    m_mainSubController = m_env.makeMainSubController ? m_env.makeMainSubController() : nullptr;
    if (!m_mainSubController)
        m_mainSubController = std::make_unique<HomeTabScreen>();
    m_locationsSubController =
        m_env.makeLocationsSubController ? m_env.makeLocationsSubController() : nullptr;
    if (!m_locationsSubController)
        m_locationsSubController = std::make_unique<LocationsTabScreen>();
    // The settings page and its tabs have no stand-ins: whoever composes the router makes them.
    if (!m_env.makeSettingsControllers)
        qFatal("AppNavigatorUI needs the settings controllers' maker");
    std::unique_ptr<SignInScreen> authContent =
        m_env.makeAuthWelcomeController ? m_env.makeAuthWelcomeController() : nullptr;
    if (!authContent)
        authContent = std::make_unique<SignInScreen>();
    // The screen asks the router rather than its own window, because the answer covers both
    // sign-in looks. The callback is handed over before either window controller exists, which is
    // why isStateBannerOnScreen tests them for null.
    authContent->setStateBannerOnScreen([this] { return isStateBannerOnScreen(); });
    m_authWindowController = std::make_unique<FullUIBaseWindowController>(GlobalConstants::appProductName(),
                                                                          std::move(authContent));
    std::unique_ptr<TenantAwarenessWindowScreen> tenantContent =
        m_env.makeFullUITenantAwarenessViewController ? m_env.makeFullUITenantAwarenessViewController()
                                                      : nullptr;
    if (!tenantContent)
        tenantContent = std::make_unique<TenantAwarenessWindowScreen>();
    tenantContent->setStateBannerOnScreen([this] { return isStateBannerOnScreen(); });
    m_fullUITenantAwarenessWindowController = std::make_unique<FullUIBaseWindowController>(
        GlobalConstants::appProductName(), std::move(tenantContent));
    m_tenantAwarenessController =
        m_env.makeTenantAwarenessHomeSubController ? m_env.makeTenantAwarenessHomeSubController() : nullptr;
    if (!m_tenantAwarenessController)
        m_tenantAwarenessController = std::make_unique<TenantAwarenessHomeScreen>();

    // A closing full-size window leaves the taskbar: back to tray-only.
    for (auto *controller : {m_onBoardingWindowController.get(), m_generalWindowController.get(),
                             m_authWindowController.get(), m_fullUITenantAwarenessWindowController.get()}) {
        controller->onWindowWillClose = [this] { changeAppMode(AppMode::userAgent); };
    }
    // A borrowed pointer: the router keeps ownership of the modal controller through its
    // unique_ptr.
    m_generalQAUIWindowViewController->modalOwner = m_qaUISignOutController.get();
    // The two hooks work in opposite directions: the panel can close the full-size windows, and
    // the modal controller can close the panel, without either knowing the router's type.
    m_generalQAUIWindowViewController->hideFullUI = [this] { hideFullUI(); };
    m_qaUISignOutController->hideQAUI = [this] { hideQAUI(); };

    // The sign-in window is current from the start, so a switch to the full application before the
    // first open call has a window to show.
    m_currentWindowController = m_authWindowController.get();
}

AppNavigatorUI::~AppNavigatorUI()
{
    // Windows closed by teardown must not call back into a half-destroyed router.
    for (auto *controller : {m_onBoardingWindowController.get(), m_generalWindowController.get(),
                             m_authWindowController.get(), m_fullUITenantAwarenessWindowController.get()}) {
        controller->onWindowWillClose = nullptr;
        // openMainWindow installs this handler with a captured router pointer, so it has to go
        // together with the close callback.
        controller->willCloseWindowHandler = nullptr;
    }
    m_generalQAUIWindowViewController->hideFullUI = nullptr;
    m_qaUISignOutController->hideQAUI = nullptr;
}

// Asked for anew on each call and not kept, because the delegate may be absent at one moment and
// present at another. Callers must handle null.
NavigatorAppDelegate *AppNavigatorUI::appDelegate() const
{
    return m_env.appDelegate ? m_env.appDelegate() : nullptr;
}

// A missing callback counts as the full application, so windows are then shown and not held back.
bool AppNavigatorUI::isUserAgentMode() const
{
    return m_env.isAppInUserAgentMode && m_env.isAppInUserAgentMode();
}

// Hands work to the scheduler with a zero delay. setAuthWindowAppearance counts on it running
// after the current call has returned, and in the order it was queued.
void AppNavigatorUI::later(std::function<void()> work)
{
    after(0ms, std::move(work));
}

void AppNavigatorUI::after(std::chrono::milliseconds delay, std::function<void()> work)
{
    // Work put off never outlives the router.
    QPointer<AppNavigatorUI> self(this);
    (m_env.scheduler ? *m_env.scheduler : Scheduler::main())
        .scheduleAfter(delay, [self, work = std::move(work)] {
            // Checked when the delay ends, not when the work is queued. This is what lets callers
            // pass lambdas that capture a plain this.
            if (self)
                work();
        });
}

SupportTabScreen *AppNavigatorUI::supportSubController() const
{
    if (!m_supportSubController) {
        m_supportSubController = m_env.makeSupportSubController ? m_env.makeSupportSubController() : nullptr;
        if (!m_supportSubController)
            m_supportSubController = std::make_unique<SupportTabScreen>();
    }
    return m_supportSubController.get();
}

StatisticsTabScreen *AppNavigatorUI::statisticsSubController() const
{
    if (!m_statisticsSubController) {
        m_statisticsSubController =
            m_env.makeStatisticsSubController ? m_env.makeStatisticsSubController() : nullptr;
        if (!m_statisticsSubController)
            m_statisticsSubController = std::make_unique<StatisticsTabScreen>();
    }
    return m_statisticsSubController.get();
}

// One maker call yields the container and its three tabs, and the stored container doubles as the
// mark that this has happened. The maker must not ask the router for a settings screen while it
// runs: the mark is not set yet, so the maker would be entered again.
void AppNavigatorUI::makeSettingsControllers() const
{
    if (m_settingsSubController)
        return;
    // The constructor has already stopped the program if this callback is empty, so it is called
    // here without a test.
    SettingsControllers settings = m_env.makeSettingsControllers();
    // The whole set is checked before the first member is stored, so the four getters do not see a
    // half-filled set.
    if (!settings.container || !settings.general || !settings.network || !settings.protocol)
        qFatal("AppNavigatorUI: the settings controllers' maker left one out");
    m_settingsSubController = std::move(settings.container);
    m_settingsGeneralSubController = std::move(settings.general);
    m_settingsProtocolSubController = std::move(settings.protocol);
    m_settingsNetworkSubController = std::move(settings.network);
}

SettingsContainerController *AppNavigatorUI::settingsSubController() const
{
    makeSettingsControllers();
    return m_settingsSubController.get();
}

SettingsGeneralController *AppNavigatorUI::settingsGeneralSubController() const
{
    makeSettingsControllers();
    return m_settingsGeneralSubController.get();
}

SettingsNetworkController *AppNavigatorUI::settingsNetworkSubController() const
{
    makeSettingsControllers();
    return m_settingsNetworkSubController.get();
}

SettingsProtocolController *AppNavigatorUI::settingsProtocolSubController() const
{
    makeSettingsControllers();
    return m_settingsProtocolSubController.get();
}

// Null when the window's content is absent or of another type; callers must check.
MainWindowScreen *AppNavigatorUI::generalWindowContentController() const
{
    return dynamic_cast<MainWindowScreen *>(m_generalWindowController->contentViewController());
}

bool AppNavigatorUI::isGeneralWindowCurrent() const
{
    return m_currentWindowController == m_generalWindowController.get();
}

// Both sign-in windows exist for the router's whole life, and the appearance field alone picks
// one. Changing that field redirects the open, close and reopen paths at once.
FullUIBaseWindowController *AppNavigatorUI::effectiveAuthWindowController() const
{
    return m_authWindowAppearance == AuthWindowAppearance::tenantAwareness
               ? m_fullUITenantAwarenessWindowController.get()
               : m_authWindowController.get();
}

// Swaps the sign-in look. With the old window visible, the steps are: queue the change of current
// window, note the old frame, close the old window, queue the reopening, store the new look. The
// queued steps then run and find the new look in place.
void AppNavigatorUI::setAuthWindowAppearance(AuthWindowAppearance appearance)
{
    if (appearance == m_authWindowAppearance) {
        logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Value is the same. Abort"));
        return;
    }
    // Taken while the field still holds the old look; after the assignment at the end the same
    // call would return the other window.
    FullUIBaseWindowController *oldController = effectiveAuthWindowController();
    // Another window, such as the main one, is current. Recording the look is enough, as the next
    // openAuthWindow reads it.
    if (m_currentWindowController != oldController) {
        logweave::uiLogger().info(
            QStringLiteral("AppNavigatorUI: Controller isn't a effective auth one. Abort"));
        m_authWindowAppearance = appearance;
        return;
    }
    // Put off so that it runs after the new look is stored. Run at once, it would pick the old
    // window again.
    later([this] { m_currentWindowController = effectiveAuthWindowController(); });
    if (oldController->isVisible()) {
        // The new look takes the old one's place on screen (closing the old one left the full
        // application, where a plain open would only order the new one out).
        const QRect place = oldController->frame();
        // Has to come before the new look is stored, because closeAuthWindow closes whichever
        // window the field names.
        closeAuthWindow();
        // Queued behind the change of current window, so that change is done by the time this
        // opens the new one.
        later([this, place] { openAuthWindowInPlaceOf(place); });
    } else {
        logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Window isn't visible. Abort"));
    }
    // Stored last: the close above needs the old value, and the queued steps need the new one.
    m_authWindowAppearance = appearance;
}

// Makes the sign-in window current and may start single sign-on. In user agent mode with
// shouldTriggerSSO true the window stays off screen unless a sign-on really starts. With
// shouldTriggerSSO false, or in the full application, it is centred and shown straight away.
void AppNavigatorUI::openAuthWindow(bool shouldTriggerSSO)
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Open Auth window"));
    FullUIBaseWindowController *auth = effectiveAuthWindowController();
    if (isUserAgentMode() && shouldTriggerSSO) {
        auth->orderOut();
    } else {
        // In user agent mode the quick-access panel gives way to the window the user asked for.
        if (isUserAgentMode())
            hideQAUI();
        auth->centerOnScreen(0);
        auth->showWindow();
    }
    m_generalQAUIWindowViewController->showLoggedOutController();
    // Set even when the window was ordered out, so a later switch to the full application shows
    // the sign-in window.
    m_currentWindowController = effectiveAuthWindowController();
    if (!shouldTriggerSSO) {
        logweave::uiLogger().debug(
            QStringLiteral("[SSO/UI] Auto-SSO not triggered — manual sign-in requested"));
        return;
    }
    // The callback does its work in user agent mode, where the window was held back above. In the
    // full application it is already on screen.
    startSSOIfAvailable([this] {
        if (isUserAgentMode()) {
            hideQAUI();
            effectiveAuthWindowController()->centerOnScreen(0);
            effectiveAuthWindowController()->showWindow();
        }
    });
}

// Starts the sign-on when a coordinator reports it available, fast login is not, and the automatic
// start is not suppressed. With available true and fast login also true, for example, it just logs
// the three values. A missing coordinator counts as not available, and a missing fast-login
// callback as false.
void AppNavigatorUI::startSSOIfAvailable(const std::function<void()> &showWindowForSSO)
{
    const bool fastLogin = m_env.doesFastLoginAvailable && m_env.doesFastLoginAvailable();
    NavigatorSSOCoordinator *sso = m_env.ssoReLoginCoordinator;
    const bool available = sso && sso->isSSOAvailable();
    const bool suppressed = sso && sso->isAutoTriggerSuppressed();
    if (available && !fastLogin && !suppressed) {
        logweave::uiLogger().debug(QStringLiteral("[SSO/UI] SSO available, forcing FullUI for MSAL"));
        // The window comes up before the trigger, since the sign-on wants the full window.
        showWindowForSSO();
        sso->triggerIfNeeded();
    } else {
        logweave::uiLogger().debug(
            QStringLiteral("[SSO/UI] Auto-SSO not triggered — doesFastLoginAvailable: ") +
            boolText(fastLogin) + QStringLiteral(", isSSOAvailable: ") + boolText(available) +
            QStringLiteral(", isAutoTriggerSuppressed: ") + boolText(suppressed));
    }
}

// Runs later than the close that asked for it, so it looks at the screen afresh. On the early
// return the current window needs no change here: the step queued before this one has already set
// it.
void AppNavigatorUI::openAuthWindowInPlaceOf(const QRect &place)
{
    // The quick-access window the user opened meanwhile (it closed the full windows) stays.
    // A single sign-on that starts still brings the window up, in place of the panel.
    if (QuickAccessWindowScreen::isQAUIWindowShown) {
        logweave::uiLogger().info(
            QStringLiteral("AppNavigatorUI: QAUI shown meanwhile, Auth window stays closed"));
        startSSOIfAvailable([this] {
            hideQAUI();
            effectiveAuthWindowController()->centerOnScreen(0);
            effectiveAuthWindowController()->showWindow();
        });
        return;
    }
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Open Auth window"));
    FullUIBaseWindowController *auth = effectiveAuthWindowController();
    auth->centerOn(place);
    auth->showWindow();
    m_generalQAUIWindowViewController->showLoggedOutController();
    m_currentWindowController = auth;
    // As the plain open does: the single sign-on starts where it can (the window is on screen).
    startSSOIfAvailable([] {});
}

// Without a coordinator nothing happens, and onTerminalFailure is not called.
void AppNavigatorUI::recoverWithForcedRefresh(std::function<void()> onTerminalFailure)
{
    if (m_env.ssoReLoginCoordinator)
        m_env.ssoReLoginCoordinator->recoverWithForcedRefresh(std::move(onTerminalFailure));
}

void AppNavigatorUI::resetSSOReLogin()
{
    if (m_env.ssoReLoginCoordinator)
        m_env.ssoReLoginCoordinator->resetSSOReLogin();
}

// Shared rule for closing a full-size window: a null or hidden one is just logged. Closing a
// visible one also runs its close callback, which puts the app into user agent mode.
void AppNavigatorUI::closeWindowRule(FullUIBaseWindowController *controller, const QString &text)
{
    // Asking for the window would build its content.
    if (controller && controller->isVisible()) {
        logweave::uiLogger().info(text);
        controller->close();
    } else {
        logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Window isn't visible. Abort"));
    }
}

void AppNavigatorUI::closeAuthWindow()
{
    closeWindowRule(effectiveAuthWindowController(), QStringLiteral("AppNavigatorUI: Close Auth window"));
}

void AppNavigatorUI::closeMainWindow()
{
    closeWindowRule(m_generalWindowController.get(), QStringLiteral("AppNavigatorUI: Close Main window"));
}

void AppNavigatorUI::closeOnBoardingWindow()
{
    closeWindowRule(m_onBoardingWindowController.get(),
                    QStringLiteral("AppNavigatorUI: Close On Boarding window"));
}

// May be called off the main thread: it then posts itself there and returns before the screens are
// refreshed. Both sign-in looks are refreshed, visible or not, so a later change of look does not
// bring up stale content.
void AppNavigatorUI::updateStatedUI()
{
    if (!isOnMainThread()) {
        QPointer<AppNavigatorUI> self(this);
        postToMainThread([self] {
            // The router may be destroyed between the post and its turn on the main thread.
            if (!self) {
                logweave::uiLogger().warning(QStringLiteral("AppNavigatorUI deallocated prematurely"));
                return;
            }
            self->updateStatedUI();
        });
        return;
    }
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Update state UI"));
    if (auto *auth = dynamic_cast<SignInScreen *>(m_authWindowController->contentViewController())) {
        logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Update auth controller"));
        auth->updateStatedUI(false);
    }
    if (auto *tenant = dynamic_cast<TenantAwarenessWindowScreen *>(
            m_fullUITenantAwarenessWindowController->contentViewController())) {
        logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Update full tenant awarenesss controller"));
        tenant->updateStatedUI(false);
    }
}

bool AppNavigatorUI::isStateBannerOnScreen() const
{
    return (m_authWindowController && m_authWindowController->isVisible()) ||
           (m_fullUITenantAwarenessWindowController && m_fullUITenantAwarenessWindowController->isVisible());
}

// Keeps the panel and the full-size sign-in window on the same look. The flag is turned into an
// appearance by the free function in this namespace.
void AppNavigatorUI::setLoggedOutControllerMode(bool tenantAwarenessState)
{
    logweave::uiLogger().info(QStringLiteral("update logged out controller mode to TenantAwareness: ") +
                              boolText(tenantAwarenessState));
    m_generalQAUIWindowViewController->setLoggedOutControllerMode(tenantAwarenessState);
    setAuthWindowAppearance(appnav::authWindowAppearance(tenantAwarenessState));
}

// Makes the main window current after sign-in and moves the panel to its logged-in content. The
// window itself appears when the app is in full mode and the window is not minimised.
void AppNavigatorUI::openMainWindow()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Open Main window"));
    m_generalWindowController->willCloseWindowHandler = [this](FullUIBaseWindowController *controller) {
        onWindowIsAboutToBeClosedNotification(controller);
    };
    // An ordered-out window still becomes current below, so the next switch to the full
    // application shows it.
    if (isUserAgentMode() || m_generalWindowController->isMiniaturized())
        m_generalWindowController->orderOut();
    else
        m_generalWindowController->showWindow();
    m_generalQAUIWindowViewController->showLoggedInController();
    if (m_env.menuService)
        m_env.menuService->openStatusBarWindow();
    m_currentWindowController = m_generalWindowController.get();
    m_mainSubController->windowShown();
}

// The closing window becomes the current one, which is how openLastClosedWindow and a switch to
// the full application know what to bring back.
void AppNavigatorUI::onWindowIsAboutToBeClosedNotification(FullUIBaseWindowController *windowController)
{
    logweave::uiLogger().info(
        QStringLiteral("AppNavigatorUI: onWindowIsAboutToBeClosedNotification executed"));
    m_currentWindowController = windowController;
}

// Selects the tab in the main window whether or not that window is current, and does not show it.
// The content is looked up again when the queued work runs, because it may have changed by then.
void AppNavigatorUI::openHomeController()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Open Home screen on Main window"));
    if (generalWindowContentController()) {
        later([this] {
            if (auto *general = generalWindowContentController())
                general->selectTab(MainWindowTabs::MenuBar::topTab(MainWindowTabs::TopTab::home));
        });
        return;
    }
    logweave::uiLogger().warning(QStringLiteral("AppNavigatorUI: GeneralViewController unavailable"));
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: generalWindowContentController = ") +
                              contentDescription(m_generalWindowController.get()));
}

void AppNavigatorUI::openSettingsController()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Open Settings screen on Main window"));
    // Comes first because moveApplicationWindowToForeground gives up in user agent mode. It also
    // shows the current window and closes the panel.
    changeAppMode(AppMode::fullApplication);
    moveApplicationWindowToForeground();
    ContentController *content =
        m_currentWindowController ? m_currentWindowController->contentViewController() : nullptr;
    // Works when the current window holds the main content. While a sign-in window is current the
    // cast gives null, and the request ends in the warning below.
    if (auto *general = dynamic_cast<MainWindowScreen *>(content)) {
        general->selectTab(MainWindowTabs::MenuBar::topTab(MainWindowTabs::TopTab::settings));
        return;
    }
    logweave::uiLogger().warning(QStringLiteral("AppNavigatorUI: Settings controller unavailable"));
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: currentWindowContentController = ") +
                              contentDescription(m_currentWindowController));
}

void AppNavigatorUI::openSupportController()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Open Support screen on Main window"));
    changeAppMode(AppMode::fullApplication);
    moveApplicationWindowToForeground();
    ContentController *content =
        m_currentWindowController ? m_currentWindowController->contentViewController() : nullptr;
    // Casts to the protocol and not to the main screen, so whichever content offers a support tab
    // can answer.
    if (auto *support = dynamic_cast<SupportTabSelectableProtocol *>(content)) {
        support->selectSupportTab();
        return;
    }
    logweave::uiLogger().warning(QStringLiteral("AppNavigatorUI: Support controller unavailable"));
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: currentWindowContentController = ") +
                              contentDescription(m_currentWindowController));
}

void AppNavigatorUI::openExternalLink(const QUrl &link)
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Open external link=") + link.toString());
    if (m_env.openUrl)
        m_env.openUrl(link);
}

// Refuses runTroubleshooting before scheduling; other types open 500 ms later, so the call returns
// before the modal is on screen.
void AppNavigatorUI::openModalWindow(ModalViewControllerType type)
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Prepare to show modal signout/quit window"));
    if (type == ModalViewControllerType::runTroubleshooting) {
        logweave::uiLogger().warning(QStringLiteral("AppNavigatorUI: Unsupported type for modal window, ") +
                                     modalTypeName(type));
        return;
    }
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Present modal signout/quit window"));
    QPointer<AppNavigatorUI> self(this);
    after(500ms, [self, type] {
        if (self)
            self->m_qaUISignOutController->openModalWindow(type);
    });
}

void AppNavigatorUI::openTrustedNetworkPopup(std::function<void(ModalUserResponse)> handler)
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Present modal trusted network window"));
    QPointer<AppNavigatorUI> self(this);
    // The lambda is mutable so the handler can be moved out when the delay ends; in a const lambda
    // the move would turn into a copy. If the router is gone by then, the handler is not called.
    after(500ms, [self, handler = std::move(handler)]() mutable {
        if (self)
            self->m_qaUISignOutController->openTrustedNetworkPopup(std::move(handler));
    });
}

// Acts at once, unlike the two opening methods, which wait 500 ms.
void AppNavigatorUI::hideModalWindow()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Hide modal signout/quit window"));
    m_qaUISignOutController->hideModalWindow();
}

void AppNavigatorUI::openLastClosedWindow(bool hasVisibleWindows)
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Open last closed window"));
    // A handled notification takes its own path: it opens the panel, unless the panel or a
    // full-size window is already shown, and skips the reopening below.
    if (m_env.didHandleNotificationResponse && m_env.didHandleNotificationResponse()) {
        // The mark serves one call. It is cleared before the early return, so the next call takes
        // the ordinary path.
        if (m_env.setDidHandleNotificationResponse)
            m_env.setDidHandleNotificationResponse(false);
        if (QuickAccessWindowScreen::isQAUIWindowShown || FullUIBaseWindowController::isFullUIWindowShown)
            return;
        logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Open last closed window -> QAUI"));
        m_generalQAUIWindowViewController->showWindow();
        return;
    }
    if (hasVisibleWindows)
        return;
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Open last closed window -> FullUI"));
    ContentController *content =
        m_currentWindowController ? m_currentWindowController->contentViewController() : nullptr;
    if (dynamic_cast<MainWindowScreen *>(content)) {
        if (FullUIBaseWindowController::isFullUIWindowShown)
            m_generalWindowController->showWindow();
    } else if (dynamic_cast<SignInScreen *>(content) ||
               dynamic_cast<TenantAwarenessWindowScreen *>(content)) {
        // Shown through the effective controller so that the latest look is used, even if the
        // queued change of current window has not run yet.
        effectiveAuthWindowController()->showWindow();
    } else if (m_currentWindowController) {
        m_currentWindowController->showWindow();
    }
}

// Stores the mode, changes how the process presents itself, tells the observers, then adjusts the
// windows. Without a delegate none of this happens and the stored mode stays as it was. Going to
// user agent mode closes no window here.
void AppNavigatorUI::changeAppMode(AppMode mode)
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Change app mode, mode = ") + modeName(mode));
    NavigatorAppDelegate *delegate = appDelegate();
    if (!delegate) {
        logweave::uiLogger().warning(QStringLiteral("AppNavigatorUI: AppDelegate is unavailable"));
        return;
    }
    // Stored before the observers are told, so one that asks for the mode gets the new value.
    if (m_env.setAppInUserAgentMode)
        m_env.setAppInUserAgentMode(mode == AppMode::userAgent);
    changeAppModeForOS(mode);
    delegate->notifyAppModeChangeObservers();
    if (mode == AppMode::fullApplication) {
        // The current window replaces the panel; the open methods decide beforehand which window
        // that is.
        if (m_currentWindowController)
            m_currentWindowController->showWindow();
        hideQAUI();
    }
}

// Changes the process's presentation alone, leaving the stored mode, observers and windows to
// changeAppMode. If the delegate cannot do this, changeAppMode still carries on with its remaining
// steps.
void AppNavigatorUI::changeAppModeForOS(AppMode mode)
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Change app mode for OS, mode = ") +
                              modeName(mode));
    NavigatorAppDelegate *delegate = appDelegate();
    if (!delegate || !delegate->canChangeProcessType()) {
        logweave::uiLogger().warning(
            QStringLiteral("AppNavigatorUI: AppDelegate as ExceptionHandlingObject unavailable"));
        return;
    }
    if (mode == AppMode::fullApplication)
        delegate->makeAppForeground();
    else
        delegate->makeAppBackground();
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: App mode for OS changed"));
}

void AppNavigatorUI::moveApplicationWindowToForeground()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Move application window to foreground"));
    if (isUserAgentMode()) {
        logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Abort, app in user agent mode"));
        return;
    }
    // Visibility is tested first because window() may build the content. Then raise puts the
    // window above the others, and activateWindow asks for keyboard focus.
    if (m_currentWindowController && m_currentWindowController->isVisible()) {
        m_currentWindowController->window()->raise();
        m_currentWindowController->window()->activateWindow();
    }
}

void AppNavigatorUI::hideQAUI()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Hide QAUI"));
    m_generalQAUIWindowViewController->close();
}

// Closes the main, onboarding and effective sign-in windows; those not visible are skipped by
// closeWindowRule. The quick-access panel calls it through its hook.
void AppNavigatorUI::hideFullUI()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Hide FullUI"));
    closeMainWindow();
    closeOnBoardingWindow();
    closeAuthWindow();
}

void AppNavigatorUI::closeCurrentWindow()
{
    logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Close current NSWindow"));
    // hasWindow is asked before the visibility test, so a window that was not yet made counts as
    // nothing to close.
    if (!m_currentWindowController || !m_currentWindowController->hasWindow()) {
        logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Current NSWindow is nil"));
        return;
    }
    if (m_currentWindowController->isVisible()) {
        logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Window closed"));
        m_currentWindowController->close();
    } else {
        logweave::uiLogger().info(QStringLiteral("AppNavigatorUI: Window not visible"));
    }
}

} // namespace appnav
