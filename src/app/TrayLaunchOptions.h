#pragma once

#include "app/interfaces/AppLaunchOptions.h"
#include "services/launchoptions/CLIAuthServiceProtocol.h"
#include "services/launchoptions/CLIExternalPerformerProtocol.h"

#include <functional>
#include <memory>

class AuthServiceUIProtocol;
class LaunchEnvironment;
class LaunchOptionsApplier;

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

// The tray's launch options: read from its launch words, applied through the core's applier.
class TrayLaunchOptions : public AppLaunchOptions
{
public:
    // performer none: the daemon link's.
    TrayLaunchOptions(std::shared_ptr<LaunchEnvironment> environment,
                      std::shared_ptr<CLIAuthServiceProtocol> authService,
                      std::unique_ptr<CLIExternalPerformerProtocol> performer = {});
    ~TrayLaunchOptions() override;

    void writeToCLILog(const QString &text) override;
    void printToConsole(const QString &text) override;
    void applyLaunchOptions() override;

private:
    std::shared_ptr<LaunchEnvironment> m_environment;
    std::shared_ptr<CLIAuthServiceProtocol> m_authService;
    std::unique_ptr<CLIExternalPerformerProtocol> m_performer;
    std::unique_ptr<LaunchOptionsApplier> m_applier;
};
