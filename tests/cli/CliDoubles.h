#pragma once

#include "appcli/AgentCLIProtocol.h"
#include "appcli/manager/CLILaunchEnvironmentProtocol.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "services/launchoptions/CLIAuthServiceProtocol.h"
#include "services/launchoptions/CLIExternalPerformerProtocol.h"

#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

// Thrown by the recording output manager where the real one ends the process.
struct ExitRequested
{
    int status;
};

// Records console lines and exits; an exit unwinds the caller like the end of the process.
class RecordingOutput : public CLIOutputManagerProtocol
{
public:
    void suppressConsoleLogging() override { ++suppressCalls; }
    void doPrint(const QString &text) override
    {
        std::lock_guard lock(mutex);
        printed.append(text);
    }
    void doExit(int status) override
    {
        {
            std::lock_guard lock(mutex);
            exits.append(status);
        }
        throw ExitRequested{status};
    }
    void doExit(const QString &message) override
    {
        doPrint(message);
        doExit(1);
    }

    std::mutex mutex;
    QStringList printed;
    QList<int> exits;
    int suppressCalls = 0;
};

// An engine whose connection stands at once and whose run is counted.
class FakeAgent : public AgentCLIProtocol
{
public:
    std::shared_ptr<QSemaphore> downloadSemaphore() const override { return download; }
    CLIOutputManagerProtocol &outputManager() override { return output; }
    CLIOperationAction defineOperation(const QStringList &) override { return CLIOperationAction::help; }
    void run() override { ++runs; }
    void establishConnectionToDaemon(std::function<void()> completion) override
    {
        ++connections;
        if (connects)
            completion();
    }

    RecordingOutput output;
    std::shared_ptr<QSemaphore> download;
    int runs = 0;
    int connections = 0;
    bool connects = true; // false: the command's connection never stands
};

class FakeLaunchEnvironment : public CLILaunchEnvironmentProtocol
{
public:
    bool isCLI() override { return action && *action != CLIOperationAction::placeholderHelp; }
    std::optional<CLIOperationAction> cliOperationAction() override { return action; }
    QList<CLILaunchOption> options() override { return launchOptions; }
    QStringList processArguments() const override { return arguments; }

    std::optional<CLIOperationAction> action;
    QList<CLILaunchOption> launchOptions;
    QStringList arguments;
};

// Records the calls of the sign-in service and the daemon requests in one list, in order.
class CallRecorder : public CLIAuthServiceProtocol, public CLIExternalPerformerProtocol
{
public:
    void performUserInitiatedLogout() override { calls.append(QStringLiteral("logout:user")); }
    void stopTenantAwareness() override { calls.append(QStringLiteral("stopTenantAwareness")); }
    std::optional<XQEnvironment> recentEnvironment() const override { return recent; }
    void setCustomMTU(const QString &mtu) override { calls.append(QStringLiteral("mtu:") + mtu); }
    void setup(const ZQEndpointConfig &config) override
    {
        calls.append(QStringLiteral("setup:") + config.environment.serverName);
    }

    QStringList calls;
    std::optional<XQEnvironment> recent;
};

// Forwards to a recorder the manager does not own.
class PerformerProxy : public CLIExternalPerformerProtocol
{
public:
    explicit PerformerProxy(CallRecorder &target) : m_target(target) {}
    std::optional<XQEnvironment> recentEnvironment() const override { return m_target.recentEnvironment(); }
    void setCustomMTU(const QString &mtu) override { m_target.setCustomMTU(mtu); }
    void setup(const ZQEndpointConfig &config) override { m_target.setup(config); }

private:
    CallRecorder &m_target;
};
