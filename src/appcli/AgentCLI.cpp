/*
 * Turns launch words into a main operation, runs its steps in order on a worker thread and records
 * the daemon's answers as they arrive on other threads. defineOperation() has to come before
 * run(), because the chain is read from the main operation it sets. An asynchronous step blocks
 * the worker on a semaphore until its answer is in. Numbered waits let the restart observer tell
 * whether the daemon went away under the request still being waited for. Plain fields and recorded
 * events have separate mutexes.
 */
#include "appcli/AgentCLI.h"

#include "appcli/CLIArgumentMasking.h"
#include "appcli/CLILog.h"
#include "appcli/delegates/CLIDaemonDelegate.h"
#include "appcli/output/CLIConsoleOutputManager.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "shared/StringExtensions.h"

#include <QUrl>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

AgentCLI &AgentCLI::shared()
{
    // Lives until the process ends; the process ends through _exit, never by unwinding.
    static AgentCLI *const instance = new AgentCLI(std::make_unique<CLIConsoleOutputManager>());
    return *instance;
}

// The delegate gets a reference to an engine still under construction. It is declared after the
// output manager, the mutexes and the event list, so those already exist by then.
AgentCLI::AgentCLI(std::unique_ptr<CLIOutputManagerProtocol> outputManager)
    : m_outputManager(std::move(outputManager)),
      m_sensitiveURLParamNames(climasking::defaultSensitiveNames()),
      m_delegate(std::make_shared<CLIDaemonDelegate>(*this))
{
}

AgentCLI::~AgentCLI() = default;

// --- fields ----------------------------------------------------------------------------------

std::shared_ptr<QSemaphore> AgentCLI::downloadSemaphore() const
{
    // The caller gets its own shared reference, so the semaphore stays alive for it even if
    // setDownloadSemaphore() replaces the field meanwhile.
    std::lock_guard lock(m_fieldsMutex);
    return m_downloadSemaphore;
}

void AgentCLI::setDownloadSemaphore(std::shared_ptr<QSemaphore> semaphore)
{
    std::lock_guard lock(m_fieldsMutex);
    m_downloadSemaphore = std::move(semaphore);
}

QStringList AgentCLI::arguments() const
{
    std::lock_guard lock(m_fieldsMutex);
    return m_arguments;
}

void AgentCLI::setArguments(const QStringList &arguments)
{
    std::lock_guard lock(m_fieldsMutex);
    m_arguments = arguments;
}

CLIOperationProtocol AgentCLI::mainOperation() const
{
    std::lock_guard lock(m_fieldsMutex);
    return m_mainOperation;
}

void AgentCLI::setMainOperation(const CLIOperationProtocol &operation)
{
    std::lock_guard lock(m_fieldsMutex);
    m_mainOperation = operation;
}

CLIOperationProtocol AgentCLI::currentOperation() const
{
    std::lock_guard lock(m_fieldsMutex);
    return m_currentOperation;
}

void AgentCLI::setCurrentOperation(const CLIOperationProtocol &operation)
{
    std::lock_guard lock(m_fieldsMutex);
    m_currentOperation = operation;
}

std::optional<QString> AgentCLI::currentVersion() const
{
    std::lock_guard lock(m_fieldsMutex);
    return m_currentVersion;
}

void AgentCLI::setCurrentVersion(const std::optional<QString> &version)
{
    std::lock_guard lock(m_fieldsMutex);
    m_currentVersion = version;
}

std::optional<QString> AgentCLI::availableVersion() const
{
    std::lock_guard lock(m_fieldsMutex);
    return m_availableVersion;
}

void AgentCLI::setAvailableVersion(const std::optional<QString> &version)
{
    std::lock_guard lock(m_fieldsMutex);
    m_availableVersion = version;
}

QList<CLIXPCResponse> AgentCLI::xpcResponses() const
{
    std::lock_guard lock(m_eventsMutex);
    return m_xpcResponses;
}

