#include "appcli/CommandLineEntry.h"

#include "appcli/AgentCLI.h"
#include "appcli/CLIArgumentMasking.h"
#include "appcli/CommandLineLaunchEnvironment.h"
#include "appcli/manager/AgentCLIManager.h"
#include "appcli/manager/CLIExternalPerformer.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "platform/logging/LoggingBootstrap.h"
#include "platform/utilities/Directories.h"
#include "platform/utilities/NotificationCenter.h"
#include "shared/GlobalConstants.h"
#include "shared/Scheduler.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <atomic>
#include <chrono>

namespace {

// The sign-in service of a command-line start: the daemon link itself.
class DaemonAuthService : public CLIAuthServiceProtocol
{
public:
    void performUserInitiatedLogout() override { KestrovaXPC::logout(); }
    void stopTenantAwareness() override { KestrovaXPC::stopTenantAwareness(); }
};

// The watchdog limit for tests: honoured only together with the test switch.
std::optional<std::chrono::milliseconds> testTimeoutOverride()
{
    if (qEnvironmentVariable("VIVIREDAVAR_TEST_HOOKS") != QLatin1String("1"))
        return std::nullopt;
    bool ok = false;
    const qint64 ms = qEnvironmentVariable("VIVIREDAVAR_CLI_TIMEOUT_MS").toLongLong(&ok);
    if (!ok || ms <= 0)
        return std::nullopt;
    return std::chrono::milliseconds(ms);
}

void configureLogging()
{
    const QString directory = oqutilities::Directories::logsDirectory(oqutilities::LogsContext::CommandLine,
                                                                      QStringLiteral("TesselVyse"));
    if (directory.isEmpty())
        return;
    logweave::LoggingSettings settings = logweave::LoggingSettings::load();
    settings.console = false;
    logweave::LoggingBootstrap::configure(settings, directory, QStringLiteral("cli"));
}

// "login" may read the callback URL from the clipboard, which needs the desktop's display.
bool wantsClipboard(const std::optional<CLIOperationAction> &command)
{
    if (command != CLIOperationAction::loginWebFinish)
        return false;
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    return false;
}

// A display that cannot be reached must not abort the command: fall back to no display, where
// the clipboard is simply empty.
void allowDisplayFallback()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    // The platform plugins' complaints about the unreachable display are not the command's output.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.*=false"));
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb;offscreen" : "wayland;xcb;offscreen");
}

} // namespace

std::optional<int> runCommandLine(int argc, char **argv)
{
    QStringList processArguments;
    for (int i = 0; i < argc; ++i)
        processArguments.append(QString::fromLocal8Bit(argv[i]));

    // The terminal shows only what the command prints, also while the words are parsed.
    const bool consoleWasEnabled = logweave::LoggingBootstrap::consoleEnabled();
    logweave::LoggingBootstrap::setConsoleEnabled(false);
    AgentCLI &agent = AgentCLI::shared();
    static CommandLineLaunchEnvironment launchEnvironment(processArguments, agent);
    if (!launchEnvironment.isCLI()) {
        logweave::LoggingBootstrap::setConsoleEnabled(consoleWasEnabled);
        return std::nullopt;
    }
    // The words are parsed: keys and tokens leave the process list.
    climasking::hideSecretsInProcessArguments(argc, argv, agent.sensitiveURLParamNames());

    const bool clipboard = wantsClipboard(launchEnvironment.cliOperationAction());
    if (clipboard)
        allowDisplayFallback();
    const std::unique_ptr<QCoreApplication> app = clipboard ? std::make_unique<QGuiApplication>(argc, argv)
                                                            : std::make_unique<QCoreApplication>(argc, argv);
    configureLogging();

    static DaemonAuthService authService;
    static AgentCLIManager manager(launchEnvironment, authService, agent, std::make_unique<CLIExternalPerformer>());
    const auto timeoutOverride = testTimeoutOverride();
    manager.setTimeoutOverride(timeoutOverride);
    CLIOutputManagerProtocol &output = agent.outputManager();

    manager.writeToCLILog(QStringLiteral("App launching finished -> Wrap main processing"));
    logweave::uiLogger().info(QStringLiteral("%1 %2 (%3), pid %4")
                                  .arg(GlobalConstants::appProductName(), GlobalConstants::appVersion(),
                                       GlobalConstants::appBuildNumber())
                                  .arg(QCoreApplication::applicationPid()),
                              {logweave::Tag::System});
    logweave::uiLogger().info(QStringLiteral("CLI: suppressing console logging"), {logweave::Tag::CLI});
    output.suppressConsoleLogging();

    manager.writeToCLILog(QStringLiteral("Wrap Main processing finished -> Connect to daemon"));
    const auto command = launchEnvironment.cliOperationAction();
    if (command && cliOperationActionSkipsConflictingInstancesCheck(*command))
        manager.writeToCLILog(QStringLiteral("Skip check conflicting apps"));
    else
        manager.writeToCLILog(QStringLiteral("Check conflicting apps"));

    // Without a daemon the link retries for ever: end the run once it gives up its quick attempts.
    NotificationCenter::defaultCenter().addObserver(daemonConnectionFailed, nullptr, [&output](const QVariantMap &) {
        logweave::cliLogger().error(QStringLiteral("CLI: daemon connection failed"), {logweave::Tag::CLI});
        output.doExit(QStringLiteral("Error: com.kestrovad is not reachable"));
    });
    // A daemon that accepts but never answers must not hang the start either.
    static std::atomic<bool> connected{false};
    Scheduler::main().scheduleAfter(timeoutOverride.value_or(AgentCLIManager::defaultTimeout), [&output] {
        if (connected.load())
            return;
        manager.writeToCLILog(QStringLiteral("CLI: Timed out"));
        output.doExit(1);
    });

    KestrovaXPC::launchClientXPCConnection(KestrovaAgentType::gui, false, [] {
        connected = true;
        manager.writeToCLILog(QStringLiteral("XPC Connection established"));
        manager.applyLaunchOptions();
        manager.startCLIIfNeeded();
    });
    return QCoreApplication::exec();
}
