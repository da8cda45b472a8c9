#include "app/TrayApplication.h"

#include "app/AppDelegate.h"
#include "app/KestrovaDaemonLink.h"
#include "app/LaunchAgentService.h"
#include "app/LaunchEnvironment.h"
#include "app/MemoryReleaser.h"
#include "app/QuitController.h"
#include "app/routing/GuiServicesProviderFactory.h"
#include "app/ServiceLayerAdapter.h"
#include "app/SingleInstanceChannel.h"
#include "app/TrayComposition.h"
#include "app/TrayLaunchOptions.h"
#include "app/UnixSignalWatcher.h"
#include "app/WindowlessNavigator.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "platform/logging/Logger.h"
#include "platform/logging/LoggingBootstrap.h"
#include "platform/session/SessionEventSource.h"
#include "platform/utilities/Directories.h"
#include "services/authserviceui/AuthServiceUI.h"
#include "services/notifications/QAUINotifier.h"
#include "services/sso/ZQSSOReLoginCoordinator.h"
#include "shared/GlobalConstants.h"
#include "ui/kit/assets/ApplicationIcon.h"
#include "ui/kit/style/FontConstants.h"

#include <QEvent>
#include <QPointer>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <cstring>

TrayApplication::TrayApplication(int &argc, char **argv)
    : ExceptionGuardedApplication<QApplication>(argc, argv)
{
    FontConstants::registerBundledFaces();
}

bool TrayApplication::event(QEvent *event)
{
    if (event->type() == QEvent::Quit && m_quitRequestHandler && !m_quitRequestHandler()) {
        event->ignore();
        return true;
    }
    return ExceptionGuardedApplication<QApplication>::event(event);
}

std::optional<QString> callbackURLArgument(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(ZQEndpointConfig::callbackScheme, Qt::CaseInsensitive) == 0)
            return arguments.at(i);
    }
    return std::nullopt;
}