void AgentCLI::appendXPCResponse(const CLIXPCResponse &response)
{
    // Held through handleXPCEvents() below, so a second event can't be recorded while the first is
    // evaluated. The mutex is recursive, which lets the evaluation call xpcResponses() on this
    // same thread without deadlock.
    std::lock_guard lock(m_eventsMutex);
    m_xpcResponses.append(response);
    QStringList descriptions;
    for (const auto &recorded : std::as_const(m_xpcResponses))
        descriptions.append(recorded.description());
    cliLog(QStringLiteral("CLI: XPC Response added"));
    cliLog(QStringLiteral("CLI: XPC Responses count: %1").arg(m_xpcResponses.size()));
    cliLog(QStringLiteral("CLI: Responses: [") + descriptions.join(QStringLiteral(", ")) + QLatin1Char(']'));
    handleXPCEvents();
}

// --- parsing and running ---------------------------------------------------------------------

CLIOperationAction AgentCLI::defineOperation(const QStringList &args)
{
    // Keeps the full word list for now; a recognised command replaces it below with only the words
    // after the command.
    setArguments(args);
    const QString commandLine = args.join(QLatin1Char(' '));
    cliLog(QStringLiteral("CLI: Received arguments: ") + maskedArguments(commandLine));

    // The help text offers these two options; they ask for the help, not for the tray.
    if (!args.isEmpty() && (args.first() == QLatin1String("-h") || args.first() == QLatin1String("--help"))) {
        setArguments(args.mid(1));
        setMainOperation(CLIOperationAction::help);
        cliLog(QStringLiteral("CLI: Defined operation: ") +
               cliOperationActionRawValue(CLIOperationAction::help));
        return CLIOperationAction::help;
    }

    // The first row whose keyword begins the joined line wins, so the table's order decides when
    // one keyword is the start of another.
    for (const CLIHelpRow &row : cliHelpTable()) {
        const QString keyword = cliOperationActionRawValue(row.command);
        if (!commandLine.startsWith(keyword))
            continue;
        const auto command = cliOperationActionFromRawValue(keyword);
        if (!command)
            continue;
        // Drops the command's own words: a two-word keyword with four launch words leaves the last
        // two. The minimum matters when one launch word holds a space, as the keyword may then
        // count two words while the list has one.
        const qsizetype keywordWords = keyword.split(QLatin1Char(' ')).size();
        setArguments(args.mid(std::min(keywordWords, args.size())));
        cliLog(QStringLiteral("CLI: ") + maskedArguments(commandLine));
        setMainOperation(*command);
        cliLog(QStringLiteral("CLI: Defined operation: ") + keyword);
        return *command;
    }

    // An unknown command still makes help the main operation, but the different return value lets
    // the caller tell it from a request for help.
    logweave::cliLogger().error(QStringLiteral("CLI: Doesn't support this operation"), {logweave::Tag::CLI});
    setMainOperation(CLIOperationAction::help);
    return CLIOperationAction::placeholderHelp;
}

void AgentCLI::run()
{
    cliLog(QStringLiteral("CLI: Run ++++++++++++++++++++++++++++++++++++++++++++"));
    // Returns at once, and nobody joins the thread. The engine must therefore outlive the worker,
    // as the one from shared() does.
    std::thread([this] { runChain(); }).detach();
}

void AgentCLI::runChain()
{
    // Taken once as a copy: a later setMainOperation() doesn't alter a chain already running.
    const QList<CLIOperationProtocol> chain = mainOperation().operations();
    cliLog(QStringLiteral("CLI: Run -> Chain of operations = ") + describeOperations(chain));
    for (const CLIOperationProtocol &step : chain) {
        cliLog(QStringLiteral("CLI: Run -> Current operation = ") + step.description());
        // Set before perform(), so that an event arriving on another thread during the step finds
        // the right current operation.
        setCurrentOperation(step);
        step.perform(*this);
        if (step.isAsync()) {
            cliLog(QStringLiteral("CLI: Async... ") + step.description());
            // A release that came before this wait is counted, so the wait then passes at once.
            m_asyncSemaphore.acquire();
        } else {
            cliLog(QStringLiteral("CLI: Sync... ") + step.description());
        }
        // Ends the wait, if the step began one, so a link lost from now on isn't charged to it.
        m_waitInProgress = 0;
    }
    cliLog(QStringLiteral("CLI: Full chain executed"));
}

