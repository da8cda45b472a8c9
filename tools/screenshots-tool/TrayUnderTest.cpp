/*
 * Assembles the application delegate with its collaborators, runs its two launch phases directly
 * and waits until it is connected and the state model holds a snapshot. navigator() and model()
 * dereference what the composition holds, so they are for use after start() has succeeded. A quit
 * during start-up only sets a flag or the quit controller's state, which the wait watches and
 * start() reports as a failure.
 */
#include "TrayUnderTest.h"

#include "StandInDaemon.h"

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
#include "states/DaemonModel.h"
#include "ui/router/AppNavigatorUI.h"

#include <QCoreApplication>

using namespace std::chrono_literals;

namespace shots {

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

TrayUnderTest::TrayUnderTest() = default;

TrayUnderTest::~TrayUnderTest()
{
    // As the tray program ends: the delegate first, then the windows and services.
    m_delegate.reset();
    m_ui.reset();
}

bool TrayUnderTest::start()
{
    // The parent process that runs one child per scale is no second tray.
    ServiceLayer::shared().setCommandLineProcessClassifier(
        [](const QStringList &arguments) { return !arguments.contains(QStringLiteral("--scale-run")); });
    // The composition and the delegate get this same coordinator, so both work on one sign-in
    // state.
    m_sso = ZQSSOReLoginCoordinator::create();
    m_ui = std::make_shared<TrayComposition>(m_sso);

    AppDelegate::Collaborators c;
    c.link = std::make_shared<KestrovaDaemonLink>();
    c.navigator = std::make_shared<WindowlessNavigator>();
    c.launchOptions = std::make_shared<NoLaunchOptions>();
    c.serviceLayer = std::make_shared<ServiceLayerAdapter>();
    c.ssoReLoginCoordinator = m_sso;
    c.ui = m_ui;
    c.setupNotifications = [] { QAUINotifier::setupNotificationCenterDelegate(); };
    c.clearNotifications = [] { QAUINotifier::clearAllNotifications(); };
    c.removeNativeNotifications = [] { QAUINotifier::removeAllNativeNotifications(); };
    // A forced quit (another instance of this tool, an exception) ends the run, not the process.
    c.exitProcess = [this] { m_quit = true; };
    // The exitProcess callback holds this object's address, so the delegate must not outlive it;
    // the destructor resets the delegate first.
    m_delegate = std::make_unique<AppDelegate>(std::move(c));

    m_delegate->applicationWillFinishLaunching();
    m_delegate->applicationDidFinishLaunching();
    // A quit ends the wait as well as success does, so that a failed start-up does not use up the
    // 30 seconds. The model pointer is tested before use because the wait can begin before there
    // is one.
    const bool up = waitFor(
        [this] {
            return m_quit || m_delegate->quitController().hasTerminated() ||
                   (m_delegate->phase() == AppDelegate::Phase::connected && m_ui->daemonModel() &&
                    m_ui->daemonModel()->hasSnapshot());
        },
        30s);
    // Tested before the time-out: up is true after a quit too and cannot tell the two apart.
    if (m_quit || m_delegate->quitController().hasTerminated()) {
        m_error = QStringLiteral("the application quit during start-up (another screenshot run?)");
        return false;
    }
    if (!up) {
        m_error = QStringLiteral("the application did not connect to the stand-in daemon");
        return false;
    }
    return true;
}

appnav::AppNavigatorUI &TrayUnderTest::navigator() const
{
    return *m_ui->navigator();
}

DaemonModel &TrayUnderTest::model() const
{
    return *m_ui->daemonModel();
}

} // namespace shots
