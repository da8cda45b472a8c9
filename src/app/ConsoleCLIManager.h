#pragma once

#include "app/interfaces/AppCLIManaging.h"
#include "appcli/manager/CLIAuthServiceProtocol.h"
#include "appcli/manager/CLIExternalPerformerProtocol.h"

#include <functional>
#include <memory>

class AgentCLIManager;
class AuthServiceUIProtocol;
class LaunchEnvironment;

// Signs out for a launch option through the authentication UI service, so windows and
// notifications are reset as for any user sign-out; through the link while the service is absent.
class AuthServiceUISignOut : public CLIAuthServiceProtocol
{
public:
    explicit AuthServiceUISignOut(std::function<AuthServiceUIProtocol *()> authService);

    void performUserInitiatedLogout() override;
    void stopTenantAwareness() override;

private:
    std::function<AuthServiceUIProtocol *()> m_authService;
};

// The command-line manager's start-up duties for the tray process, through the one manager of
// the command line: log lines, and the launch options applied in their sorted order once the
// link stands.
class ConsoleCLIManager : public AppCLIManaging
{
public:
    // performer none: the daemon link's.
    ConsoleCLIManager(std::shared_ptr<LaunchEnvironment> environment,
                      std::shared_ptr<CLIAuthServiceProtocol> authService,
                      std::unique_ptr<CLIExternalPerformerProtocol> performer = {});
    ~ConsoleCLIManager() override;

    void writeToCLILog(const QString &text) override;
    void printToConsole(const QString &text) override;
    void suppressConsoleLogging() override {}
    void applyLaunchOptions() override;
    void startCLIIfNeeded() override;

private:
    std::shared_ptr<LaunchEnvironment> m_environment;
    std::shared_ptr<CLIAuthServiceProtocol> m_authService;
    std::unique_ptr<AgentCLIManager> m_manager;
};
