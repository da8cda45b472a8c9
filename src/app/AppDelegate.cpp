/*
 * Carries the tray process from construction to a connected daemon, then passes lifecycle and
 * connection events on to its collaborators. Control runs from the constructor through the two
 * launch methods to mainProcessing, which starts the link and returns; onDaemonConnected follows
 * later from a posted callback and builds the state handling. The steps share m_c, whose gaps the
 * constructor fills in, and m_connectedOnce, which tells the first connection from later ones. The
 * launch methods use launchOptions and the link without a null check, so both must be set by then,
 * while ui, navigator and serviceLayer may be absent.
 */
#include "app/AppDelegate.h"

#include "app/ExceptionHandler.h"
#include "app/interfaces/AppDaemonLink.h"
#include "app/interfaces/AppLaunchOptions.h"
#include "app/interfaces/AppNavigatorUIProtocol.h"
#include "app/interfaces/AppServiceLayer.h"
#include "app/interfaces/AppUIComposition.h"
#include "app/LaunchAgentService.h"
#include "app/QuitController.h"
#include "models/settings/LocaleStorage.h"
#include "models/settings/SettingsUserDefaults.h"
#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "platform/session/SessionEventSource.h"
#include "platform/utilities/NotificationCenter.h"
#include "shared/GlobalConstants.h"
#include "shared/MainQueue.h"
#include "shared/StringExtensions.h"
#include "shared/UserDefaults.h"
#include "states/DaemonStateAdapter.h"
#include "states/GUIAppStateManager.h"
#include "states/QAUISSOFailureNotifier.h"
#include "states/UINavigationObserver.h"
#include "states/XPCAnalyticsSender.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

namespace {

// Analytics event types of the daemon link's list used here.
constexpr int kAppStartedEventType = 7;
constexpr int kSleepEventType = 34;
constexpr int kWakeEventType = 35;

} // namespace

