#pragma once

#include "appcli/AgentCLIEndpointParsingError.h"
#include "appcli/AgentCLIProtocol.h"
#include "appcli/operations/CLIOperationProtocol.h"
#include "appcli/operations/CLIXPCResponse.h"
#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "platform/daemonlink/types/ZQError.h"

#include <QList>
#include <QSemaphore>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

class CLIDaemonDelegate;

// Outcome of evaluating the recorded daemon events for the running command.
struct CLIEventOutcome
{
    enum class Kind { unavailable, success, error };
    Kind kind = Kind::unavailable;
    std::optional<ZQError> error;

    static CLIEventOutcome unavailable() { return {}; }
    static CLIEventOutcome success() { return {Kind::success, std::nullopt}; }
    static CLIEventOutcome failure(const ZQError &error) { return {Kind::error, error}; }
};

// The command-line engine: parses the command words, connects as the command-line client,
// records the daemon's events and runs the command's pipeline on a worker thread.
class AgentCLI : public AgentCLIProtocol
{
public:
    static AgentCLI &shared();

    // A separate engine (tests); the shared one prints to the real console.
    explicit AgentCLI(std::unique_ptr<CLIOutputManagerProtocol> outputManager);
    ~AgentCLI() override;

    // --- fields ------------------------------------------------------------------------------
    std::shared_ptr<QSemaphore> downloadSemaphore() const override;
    void setDownloadSemaphore(std::shared_ptr<QSemaphore> semaphore);
    CLIOutputManagerProtocol &outputManager() override { return *m_outputManager; }
    QString appName() const { return m_appName; }
    QStringList arguments() const;
    void setArguments(const QStringList &arguments);
    CLIOperationProtocol mainOperation() const;
    void setMainOperation(const CLIOperationProtocol &operation);
    CLIOperationProtocol currentOperation() const;
    void setCurrentOperation(const CLIOperationProtocol &operation);
    QSemaphore &asyncSemaphore() { return m_asyncSemaphore; }
    double timeConnected() const { return m_timeConnected.load(); }
    void setTimeConnected(double seconds) { m_timeConnected = seconds; }
    bool dataLoaded() const { return m_dataLoaded.load(); }
    void setDataLoaded(bool loaded) { m_dataLoaded = loaded; }
    QList<CLIXPCResponse> xpcResponses() const;
    // Appends and runs the change observer (log lines, then handleXPCEvents()) on this thread.
    void appendXPCResponse(const CLIXPCResponse &response);
    std::optional<QString> currentVersion() const;
    void setCurrentVersion(const std::optional<QString> &version);
    std::optional<QString> availableVersion() const;
    void setAvailableVersion(const std::optional<QString> &version);
    bool mayUpdate() const { return m_mayUpdate.load(); }
    void setMayUpdate(bool mayUpdate) { m_mayUpdate = mayUpdate; }
    const QSet<QString> &sensitiveURLParamNames() const { return m_sensitiveURLParamNames; }

    // --- AgentCLIProtocol --------------------------------------------------------------------
    CLIOperationAction defineOperation(const QStringList &args) override;
    void run() override;
    void establishConnectionToDaemon(std::function<void()> completion) override;

    // Runs the pipeline of the main operation on the calling thread (run() does it on a worker).
    void runChain();
    // Called right before the request whose answer the running step waits for is sent: a daemon
    // restart counts for the wait only when the link dropped after this (until the step ends).
    void beginWaitForAnswer();
    // The daemon restarted under the wait in progress.
    bool restartedUnderTheWait() const;

    // --- daemon events -----------------------------------------------------------------------
    void handleXPCEvents();
    CLIEventOutcome handleVpnConnectXPCEvent();
    CLIEventOutcome handleVpnDisconnectXPCEvent();
    CLIEventOutcome handleLogoutXPCEvent();
    CLIEventOutcome handleLoginXPCEvents();
    // After the daemon restarted under a waiting command: the state it reports decides.
    CLIEventOutcome outcomeAfterDaemonRestart(CLIOperationAction action);
    void checkDPCStatus();
    void checkSWGStatus();
    void setupXPCDelegates();
    bool checkIfXPCEventReceived(const CLIXPCResponse &eventType);

    // --- masking -----------------------------------------------------------------------------
    // The launch words joined with spaces, with secrets masked, for logging only.
    QString maskedArguments(const QString &arguments) const;
    // The URL-like word with sensitive query values masked; none when nothing was masked.
    std::optional<QString> maskSensitiveURLParameters(const QString &word) const;

    // --- endpoint words ----------------------------------------------------------------------
    static std::variant<ZQEndpointConfig, AgentCLIEndpointParsingError>
    parseEndpointConfig(const std::optional<QStringList> &words);

    // --- steps -------------------------------------------------------------------------------
    void performStep(CLIOperationAction action);
    void performStep(CLIOperationAssert check);
    void performStep(CLIOperationResult result);

    // Command actions.
    void showHelp();
    QString helpText() const;
    void logout();
    void loginStatus();
    QString loginStatusText() const;
    // The text a failed assertion prints, or none when it holds.
    static std::optional<QString> assertionFailure(CLIOperationAssert check);

private:
    void notAvailable(const QString &stepName);
    // Notes each return of the command's connection after a loss under the wait in progress.
    void watchDaemonRestarts();

    std::unique_ptr<CLIOutputManagerProtocol> m_outputManager;
    const QString m_appName = QStringLiteral("Viviredavar");
    QSemaphore m_asyncSemaphore{0};
    std::atomic<double> m_timeConnected{0};
    std::atomic<bool> m_dataLoaded{false};
    std::atomic<bool> m_mayUpdate{false};
    const QSet<QString> m_sensitiveURLParamNames;

    mutable std::mutex m_fieldsMutex;
    std::shared_ptr<QSemaphore> m_downloadSemaphore;
    QStringList m_arguments;
    CLIOperationProtocol m_mainOperation{CLIOperationAction::help};
    CLIOperationProtocol m_currentOperation{CLIOperationAction::start};
    std::optional<QString> m_currentVersion;
    std::optional<QString> m_availableVersion;

    // Recording and evaluating one event at a time, whatever thread delivers it.
    mutable std::recursive_mutex m_eventsMutex;
    QList<CLIXPCResponse> m_xpcResponses;

    std::shared_ptr<CLIDaemonDelegate> m_delegate;
    std::atomic<bool> m_watchingRestarts{false};
    // The wait in progress (0: none), and the last wait the daemon restarted under.
    std::atomic<quint64> m_waitInProgress{0};
    std::atomic<quint64> m_lastWait{0};
    std::atomic<quint64> m_restartedWait{0};
};