namespace {

int startFailed(const QString &message)
{
    logweave::uiLogger().error(QStringLiteral("Start: ") + message);
    std::fprintf(stderr, "Error: %s\n", qUtf8Printable(message));
    return 1;
}

// Becomes the instance, or hands the request to it: the exit status when this process ends here.
// A running instance that does not take the request is never joined by a second tray.
std::optional<int> claimInstance(SingleInstanceChannel &channel, const std::optional<QString> &callbackURL)
{
    switch (channel.listenOrHandOver(callbackURL)) {
    case SingleInstanceChannel::Claim::handedOver:
        return 0;
    case SingleInstanceChannel::Claim::refused:
        return startFailed(
            QStringLiteral("the running application refused the request: it is longer than %1 bytes")
                .arg(SingleInstanceChannel::maximumRequestSize));
    case SingleInstanceChannel::Claim::unanswered:
        return startFailed(callbackURL
                               ? QStringLiteral("the running application did not answer; the callback "
                                                "URL was not delivered")
                               : QStringLiteral("the running application did not answer"));
    case SingleInstanceChannel::Claim::neither:
        // The instance that holds the lock is found by the conflicting-instance check of start-up,
        // which ends this process and says that the request was not delivered.
        if (channel.heldByAnother()) {
            logweave::uiLogger().error(QStringLiteral("Start: the running application cannot be reached (") +
                                       channel.failure() + QLatin1Char(')'));
            return std::nullopt;
        }
        // Without the lock nothing tells whether a tray runs already (its lock file could not even
        // be opened): this start does not become a second one.
        if (!channel.ownsLock())
            return startFailed(QStringLiteral("the instance lock cannot be taken (") + channel.failure() +
                               QStringLiteral("); not starting beside a tray that may run"));
        // Said where a start from a terminal shows it: neither a second start nor `viviredavar exit`
        // can reach this tray.
        logweave::uiLogger().error(QStringLiteral("Start: no instance socket (") + channel.failure() +
                                   QStringLiteral("); starting without one"));
        std::fprintf(stderr,
                     "Error: the application cannot open its instance socket (%s); a second start and "
                     "`viviredavar exit` cannot reach it\n",
                     qUtf8Printable(channel.failure()));
        return std::nullopt;
    case SingleInstanceChannel::Claim::listening:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

int runTrayApplication(int argc, char **argv, const TrayLaunchWords &words)
{
    // Before the first thread starts.
    MemoryReleaser::configureAllocator();
    // Read beside the application's own start; its font list waits for it.
    FontConstants::startReadingFontConfiguration();
    TrayApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setApplicationName(GlobalConstants::appBundleID());
    app.setApplicationDisplayName(GlobalConstants::appProductName());
    app.setDesktopFileName(GlobalConstants::appBundleID());
    // The built-in picture, the one installed in the icon theme: looking it up in the theme would
    // parse every theme's index (about 1 MB that stays for the whole run) to find the same picture;
    // desktops that read the desktop entry's icon find the theme's one themselves.
    QGuiApplication::setWindowIcon(ApplicationIcon::builtInIcon());

    const QString logs = oqutilities::Directories::logsDirectory();
    if (!logs.isEmpty())
        logweave::LoggingBootstrap::configure(logweave::LoggingSettings::load(), logs, QStringLiteral("ui"));

    // A running instance takes the callback URL (or the activation) and this process ends,
    // before anything could treat it as a conflicting instance. The channel holds the instance
    // lock from here on and gives it up as it closes, after everything made below it.
    const QStringList arguments = words.arguments.isEmpty() ? app.arguments() : words.arguments;
    const std::optional<QString> callbackURL = callbackURLArgument(arguments);
    SingleInstanceChannel channel;
    // Tests: a lock file that cannot be opened (no descriptor left, say).
    if (qEnvironmentVariable("VIVIREDAVAR_TEST_HOOKS") == QLatin1String("1") &&
        qEnvironmentVariableIsSet("VIVIREDAVAR_TEST_INSTANCE_LOCK_ERROR"))
        channel.setLockTaker([error = qEnvironmentVariableIntValue("VIVIREDAVAR_TEST_INSTANCE_LOCK_ERROR")](
                                 const QString &path) {
            oqutilities::InstanceLock::Result result;
            result.state = oqutilities::InstanceLock::State::unavailable;
            result.reason =
                QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
            return result;
        });
    if (const auto status = claimInstance(channel, callbackURL))
        return *status;

    auto environment = std::make_shared<LaunchEnvironment>(arguments, words.maskedArguments);
    AppDelegate::Collaborators c;
    c.link = std::make_shared<KestrovaDaemonLink>();
    // The composition puts the window router in place of this one while the delegate is made.
    c.navigator = std::make_shared<WindowlessNavigator>();
    auto ssoReLoginCoordinator = ZQSSOReLoginCoordinator::create();
    auto ui = std::make_shared<TrayComposition>(ssoReLoginCoordinator);
    c.launchOptions = std::make_shared<TrayLaunchOptions>(
        environment, std::make_shared<AuthServiceUISignOut>(
                         [tray = QPointer<TrayComposition>(ui.get())]() -> AuthServiceUIProtocol * {
                             return tray ? tray->authService() : nullptr;
                         }));
    c.serviceLayer = std::make_shared<ServiceLayerAdapter>();
    c.launchAgent = std::make_shared<LaunchAgentService>();
    c.ssoReLoginCoordinator = ssoReLoginCoordinator;
    c.ui = ui;
    c.session = SessionEventSource::shared();
    c.setupNotifications = [] { QAUINotifier::setupNotificationCenterDelegate(); };
    c.clearNotifications = [] { QAUINotifier::clearAllNotifications(); };
    c.removeNativeNotifications = [] { QAUINotifier::removeAllNativeNotifications(); };
    // The daemon asks us to open pages (browser sign-in) through this endpoint.
    const std::unique_ptr<GUIServicesProvider> guiServices =
        makeGuiServicesProvider([tray = QPointer<TrayComposition>(ui.get())](const QUrl &url) {
            if (tray)
                tray->showBrowserOpenFailed(url);
        });
    if (guiServices->endpoint().isEmpty())
        ui->setSignInPageUnavailable(guiServices->failure());
    c.setupGuiServicesEndpoint = [endpoint = guiServices->endpoint()] {
        if (!endpoint.isEmpty())
            KestrovaXPC::setupGuiServicesProviderEndpoint(endpoint);
    };
    AppDelegate delegate(std::move(c));

    QObject::connect(&channel, &SingleInstanceChannel::callbackURLReceived, &delegate,
                     &AppDelegate::handleCallbackURL);
    QObject::connect(&channel, &SingleInstanceChannel::activationRequested, &delegate,
                     &AppDelegate::activate);
    QObject::connect(&channel, &SingleInstanceChannel::quitRequested, &delegate,
                     [&delegate] { delegate.applicationShouldTerminate(true); });
    // Becoming active and inactive reach the home screen.
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate, previous = app.applicationState()](Qt::ApplicationState state) mutable {
                         if (state == Qt::ApplicationActive && previous != Qt::ApplicationActive)
                             delegate.applicationWillBecomeActive();
                         else if (state != Qt::ApplicationActive && previous == Qt::ApplicationActive)
                             delegate.applicationDidResignActive();
                         previous = state;
                     });
    app.setQuitRequestHandler([&delegate] { return delegate.applicationShouldTerminate(false); });

    // Closed windows' memory goes back to the system once none is left on screen.
    MemoryReleaser memoryReleaser;

    // The session ends the process with SIGTERM: a system quit.
    UnixSignalWatcher signalWatcher({SIGTERM});
    QObject::connect(&signalWatcher, &UnixSignalWatcher::signalReceived, &delegate,
                     [&delegate](int) { delegate.applicationShouldTerminate(true); });

    if (qEnvironmentVariable("VIVIREDAVAR_TEST_HOOKS") == QLatin1String("1") &&
        qEnvironmentVariable("VIVIREDAVAR_TEST_START_SIGN_IN") == QLatin1String("1"))
        ui->startSignInWhenShown();

    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    // A forced quit during start-up (another instance, an exception) ends before the loop; the
    // callback URL it was started with is then not delivered, which is no success.
    if (delegate.quitController().hasTerminated()) {
        // Another instance runs that could not be asked over the socket.
        if (!channel.isListening() && !channel.failure().isEmpty())
            return startFailed(
                QStringLiteral("the running application cannot be reached (%1); the %2 was not delivered")
                    .arg(channel.failure(),
                         callbackURL ? QStringLiteral("callback URL") : QStringLiteral("activation")));
        return callbackURL
                   ? startFailed(QStringLiteral("the application ended while starting; the callback URL was "
                                                "not delivered"))
                   : 0;
    }
    if (callbackURL)
        delegate.handleCallbackURL(*callbackURL);
    return app.exec();
}