// The order matters: the defaults come first because the quit controller copies them and
// chooseUILanguage calls them, and the language is set before the ui creates its windows.
AppDelegate::AppDelegate(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators))
{
    // A: defaults for what was not injected, then the objects in their order.
    if (!m_c.exceptionHandler)
        m_c.exceptionHandler = &ExceptionHandler::shared();
    if (!m_c.defaults)
        m_c.defaults = &UserDefaults::standard();
    if (!m_c.localeStorage)
        m_c.localeStorage = &::localeStorage();
    if (!m_c.scheduler)
        m_c.scheduler = &Scheduler::main();
    if (!m_c.preferredLanguages)
        m_c.preferredLanguages = [] { return QLocale::system().uiLanguages(); };
    // The default runs the work on a pool thread, so what is passed in must not touch windows or
    // this object's members.
    if (!m_c.runInBackground)
        m_c.runInBackground = [](std::function<void()> work) {
            QThreadPool::globalInstance()->start(std::move(work));
        };
    if (!m_c.postToMain)
        m_c.postToMain = [](std::function<void()> work) { runOnMain(0, std::move(work)); };
    if (!m_c.exitProcess)
        m_c.exitProcess = [] { QCoreApplication::exit(0); };

    m_stateManager = std::make_shared<GUIAppStateManager>();

    QuitController::Collaborators quit;
    quit.link = m_c.link;
    // Looked up at each call rather than copied, because m_c.navigator may still be replaced
    // further down by the one the ui creates.
    quit.navigator = [this] { return m_c.navigator.get(); };
    quit.defaults = m_c.defaults;
    quit.scheduler = m_c.scheduler;
    quit.postToMain = m_c.postToMain;
    quit.exitProcess = m_c.exitProcess;
    quit.willTerminate = [this] { stopObserveLocalization(); };
    m_quit = new QuitController(std::move(quit), this);

    linguaset::Localizer::shared().setLocaleStorage(m_c.localeStorage);
    chooseUILanguage();
    // The window router and the authentication UI service, in the chosen language.
    if (m_c.ui) {
        // A null result keeps the navigator that was injected, if there was one.
        if (std::shared_ptr<AppNavigatorUIProtocol> navigator = m_c.ui->create(*this))
            m_c.navigator = std::move(navigator);
    }
    // The signal goes out while the constructor is still running, so whoever connects afterwards
    // misses it and has to read phase() instead.
    enterPhase(Phase::constructed);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::enterPhase(Phase phase)
{
    // Stored before the signal, so a slot that calls phase() already sees the new value.
    m_phase = phase;
    Q_EMIT phaseChanged(phase);
}

void AppDelegate::chooseUILanguage()
{
    const linguaset::AppLocale locale = m_c.localeStorage->chooseUILanguage(m_c.preferredLanguages());
    linguaset::Localizer::shared().setLocale(locale);
    // This runs during construction, before mainProcessing launches the connection;
    // onDaemonReconnected sends the code again for later connections.
    if (m_c.link)
        m_c.link->setupLocale(linguaset::localeCode(locale));
}

void AppDelegate::applicationWillFinishLaunching()
{
    // B: the callback URL arrives over the single-instance channel (handleCallbackURL).
    if (m_c.setupNotifications)
        m_c.setupNotifications();
    if (m_c.ui)
        m_c.ui->willFinishLaunching();
    enterPhase(Phase::urlHandlerReady);
}

void AppDelegate::applicationDidFinishLaunching()
{
    // C
    logweave::uiLogger().info(QStringLiteral("applicationDidFinishLaunching"));
    m_c.launchOptions->writeToCLILog(QStringLiteral("App launching finished -> Wrap main processing"));
    // The two parts are joined with a dot below: version 1.2 and build 34 are logged as 1.2.34,
    // and an empty part is replaced by its own fallback text.
    const QString version = GlobalConstants::appVersion().isEmpty() ? QStringLiteral("Unknown version")
                                                                    : GlobalConstants::appVersion();
    const QString build = GlobalConstants::appBuildNumber().isEmpty() ? QStringLiteral("Unknown build")
                                                                      : GlobalConstants::appBuildNumber();
    logweave::uiLogger().info(QStringLiteral("Application version ") + version + QLatin1Char('.') + build +
                              QStringLiteral(", run path: ") + QCoreApplication::applicationDirPath());
    logweave::uiLogger().info(QStringLiteral("Application pid: ") +
                              QString::number(QCoreApplication::applicationPid()));
    // Ended again by the willTerminate callback given to the quit controller.
    startObserveLocalization();

    // The handler may be the shared one and outlive this object, so the callback holds a guarded
    // pointer and does nothing once the object is gone.
    QPointer<AppDelegate> self(this);
    m_c.exceptionHandler->initUncaughtExceptionsHandling([self](const QString &, const QString &) {
        // The report goes nowhere beyond the forced quit.
        if (self)
            self->quit(AppQuitReason::forced);
    });
    // Entered before the wrapped call, because mainProcessing moves the phase on to
    // waitingForDaemon and setting it afterwards would turn it back.
    enterPhase(Phase::launched);
    m_c.exceptionHandler->wrapMainProcessing([this] { mainProcessing(); });
}

void AppDelegate::mainProcessing()
{
    // D
    m_c.launchOptions->writeToCLILog(QStringLiteral("Wrap Main processing finished -> Connect to daemon"));
    logweave::uiLogger().info(QStringLiteral("wrapMainProcessing closure fired"));

    // A command runs in a process of its own (viviredavar-cli): the tray always checks.
    logweave::uiLogger().info(QStringLiteral("isCLI: false, shouldSkipConfictingAppCheck: false"));
    m_c.launchOptions->writeToCLILog(QStringLiteral("Check conflicting apps"));
    // On a conflict the start-up stops here, before the link is launched, and the phase stays at
    // launched.
    if (checkForConflictingInstances())
        return;

    if (m_c.ui)
        m_c.ui->observeDaemonConnection();
    QPointer<AppDelegate> self(this);
    // A copy, so the link's callbacks can post without reading m_c, which may be gone by then. The
    // guarded pointer is tested only inside the posted work.
    auto post = m_c.postToMain;
    // Registered before the connection is launched, so that no success notice is missed. One
    // handled before onDaemonConnected has run is dropped there by the m_connectedOnce check.
    NotificationCenter::defaultCenter().addObserver(daemonConnectionSucceeded, this,
                                                    [self, post](const QVariantMap &) {
                                                        post([self] {
                                                            if (self)
                                                                self->onDaemonReconnected();
                                                        });
                                                    });
    if (m_c.serviceLayer)
        m_c.serviceLayer->startHealthMonitor();
    // Set before the launch call, so that a callback arriving at once cannot have its connected
    // phase overwritten with waitingForDaemon.
    enterPhase(Phase::waitingForDaemon);
    m_c.link->launchClientXPCConnection(KestrovaAgentType::gui, false, [self, post] {
        post([self] {
            if (self)
                self->onDaemonConnected();
        });
    });
}

bool AppDelegate::checkForConflictingInstances()
{
    // F
    if (!m_c.serviceLayer || !m_c.serviceLayer->hasConflictingApps())
        return false;
    m_c.launchOptions->printToConsole(QStringLiteral("Found conflicting app running => terminating"));
    logweave::uiLogger().error(QStringLiteral("Found conflicting app running => terminating"));
    m_c.launchOptions->writeToCLILog(QStringLiteral("Found conflicting app running. If you are using CLI, "
                                                    "please use command CLI's command exit or `killall`"));
    quit(AppQuitReason::forced);
    // The default exit only asks the event loop to end and then returns, so the caller needs this
    // result to stop the start-up itself.
    return true;
}

void AppDelegate::onDaemonConnected()
{
    // E, once per process.
    if (m_connectedOnce)
        return;
    // Set before the work below, so a repeated callback returns early; from here on
    // onDaemonReconnected also starts to act.
    m_connectedOnce = true;
    m_c.launchOptions->writeToCLILog(QStringLiteral("XPC Connection established"));
    logweave::uiLogger().info(QStringLiteral("XPC Connection established"));
    m_c.launchOptions->applyLaunchOptions();
    if (m_c.ui)
        m_c.ui->installDaemonDelegates();
    // Comes before the navigator calls and the service layer's setup below, so the adapter and the
    // navigation observer are in place when those run.
    setupStateManagement();
    registerPerConnectionRequests();
    SettingsUserDefaults::registerDefaults(*m_c.defaults);
    if (m_c.launchAgent) {
        // The background work holds its own reference to the agent and does not capture this
        // object, which it may outlast.
        std::shared_ptr<LaunchAgentServiceProtocol> agent = m_c.launchAgent;
        m_c.runInBackground([agent] {
            agent->registerLaunchAgent();
            agent->checkAndEnableAppAutoStartByDefault();
        });
    }
    if (m_c.serviceLayer) {
        m_c.serviceLayer->markAppLaunched();
        logweave::uiLogger().info(QStringLiteral("ApplicationState: setup connection state callbacks"));
        // Installed before setup() is called below, so a state reported during setup already
        // reaches the handler.
        m_c.serviceLayer->setOnCurrentConnectionStateUpdated(
            [this](XQVPNConnectionState state) { onConnectionStatusChanges(state); });
    }
    // Called once by hand so the navigator gets a first refresh from a known state, without
    // waiting for the service layer to report one.
    onConnectionStatusChanges(XQVPNConnectionState::disconnected);
    if (m_c.serviceLayer)
        m_c.serviceLayer->setup();
    addWorkspaceObservers();

    const bool tenantAwareness = m_c.link->shouldStartTenantAwarenessOnLaunch();
    logweave::uiLogger().info(
        QStringLiteral("TA: Application Finish loading tenantAwareness state second property: ") +
        boolText(tenantAwareness));
    if (m_c.navigator) {
        m_c.navigator->changeAppMode(AppMode::userAgent);
        m_c.navigator->setLoggedOutControllerMode(tenantAwareness);
    }
    QPointer<AppDelegate> self(this);
    // Even with no delay the step is handed to the scheduler instead of being run here, so the
    // first navigation is not nested inside this method. The navigator is tested again because the
    // step runs later.
    m_c.scheduler->scheduleAfter(
        std::chrono::milliseconds(0),
        [self] {
            if (self && self->m_c.navigator)
                self->m_c.navigator->navigateToInitialUIOnLaunch();
        },
        this);
    if (m_c.clearNotifications)
        m_c.clearNotifications();
    m_c.link->sendAnalytics(AnalyticsEvent(0, kAppStartedEventType, AnalyticsContextOptions{}));
    m_c.link->sendAnalytics(AnalyticsEvent::tzStartAgentApp());
    enterPhase(Phase::connected);
}

void AppDelegate::registerPerConnectionRequests()
{
    m_c.link->setupAppPath(QCoreApplication::applicationFilePath());
    if (m_c.setupGuiServicesEndpoint)
        m_c.setupGuiServicesEndpoint();
}

void AppDelegate::onDaemonReconnected()
{
    // The first connection is start-up's; this is for every later one.
    if (!m_connectedOnce)
        return;
    m_c.launchOptions->writeToCLILog(QStringLiteral("XPC Connection re-established"));
    logweave::uiLogger().info(QStringLiteral("XPC Connection re-established"));
    // Sends the language in use now and does not choose afresh, so the daemon is told the one the
    // localizer already has.
    if (m_c.link)
        m_c.link->setupLocale(linguaset::localeCode(linguaset::Localizer::shared().locale()));
    registerPerConnectionRequests();
    // Null until setupStateManagement has run.
    if (m_stateAdapter)
        m_stateAdapter->onDaemonReconnected();
}

void AppDelegate::setupStateManagement()
{
    // G
    logweave::uiLogger().info(QStringLiteral("Setting up auth state management..."),
                              {logweave::Tag::GUIState});
    // Weak: the adapter's queued work must not keep the windows alive past the application.
    std::weak_ptr<AppNavigatorUIProtocol> weakNavigator = m_c.navigator;
    // The locked reference ends when the lambda returns, so callers should use the raw pointer at
    // once and ask again next time; null means the navigator is gone.
    auto routes = [weakNavigator]() -> AppNavigatorStateRoutes * {
        const auto navigator = weakNavigator.lock();
        return navigator ? navigator->stateRoutes() : nullptr;
    };
    DaemonStateAdapter::Neighbours adapterNeighbours;
    adapterNeighbours.appNavigator = routes;
    if (m_c.ui) {
        std::weak_ptr<AppUIComposition> weakUi = m_c.ui;
        adapterNeighbours.authServiceUI = [weakUi]() -> AuthServiceUIDaemonEvents * {
            const auto ui = weakUi.lock();
            return ui ? ui->authServiceUI() : nullptr;
        };
    }
    m_stateAdapter = DaemonStateAdapter::create(
        m_stateManager, std::make_shared<XPCAnalyticsSender>(), m_c.ssoReLoginCoordinator,
        std::make_shared<QAUISSOFailureNotifier>(), adapterNeighbours);
    // The link gets the adapter only after it is fully built with its neighbours.
    m_c.link->setLoginDelegate(m_stateAdapter);

    UINavigationObserver::Neighbours navigationNeighbours;
    // Held strongly, unlike the navigator and the ui above: the observer's callback keeps the
    // service layer alive for as long as the callback itself exists.
    std::shared_ptr<AppServiceLayer> services = m_c.serviceLayer;
    navigationNeighbours.serviceLayer = [services] { return services ? services->stateServices() : nullptr; };
    navigationNeighbours.appNavigator = routes;
    QPointer<AppDelegate> self(this);
    // When the object is gone this yields a null router, so the observer's owner does not keep the
    // application alive.
    navigationNeighbours.appRouter = [self]() -> AppRouterSilentUpdate * { return self.data(); };
    navigationNeighbours.scheduler = m_c.scheduler;
    m_uiNavigationObserver = std::make_shared<UINavigationObserver>(navigationNeighbours);
    m_stateManager->addObserver(m_uiNavigationObserver);
    logweave::uiLogger().info(QStringLiteral("Auth state management ready"), {logweave::Tag::GUIState});
}

void AppDelegate::onConnectionStatusChanges(XQVPNConnectionState state)
{
    // H; the tray icon observes the daemon model itself.
    logweave::uiLogger().info(QStringLiteral("ApplicationState: onConnectionStatusChanges..."));
    if (m_c.navigator)
        m_c.navigator->statisticsConnectionStatusDidChange();
    // Only the two settled states refresh the settings, while the statistics call above runs for
    // every state. Going from disconnected through connecting to connected therefore makes two
    // statistics calls but one settings call. The switch has no default, so a new state needs a
    // case of its own here.
    switch (state) {
    case XQVPNConnectionState::disconnected:
    case XQVPNConnectionState::connected:
        if (m_c.navigator)
            m_c.navigator->settingsVpnStatusChanged();
        break;
    case XQVPNConnectionState::connecting:
        break;
    case XQVPNConnectionState::reconnecting:
        logweave::uiLogger().info(QStringLiteral("onConnectionStatusChanges -- default switch case: ") +
                                  xqVPNConnectionStateName(state));
        break;
    }
}

void AppDelegate::updateLocale()
{
    logweave::uiLogger().info(QStringLiteral("updateLocale"));
    if (m_c.clearNotifications)
        m_c.clearNotifications();
    if (m_c.removeNativeNotifications)
        m_c.removeNativeNotifications();
}

void AppDelegate::quit(AppQuitReason reason)
{
    m_quit->quit(reason);
}

bool AppDelegate::applicationShouldTerminate(bool systemQuit)
{
    return m_quit->terminationRequested(systemQuit);
}

void AppDelegate::startSilentUpdate()
{
    // Reached both from the wake handler and through the router interface given to the navigation
    // observer; without a service layer it does nothing.
    if (m_c.serviceLayer)
        m_c.serviceLayer->startSilentUpdate();
}

void AppDelegate::handleCallbackURL(const QString &url)
{
    // The ui handles the URL before the signal's listeners hear of it; without a ui the signal is
    // still sent.
    if (m_c.ui)
        m_c.ui->handleCallbackURL(url);
    Q_EMIT callbackURLReceived(url);
}

void AppDelegate::activate()
{
    // Passes false, so the navigator is told that no window is visible.
    applicationShouldHandleReopen(false);
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    // The result is true on every path, so it does not tell the caller whether a window was
    // opened.
    if (!m_c.navigator)
        return true;
    m_c.navigator->openLastClosedWindow(hasVisibleWindows);
    // A missing rule counts as yes. The rule is asked after the window has been reopened, so it
    // can hold back the mode change but not the window.
    if (!m_c.shouldHandleReopen || m_c.shouldHandleReopen())
        m_c.navigator->changeAppMode(AppMode::fullApplication);
    return true;
}

void AppDelegate::applicationWillBecomeActive()
{
    logweave::uiLogger().info(QStringLiteral("applicationWillBecomeActive"));
    if (m_c.navigator)
        m_c.navigator->applicationWillBecomeActive();
}

void AppDelegate::applicationDidResignActive()
{
    logweave::uiLogger().info(QStringLiteral("applicationDidResignActive"));
    if (m_c.navigator)
        m_c.navigator->applicationDidResignActive();
}

void AppDelegate::addWorkspaceObservers()
{
    if (!m_c.session)
        return;
    // These connections are not unique ones, so a second call would run each handler twice; the
    // once-only guard in onDaemonConnected prevents that, and the reconnect path must not call
    // this method. Naming this object as receiver ends them when it is destroyed.
    connect(m_c.session.get(), &SessionEventSource::systemWillPowerOff, this,
            &AppDelegate::onMachineIsGoingToShutdownOrReboot);
    connect(m_c.session.get(), &SessionEventSource::systemWillSleep, this,
            &AppDelegate::onAppIsAboutToEnterSleepMode);
    connect(m_c.session.get(), &SessionEventSource::systemDidWake, this,
            &AppDelegate::onAppIsAboutToAwakeFromSleepMode);
}

void AppDelegate::onMachineIsGoingToShutdownOrReboot()
{
    logweave::uiLogger().info(QStringLiteral("Going to shutdown/reboot, quit application"));
    // Takes the same forced route as an uncaught exception or a conflicting instance.
    quit(AppQuitReason::forced);
}

void AppDelegate::onAppIsAboutToEnterSleepMode()
{
    logweave::uiLogger().info(QLocale().toString(QDateTime::currentDateTime()) +
                              QStringLiteral(" onAppIsAboutToEnterSleepMode()"));
    sendAnalytics(kSleepEventType);
}

void AppDelegate::onAppIsAboutToAwakeFromSleepMode()
{
    logweave::uiLogger().info(QLocale().toString(QDateTime::currentDateTime()) +
                              QStringLiteral(" onAppIsAboutToAwakeFromSleepMode()"));
    // Reported before the update is started, so the wake event is handed to the link ahead of
    // anything the update sends.
    sendAnalytics(kWakeEventType);
    logweave::uiLogger().info(QStringLiteral("UpdateService: Launch update on awake..."));
    startSilentUpdate();
}

void AppDelegate::sendAnalytics(int type)
{
    // Unlike the launch path, the sleep and wake events tolerate a missing link and are then
    // dropped.
    if (m_c.link)
        m_c.link->sendAnalytics(AnalyticsEvent(0, type, AnalyticsContextOptions{}));
}
