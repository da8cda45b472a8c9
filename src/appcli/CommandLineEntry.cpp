#include "appcli/CommandLineEntry.h"

#include "appcli/AgentCLI.h"
#include "appcli/CommandLineLaunchEnvironment.h"
#include "appcli/manager/AgentCLIManager.h"
#include "appcli/manager/CLIConflictCheck.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/daemonlink/wire/DeferredMembers.h"
#include "platform/daemonlink/wire/Protocol.h"
#include "platform/logging/Logger.h"
#include "platform/logging/LoggingBootstrap.h"
#include "platform/utilities/Directories.h"
#include "platform/utilities/LocalSocketPath.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/launchoptions/CLIExternalPerformer.h"
#include "shared/GlobalConstants.h"
#include "shared/Scheduler.h"

#include <QCoreApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>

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

// A command's connections: quick to give up when no daemon listens (a person waits at the
// terminal), and the location list is decoded only when the command reads it. Their sockets
// live on this (otherwise idle) thread: a command waits on the daemon, and starting, waking and
// ending a thread per connection costs more than the little work they do.
void configureCommandLineConnections()
{
    daemonlink::DaemonLinkHub::shared().setOptionsFactory([](int) {
        daemonlink::DaemonClientOptions options;
        options.retryInitialDelay = std::chrono::milliseconds(200);
        options.quickRetries = 4;
        // A daemon that accepts but does not answer is given up as quickly as a missing one.
        options.snapshotSilenceLimit = std::chrono::milliseconds(3000);
        options.decodeLocationsOnArrival = false;
        // A command reads a few fields of a snapshot, the first connection's none at all.
        options.deferredStateKeys = {daemonlink::wire::kEveryMember};
        options.thread = QCoreApplication::instance()->thread();
        // Out of descriptors: no retry helps while the command holds what it holds.
        options.onSocketUnavailable = [](const QString &reason) {
            logweave::cliLogger().error(QStringLiteral("CLI: daemon connection impossible: ") + reason,
                                        {logweave::Tag::CLI});
            AgentCLI::shared().outputManager().doExit(
                QStringLiteral("Error: com.kestrovad is not reachable: ") + reason);
        };
        return options;
    });
}

// A daemon answer the link did not read, by its size.
QString answerTooLargeText(qint64 bytes)
{
    constexpr double mebibyte = 1024.0 * 1024.0;
    return QStringLiteral("Error: com.kestrovad's answer is too large (%1 MiB; at most %2 MiB is read)")
        .arg(QString::number(double(bytes) / mebibyte, 'f', 1))
        .arg(double(daemonlink::wire::kMaxFrameSize) / mebibyte);
}

} // namespace

std::optional<int> runCommandLine(const QStringList &processArguments, int argc, char **argv)
{
    // The terminal shows only what the command prints, also while the words are parsed.
    const bool consoleWasEnabled = logweave::LoggingBootstrap::consoleEnabled();
    logweave::LoggingBootstrap::setConsoleEnabled(false);
    AgentCLI &agent = AgentCLI::shared();
    static CommandLineLaunchEnvironment launchEnvironment(processArguments, agent);
    if (const auto word = launchEnvironment.unknownWord()) {
        // A typo must not start the tray application (nor turn on its autostart).
        const QByteArray text =
            (CommandLineLaunchEnvironment::unknownCommandText(*word, agent.appName()) + QLatin1Char('\n'))
                .toLocal8Bit();
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        std::fflush(stderr);
        return 2;
    }
    if (!launchEnvironment.isCLI()) {
        logweave::LoggingBootstrap::setConsoleEnabled(consoleWasEnabled);
        return std::nullopt;
    }
    // Output to a pipe whose reader has gone (`| head -1`) fails with EPIPE and ends the command
    // with status 1 instead of killing it. A handler, not SIG_IGN: programs it starts (xdg-open)
    // get the default back at exec.
    struct sigaction brokenPipe = {};
    brokenPipe.sa_handler = [](int) {};
    sigemptyset(&brokenPipe.sa_mask);
    brokenPipe.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &brokenPipe, nullptr);
