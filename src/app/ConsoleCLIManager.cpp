#include "app/ConsoleCLIManager.h"

#include "app/LaunchEnvironment.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"

#include <cstdio>

namespace {

// Signs out and stops tenant awareness before the daemon moves to another environment.
void switchEnvironment(const ZQEndpointConfig &config)
{
    const std::optional<ZQEndpointConfig> current = KestrovaXPC::config();
    if (!current || !(*current == config)) {
        logweave::uiLogger().info(QStringLiteral("Preforming logout on endpoint change"));
        KestrovaXPC::logout();
        KestrovaXPC::stopTenantAwareness();
    }
    KestrovaXPC::setupWithConfig(config, true);
}

} // namespace

ConsoleCLIManager::ConsoleCLIManager(std::shared_ptr<LaunchEnvironment> environment)
    : m_environment(std::move(environment))
{
}

void ConsoleCLIManager::writeToCLILog(const QString &text)
{
    if (m_environment->isCLI())
        printToConsole(text);
    else
        logweave::uiLogger().info(text);
}

void ConsoleCLIManager::printToConsole(const QString &text)
{
    std::fprintf(stdout, "%s\n", qUtf8Printable(text));
    std::fflush(stdout);
}

void ConsoleCLIManager::applyLaunchOptions()
{
    auto &log = logweave::uiLogger();
    if (m_environment->isCLI()) {
        log.info(QStringLiteral("CLI: command detected, skipping launch options applying"));
        return;
    }
    log.info(QStringLiteral("CLI: no commands detected, applying launch options"));
    if (m_environment->processArguments().contains(QStringLiteral("-china"))) {
        log.info(QStringLiteral("Launch arg -china detected — forwarding to daemon via XPC"));
        KestrovaXPC::applyChinaLaunchMode();
    }
    using Kind = CLILaunchOption::Kind;
    for (const CLILaunchOption &option : m_environment->options()) {
        switch (option.kind) {
        case Kind::runAsAgent: break;
        case Kind::useCustomMtu: KestrovaXPC::setCustomMTU(option.mtu); break;
        case Kind::useStagingEnv: switchEnvironment(ZQEndpointConfig::stagingConfig()); break;
        case Kind::useIntegrationEnv: switchEnvironment(ZQEndpointConfig::integrationConfig()); break;
        case Kind::useCustomEnv:
            if (option.endpointConfig)
                switchEnvironment(*option.endpointConfig);
            break;
        case Kind::resetEnv:
            KestrovaXPC::logout();
            KestrovaXPC::stopTenantAwareness();
            KestrovaXPC::setupWithConfig(ZQEndpointConfig::prodConfig(), true);
            return;
        case Kind::other: log.info(QStringLiteral("Unhandled option: ") + option.description()); break;
        }
    }
}

void ConsoleCLIManager::startCLIIfNeeded()
{
    if (!m_environment->isCLI())
        return;
    writeToCLILog(QStringLiteral("Not CLI operation or it's not avaiable"));
}