void AgentCLI::beginWaitForAnswer()
{
    // Counts before storing, so the first wait is number 1 and 0 stays free to mean that no wait
    // is in progress.
    m_waitInProgress = ++m_lastWait;
}

bool AgentCLI::restartedUnderTheWait() const
{
    // Read once, so both tests judge the same wait. The zero test is needed because
    // m_restartedWait also starts at 0, and an idle engine would otherwise report a restart.
    const quint64 wait = m_waitInProgress.load();
    return wait != 0 && m_restartedWait.load() == wait;
}

void AgentCLI::establishConnectionToDaemon(std::function<void()> completion)
{
    cliLog(QStringLiteral("CLI: CLI started"));
    // The command-line connection becomes the current one as soon as it is launched; the
    // delegates installed right after take their slots over from the tray connection.
    KestrovaXPC::launchClientXPCConnection(
        KestrovaAgentType::cli, false, [completion = std::move(completion)] {
            cliLog(QStringLiteral("CLI: Connection to daemon established"));
            cliLog(QStringLiteral("CLI: isLoggedIn: ") + boolText(KestrovaXPC::isLoggedIn()));
            if (completion)
                completion();
        });
    setupXPCDelegates();
    watchDaemonRestarts();
    cliLog(QStringLiteral("CLI: Delegates installed"));
}

void AgentCLI::watchDaemonRestarts()
{
    // The exchange lets only the first call through, so connecting again doesn't add a second
    // observer.
    if (m_watchingRestarts.exchange(true))
        return;
    // Observers run one at a time, on the link's thread (each time a copy of the observer).
    daemonlink::DaemonLinkHub::shared().addMirrorObserver(
        [this, lost = std::make_shared<bool>(false),
         lostUnder = std::make_shared<quint64>(0)](const daemonlink::MirrorChange &change) {
            // Other agent types' links are reported here too; their losses say nothing about this
            // command's request.
            if (change.agentType != int(KestrovaAgentType::cli))
                return;
            if (change.kind == daemonlink::MirrorChange::Kind::LinkLost) {
                *lost = true;
                // The daemon that drops now may have taken the request of this wait.
                *lostUnder = m_waitInProgress.load();
                cliLog(QStringLiteral("CLI: Connection to daemon lost"));
            } else if (change.kind == daemonlink::MirrorChange::Kind::Snapshot && *lost) {
                *lost = false;
                cliLog(QStringLiteral("CLI: Connection to daemon back after a loss"));
                // A request sent after the loss went to the new daemon: its wait goes on.
                const quint64 wait = std::exchange(*lostUnder, 0);
                // Suppose the link drops under wait 3. If 3 is still in progress when the snapshot
                // comes, the restart counts. If the step has ended (0) or wait 4 has begun, it
                // doesn't, and a loss outside any wait stored 0 and stops here as well.
                if (wait == 0 || wait != m_waitInProgress.load())
                    return;
                // Stored before the evaluation, so that restartedUnderTheWait() already answers
                // true inside handleXPCEvents().
                m_restartedWait = wait;
                handleXPCEvents();
            }
        });
}

void AgentCLI::setupXPCDelegates()
{
    // One delegate object fills all these slots, so the different kinds of daemon event reach the
    // same engine.
    KestrovaXPC::setConnectivityDelegate(m_delegate);
    KestrovaXPC::setLoginDelegate(m_delegate);
    KestrovaXPC::setVpnStatusUpdatesDelegate(m_delegate);
    KestrovaXPC::setDataLoadingDelegate(m_delegate);
    KestrovaXPC::setSettingsDelegate(m_delegate);
    KestrovaXPC::setPublicIpInfoDelegate(m_delegate);
}

// --- masking ---------------------------------------------------------------------------------

QString AgentCLI::maskedArguments(const QString &arguments) const
{
    // Works on the whole list of words, not on each word alone, and puts the line together again
    // with the same separator.
    return climasking::maskedWords(arguments.split(QLatin1Char(' ')), m_sensitiveURLParamNames)
        .join(QLatin1Char(' '));
}

std::optional<QString> AgentCLI::maskSensitiveURLParameters(const QString &word) const
{
    return climasking::maskURLWord(word, m_sensitiveURLParamNames);
}