#ifdef __GLIBC__
    // A command lives for a moment and its link threads parse large snapshots one after the
    // other: one heap for all threads grows and reallocates far cheaper than a heap per thread.
    ::mallopt(M_ARENA_MAX, 1);
#endif
    QCoreApplication app(argc, argv);
    configureLogging();

    static DaemonAuthService authService;
    static AgentCLIManager manager(launchEnvironment, authService, agent,
                                   std::make_unique<CLIExternalPerformer>());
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

    const auto command = launchEnvironment.cliOperationAction();
    if (command && cliOperationActionAnswersAtOnce(*command)) {
        // The help and the version need nothing of the daemon: no connection, no waiting.
        manager.startCLIIfNeeded();
        return QCoreApplication::exec();
    }

    manager.writeToCLILog(QStringLiteral("Wrap Main processing finished -> Connect to daemon"));
    const bool skipsCheck = command && cliOperationActionSkipsConflictingInstancesCheck(*command);
    logweave::uiLogger().info(QStringLiteral("isCLI: true, shouldSkipConfictingAppCheck: ") +
                              (skipsCheck ? QStringLiteral("true") : QStringLiteral("false")));
    if (skipsCheck) {
        manager.writeToCLILog(QStringLiteral("Skip check conflicting apps"));
    } else {
        manager.writeToCLILog(QStringLiteral("Check conflicting apps"));
        if (cliFoundConflictingApps(manager))
            return 1;
    }

    if (command && !cliOperationActionNeedsDaemon(*command)) {
        manager.startCLIIfNeeded();
        return QCoreApplication::exec();
    }

    // Without a daemon the link retries for ever: end the run once it gives up its quick attempts.
    NotificationCenter::defaultCenter().addObserver(
        daemonConnectionFailed, nullptr, [&output](const QVariantMap &) {
            logweave::cliLogger().error(QStringLiteral("CLI: daemon connection failed"),
                                        {logweave::Tag::CLI});
            // A socket path the system cannot take is named, not mistaken for an absent daemon.
            const QString tooLong =
                oqutilities::LocalSocketPath::tooLongReason(daemonlink::wire::daemonSocketPath());
            output.doExit(QStringLiteral("Error: com.kestrovad is not reachable") +
                          (tooLong.isEmpty() ? QString() : QStringLiteral(": ") + tooLong));
        });
    NotificationCenter::defaultCenter().addObserver(
        daemonConnectionNotAnswering, nullptr, [&output](const QVariantMap &) {
            logweave::cliLogger().error(QStringLiteral("CLI: daemon does not answer"), {logweave::Tag::CLI});
            output.doExit(QStringLiteral("Error: com.kestrovad is not answering"));
        });
    // A daemon whose answer is larger than the link reads answered all the same: say so.
    NotificationCenter::defaultCenter().addObserver(
        daemonAnswerTooLarge, nullptr, [&output](const QVariantMap &info) {
            const qint64 bytes = info.value(QStringLiteral("bytes")).toLongLong();
            logweave::cliLogger().error(QStringLiteral("CLI: daemon answer of %1 bytes too large").arg(bytes),
                                        {logweave::Tag::CLI});
            output.doExit(answerTooLargeText(bytes));
        });
    // Nor may a daemon that answers the connection but none of the requests hang the start.
    static std::atomic<bool> connected{false};
    Scheduler::main().scheduleAfter(timeoutOverride.value_or(AgentCLIManager::defaultTimeout), [&output] {
        if (connected.load())
            return;
        manager.writeToCLILog(QStringLiteral("CLI: Timed out"));
        output.doExit(1);
    });

    configureCommandLineConnections();
    KestrovaXPC::launchClientXPCConnection(KestrovaAgentType::gui, false, [] {
        connected = true;
        manager.writeToCLILog(QStringLiteral("XPC Connection established"));
        manager.applyLaunchOptions();
        manager.startCLIIfNeeded();
    });
    // The command-line connection opens beside the first one instead of after it; the engine
    // takes it over (and waits for it if need be) once the first one stands.
    KestrovaXPC::launchClientXPCConnection(KestrovaAgentType::cli, false, {});
    return QCoreApplication::exec();
}
