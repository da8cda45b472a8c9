#include "InProcessTray.h"

#include "app/AppDelegate.h"
#include "app/interfaces/AppLaunchOptions.h"
#include "app/KestrovaDaemonLink.h"
#include "app/QuitController.h"
#include "app/ServiceLayerAdapter.h"
#include "app/TrayComposition.h"
#include "app/WindowlessNavigator.h"
#include "services/notifications/QAUINotifier.h"
#include "services/servicelayer/ServiceLayer.h"
#include "services/sso/ZQSSOReLoginCoordinator.h"
#include "shared/Scheduler.h"
#include "states/DaemonModel.h"
#include "states/GUIAppStateManager.h"
#include "ui/router/AppNavigatorUI.h"

#include <QList>
#include <QMutex>
#include <QtCore/qtestsupport_core.h>

namespace {

// No launch option applies: the start-up's command-line log lines are dropped.
class NoLaunchOptions : public AppLaunchOptions
{
public:
    void writeToCLILog(const QString &) override {}
    void printToConsole(const QString &) override {}
    void applyLaunchOptions() override {}
};

} // namespace

// The main scheduler, keeping the handles of its one-shot tasks until they fire or are dropped.
class InProcessTray::WatchedScheduler : public Scheduler
{
public:
    Handle scheduleAfter(std::chrono::milliseconds delay, Callback callback, QObject *context) override
    {
        Handle handle = Scheduler::main().scheduleAfter(delay, std::move(callback), context);
        const QMutexLocker lock(&m_mutex);
        m_due.append(handle);
        return handle;
    }
    Handle scheduleRepeating(std::chrono::milliseconds interval, Callback callback, QObject *context) override
    {
        return Scheduler::main().scheduleRepeating(interval, std::move(callback), context);
    }
    bool idle() const
    {
        const QMutexLocker lock(&m_mutex);
        m_due.removeIf([](const Handle &handle) { return !handle->isValid(); });
        return m_due.isEmpty();
    }

private:
    mutable QMutex m_mutex;
    mutable QList<Handle> m_due;
};

InProcessTray::InProcessTray() : m_scheduler(std::make_unique<WatchedScheduler>())
{
    ServiceLayer::shared().setCountsOtherInstances(false);
}

InProcessTray::~InProcessTray()
{
    // As the tray program ends: the delegate first, then the windows and services.
    m_delegate.reset();
    m_ui.reset();
}

bool InProcessTray::start(std::chrono::milliseconds limit)
{
    m_sso = ZQSSOReLoginCoordinator::create();
    m_ui = std::make_shared<TrayComposition>(m_sso);

    AppDelegate::Collaborators c;
    c.link = std::make_shared<KestrovaDaemonLink>();
    c.navigator = std::make_shared<WindowlessNavigator>();
    c.launchOptions = std::make_shared<NoLaunchOptions>();
    c.serviceLayer = std::make_shared<ServiceLayerAdapter>();
    c.ssoReLoginCoordinator = m_sso;
    c.ui = m_ui;
    c.scheduler = m_scheduler.get();
    c.setupNotifications = [] { QAUINotifier::setupNotificationCenterDelegate(); };
    c.clearNotifications = [] { QAUINotifier::clearAllNotifications(); };
    c.removeNativeNotifications = [] { QAUINotifier::removeAllNativeNotifications(); };
    // A forced quit (another tray, an exception) ends the run, not the process.
    c.exitProcess = [this] { m_quit = true; };
    m_delegate = std::make_unique<AppDelegate>(std::move(c));

    m_delegate->applicationWillFinishLaunching();
    m_delegate->applicationDidFinishLaunching();
    const bool up = QTest::qWaitFor(
        [this] {
            return quitRequested() ||
                   (m_delegate->phase() == AppDelegate::Phase::connected && m_ui->daemonModel() &&
                    m_ui->daemonModel()->hasSnapshot() && settled());
        },
        int(limit.count()));
    if (quitRequested()) {
        m_error = QStringLiteral("the application quit during start-up (another tray?)");
        return false;
    }
    if (!up) {
        m_error = QStringLiteral("the application did not connect to the daemon");
        return false;
    }
    return true;
}

bool InProcessTray::settled() const
{
    return m_scheduler->idle();
}

bool InProcessTray::signedIn() const
{
    // The state manager notifies every observer before the event loop runs again: once it holds
    // the sign-in, the window router has been told and its put-off work is scheduled.
    const std::shared_ptr<GUIAppStateManager> manager = m_delegate->stateManager();
    return manager && manager->currentState().auth.isAuthenticated() && model().isLoggedIn() &&
           model().locations();
}

bool InProcessTray::quitRequested() const
{
    return m_quit || (m_delegate && m_delegate->quitController().hasTerminated());
}

appnav::AppNavigatorUI &InProcessTray::navigator() const
{
    return *m_ui->navigator();
}

DaemonModel &InProcessTray::model() const
{
    return *m_ui->daemonModel();
}
