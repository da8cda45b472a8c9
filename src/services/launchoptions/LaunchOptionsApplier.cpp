/*
 * Carries out launch options against the daemon and the authentication service, holding references
 * to both and a log sink. apply walks the options in the order given and sends each to the
 * performer, with environment switches going through changeEndpointConfig. That method compares
 * environments and, when they differ, logs out and stops tenant awareness before setup is called.
 * A reset takes the same three steps without comparing and ends the run.
 */
#include "services/launchoptions/LaunchOptionsApplier.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"

LaunchOptionsApplier::LaunchOptionsApplier(CLIAuthServiceProtocol &authService,
                                           CLIExternalPerformerProtocol &performer, Log log)
    : m_authService(authService), m_performer(performer), m_log(std::move(log))
{
    // Later code calls m_log without testing it, and calling an empty std::function throws, so a
    // default is put in here. The member is tested, not the parameter, which has already been
    // moved from.
    if (!m_log)
        m_log = [](const QString &text) {
            logweave::uiLogger().info(QStringLiteral("CLI: ") + text, {logweave::Tag::CLI});
        };
}

void LaunchOptionsApplier::apply(const QStringList &processArguments, const QList<CLILaunchOption> &options)
{
    auto &ui = logweave::uiLogger();
    ui.info(QStringLiteral("CLI: no commands detected, applying launch options"), {logweave::Tag::CLI});
    // Matches one whole word and is case-sensitive, so "-China" or "-china=1" does not count. The
    // options are still applied afterwards.
    if (processArguments.contains(QStringLiteral("-china"))) {
        ui.info(QStringLiteral("Launch arg -china detected — forwarding to daemon via XPC"),
                {logweave::Tag::China});
        KestrovaXPC::applyChinaLaunchMode();
    }
    for (const CLILaunchOption &option : options) {
        switch (option.kind) {
        // Accepted with nothing to do at this point; having its own case keeps it from being
        // warned about as unhandled.
        case CLILaunchOption::Kind::runAsAgent:
            break;
        case CLILaunchOption::Kind::useCustomMtu:
            m_performer.setCustomMTU(option.mtu);
            break;
        case CLILaunchOption::Kind::resetEnv:
            // Unlike a switch, a reset logs out even if the production environment is already in
            // use. With useCustomMtu, resetEnv and useStagingEnv in that order, the MTU is set,
            // the user is logged out, production is set up and staging is never reached.
            m_authService.performUserInitiatedLogout();
            stopTenantAwareness();
            m_performer.setup(ZQEndpointConfig::prodConfig());
            // The environment options after a reset are not applied.
            return;
        case CLILaunchOption::Kind::useStagingEnv:
            changeEndpointConfig(ZQEndpointConfig::stagingConfig());
            break;
        case CLILaunchOption::Kind::useIntegrationEnv:
            changeEndpointConfig(ZQEndpointConfig::integrationConfig());
            break;
        case CLILaunchOption::Kind::useCustomEnv:
            // A custom environment without a configuration only leaves a warning, and the loop
            // goes on with the next option.
            if (option.endpointConfig)
                changeEndpointConfig(*option.endpointConfig);
            else
                ui.warning(QStringLiteral("Unhandled option: ") + option.description(), {logweave::Tag::CLI});
            break;
        case CLILaunchOption::Kind::other:
            ui.warning(QStringLiteral("Unhandled option: ") + option.description(), {logweave::Tag::CLI});
            break;
        }
    }
}

void LaunchOptionsApplier::changeEndpointConfig(const ZQEndpointConfig &config)
{
    const std::optional<XQEnvironment> recent = m_performer.recentEnvironment();
    m_log(QStringLiteral("recent enpoint config: ") +
          (recent ? recent->description() : QStringLiteral("None")));
    m_log(QStringLiteral("new enpoint config: ") + config.environment.description());
    // No recent environment counts as a change, and testing for it first keeps the empty optional
    // from being dereferenced.
    if (!recent || *recent != config.environment) {
        m_log(QStringLiteral("Preforming logout on endpoint change"));
        m_authService.performUserInitiatedLogout();
        stopTenantAwareness();
    }
    // Runs whether or not the user was logged out. Only environments are compared above, so a
    // configuration with other differences but the same environment is still handed to the daemon,
    // and the session is kept.
    m_performer.setup(config);
}

void LaunchOptionsApplier::stopTenantAwareness()
{
    logweave::uiLogger().info(QStringLiteral("SDPV2Manager: stop Tenant Awareness SDPv2 on env change"),
                              {logweave::Tag::SDPv2});
    m_authService.stopTenantAwareness();
}
