/*
 * Turns daemon callbacks into the events a command-line run waits for. Callbacks that settle a
 * step, such as a login, a logout or a tunnel change, append a CLIXPCResponse to m_agent; many
 * others only leave a log line. The VPN part also shares CLIConnectTracker: two callbacks announce
 * configuration identifiers to it, and onConnectedToVPN later asks it whether the tunnel that came
 * up is the requested one, so the announcement has to come first. The respondsTo overloads name
 * the callbacks of a protocol that are not handled here.
 */
#include "appcli/delegates/CLIDaemonDelegate.h"

#include "appcli/AgentCLI.h"
#include "appcli/commands/CLIConnectTracker.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "platform/vpnapi/SDPStateReasonCodeType.h"

namespace {

using Kind = CLIXPCResponse::Kind;

// The four helpers differ only in level; each adds the CLI tag, so the callbacks pass nothing but
// text.
void logDebug(const QString &message)
{
    logweave::cliLogger().debug(message, {logweave::Tag::CLI});
}

void logInfo(const QString &message)
{
    logweave::cliLogger().info(message, {logweave::Tag::CLI});
}

void warning(const QString &message)
{
    logweave::cliLogger().warning(message, {logweave::Tag::CLI});
}

// The definitions below name their error parameters loginError, authError and so on, because a
// parameter called error would hide this function inside the body.
void error(const QString &message)
{
    logweave::cliLogger().error(message, {logweave::Tag::CLI});
}

} // namespace

// --- settings --------------------------------------------------------------------------------

void CLIDaemonDelegate::onUpdated(const ZQSettings &)
{
    // The settings themselves are not read; the engine learns only that they have arrived.
    m_agent.appendXPCResponse(CLIXPCResponse::plain(Kind::sdpClientConfigLoaded));
    logDebug(QStringLiteral("CLI:settings:onUpdated(...)"));
}

// --- public IP -------------------------------------------------------------------------------

void CLIDaemonDelegate::onPublicIpInfoLoaded(const ZQPublicIPInfo &publicIpInfo)
{
    // Logged only: no response is recorded, so neither this nor the loading error moves a waiting
    // command on.
    logDebug(QStringLiteral("CLI:settings:onPublicIpInfoLoaded: ") + publicIpInfo.ipAddress);
}

void CLIDaemonDelegate::onPublicIpInfoLoadingError(const ZQError &loadingError)
{
    error(QStringLiteral("CLI:settings:onPublicIpInfoLoadingError: ") + loadingError.description());
}

// --- connectivity ----------------------------------------------------------------------------

void CLIDaemonDelegate::onReConnectRequested()
{
    logDebug(QStringLiteral("CLI:connectivity:onReConnectRequested()"));
}

void CLIDaemonDelegate::onConnectionReachable()
{
    logDebug(QStringLiteral("CLI:connectivity:onConnectionReachable()"));
}

void CLIDaemonDelegate::onConnectionUnReachable()
{
    logDebug(QStringLiteral("CLI:connectivity:onConnectionUnReachable()"));
}

void CLIDaemonDelegate::onUnsecuredNetworkConnected(bool)
{
    logDebug(QStringLiteral("CLI:connectivity:onUnsecuredNetworkConnected()"));
}

void CLIDaemonDelegate::onSecuredNetworkConnected()
{
    logDebug(QStringLiteral("CLI:connectivity:onSecuredNetworkConnected()"));
}

void CLIDaemonDelegate::onWiFiSecurityDeactivated()
{
    logDebug(QStringLiteral("CLI:onWiFiSecurityDeactivated())"));
}

void CLIDaemonDelegate::onDefaultGatewayChanged(const RouteRecord &route)
{
    logDebug(QStringLiteral("CLI:onDefaultGatewayChanged: ") + route.description());
}

void CLIDaemonDelegate::onInternalIpChanged(const std::optional<QString> &address)
{
    // An empty optional means there is no internal address and is logged as "N/A".
    logDebug(QStringLiteral("CLI:onInternalIpChanged: ") + address.value_or(QStringLiteral("N/A")));
}

void CLIDaemonDelegate::onVPNLatencyMeasurementResultReceived(const QString &, qint64)
{
    logDebug(QStringLiteral("CLI:connectivity:onVPNLatencyMeasurementResultReceived()"));
}

bool CLIDaemonDelegate::respondsTo(XQConnectivityDelegate::Callback callback) const
{
    using C = XQConnectivityDelegate::Callback;
    // Works by exclusion: onDefaultGatewayAdded gives false, onDefaultGatewayChanged gives true. A
    // callback added to the enum later counts as answered until it is excluded here.
    return callback != C::onDefaultGatewayAdded && callback != C::onDefaultGatewayDeleted;
}

// --- data loading ----------------------------------------------------------------------------

void CLIDaemonDelegate::onApplicationConfigLoaded(const TLVNConfig &)
{
    m_agent.appendXPCResponse(CLIXPCResponse::plain(Kind::sdpGlobalConfigLoaded));
    logDebug(QStringLiteral("CLI:config:onApplicationConfigLoaded:"));
}

void CLIDaemonDelegate::onApplicationDataLoaded(const ZQNetworksModel &)
{
    // The flag lives on the engine, so only the first load is recorded while it stays set. A
    // second load would otherwise append another sdpApplicationDataLoaded and could set off the
    // same step again.
    if (m_agent.dataLoaded()) {
        error(QStringLiteral("CLI:REPATED onApplicationDataLoaded(...) ignored"));
        return;
    }
    logDebug(QStringLiteral("CLI:onApplicationDataLoaded(...)"));
    // Set before the response is appended: the engine evaluates a response at once, and code
    // reacting to it must already see dataLoaded() as true.
    m_agent.setDataLoaded(true);
    m_agent.appendXPCResponse(CLIXPCResponse::plain(Kind::sdpApplicationDataLoaded));
}

void CLIDaemonDelegate::onSessionTimeout(qint64 reason)
{
    // The description lookup takes an int, so the wide reason is narrowed for the log text. No
    // response is recorded for a session time-out.
    logDebug(QStringLiteral("CLI:statusonSessionTimeout:") + sdpStateReasonDescription(int(reason)));
}

void CLIDaemonDelegate::onSessionTimeout(int reason)
{
    // The cast selects the qint64 overload. Without it the call would resolve to this same int
    // overload and recurse without end.
    onSessionTimeout(qint64(reason));
}

void CLIDaemonDelegate::onNetworkPermissionsRevoked(const std::optional<QString> &networkName)
{
    logDebug(QStringLiteral("CLI:onNetworkPermissionsRevoked: ") +
             networkName.value_or(QStringLiteral("no network")));
}

// --- login -----------------------------------------------------------------------------------

void CLIDaemonDelegate::onExtendedAuthSucceed()
{
    logDebug(QStringLiteral("CLI:login:onExtendedAuthSucceed()"));
    // onLoginSuccess records the same kind, so the engine cannot tell the two apart, and a sign-in
    // that triggers both callbacks leaves two webAuthPassed responses.
    m_agent.appendXPCResponse(CLIXPCResponse::plain(Kind::webAuthPassed));
}

void CLIDaemonDelegate::onExtendedAuthFailed(const ZQError &authError)
{
    error(QStringLiteral("CLI:login:onExtendedAuthFailed: ") + authError.description());
    // "login <callback URL>" waits for the daemon's verdict: a refusal ends it.
    m_agent.appendXPCResponse(CLIXPCResponse::webAuthFailed(authError));
}

void CLIDaemonDelegate::onLoginSuccess()
{
    logDebug(QStringLiteral("CLI:login:onLoginSuccess()"));
    m_agent.appendXPCResponse(CLIXPCResponse::plain(Kind::webAuthPassed));
}

void CLIDaemonDelegate::onLoginError(const ZQError &loginError)
{
    error(QStringLiteral("CLI:login:onLoginError()"));
    // Shares its response with onExtendedAuthFailed. The log line above carries no description, so
    // the reason travels only inside the response.
    m_agent.appendXPCResponse(CLIXPCResponse::webAuthFailed(loginError));
}

void CLIDaemonDelegate::onDeviceRegisterStart()
{
    logDebug(QStringLiteral("CLI:login:onDeviceRegisterStart()"));
}

void CLIDaemonDelegate::onAccountExpired()
{
    logDebug(QStringLiteral("CLI:login:onAccountExpired()"));
}

void CLIDaemonDelegate::onSDPLoginStarted()
{
    logDebug(QStringLiteral("CLI:login:onSDPLoginStarted()"));
}

void CLIDaemonDelegate::onSDPLoginSuccess()
{
    logDebug(QStringLiteral("CLI:login:onSDPLoginSuccess()"));
    // Kept apart from webAuthPassed: the web sign-in and the SDP login are two steps, each with
    // its own success and error response.
    m_agent.appendXPCResponse(CLIXPCResponse::plain(Kind::sdpLoginSuccess));
}

void CLIDaemonDelegate::onSDPLoginError(const ZQError &loginError)
{
    error(QStringLiteral("onSDPLoginError..."));
    error(QStringLiteral("CLI:login:onSDPLoginError()"));
    // The error goes to the engine whole; neither log line above contains its description.
    m_agent.appendXPCResponse(CLIXPCResponse::sdpLoginError(loginError));
}

void CLIDaemonDelegate::onSDPDropped()
{
    // A dropped SDP session leaves log lines only, at info and at debug level. Nothing is
    // appended, so a waiting command is not told of it here.
    logInfo(QStringLiteral("onSDPDropped..."));
    logDebug(QStringLiteral("CLI:login:onSDPDropped()"));
}

void CLIDaemonDelegate::onLogoutFinished()
{
    logDebug(QStringLiteral("CLI:login:onLogoutFinished()"));
    m_agent.appendXPCResponse(CLIXPCResponse::plain(Kind::loggedOut));
}

void CLIDaemonDelegate::onDPCResultChanged(const DPCResult &result)
{
    logDebug(QStringLiteral("CLI:login:onDPCResultChanged(") + result.description() + QLatin1Char(')'));
    // Maps the compliance status to one or two responses. For example, disabled gives a single
    // status change carrying disabled, nonCompliant gives two responses, and a status without a
    // case of its own gives dpcPending.
    switch (result.complianceStatus) {
    case DPCComplianceStatus::compliant:
    case DPCComplianceStatus::disabled:
        m_agent.appendXPCResponse(CLIXPCResponse::sdpDPCComplianceStatusChanged(result.complianceStatus));
        return;
    case DPCComplianceStatus::nonCompliant:
        // The full result goes first. Each response is evaluated as it is appended, so the details
        // are known to the engine by the time the status change arrives.
        m_agent.appendXPCResponse(CLIXPCResponse::dpcNonCompliant(result));
        m_agent.appendXPCResponse(
            CLIXPCResponse::sdpDPCComplianceStatusChanged(DPCComplianceStatus::nonCompliant));
        return;
    default:
        // The pending response carries no data, so the actual status can be found only in the
        // debug line above.
        m_agent.appendXPCResponse(CLIXPCResponse::plain(Kind::dpcPending));
        return;
    }
}

void CLIDaemonDelegate::onSWGConfigValidationStarted()
{
    logDebug(QStringLiteral("CLI:login:onSWGConfigValidationStarted()"));
    m_agent.appendXPCResponse(CLIXPCResponse::plain(Kind::sdpSWGValidationStarted));
}

void CLIDaemonDelegate::onSwgConfigVerificationFailed()
{
    logDebug(QStringLiteral("CLI:login:onSwgConfigVerificationFailed()"));
    m_agent.appendXPCResponse(CLIXPCResponse::plain(Kind::sdpSWGConfigVerificationFailed));
}

void CLIDaemonDelegate::onSWGStatusChanged()
{
    logDebug(QStringLiteral("CLI:login:onSWGStatusChanged()"));
    // The callback brings no value, so the flag is read from the shared feature data at this
    // moment. The response therefore reports the state at the time of the call.
    m_agent.appendXPCResponse(CLIXPCResponse::sdpSWGStateChanged(KestrovaXPC::siaFeatureData().isSWGEnabled));
}

void CLIDaemonDelegate::onDaemonStateChanged()
{
    logDebug(QStringLiteral("CLI:login:onDaemonStateChanged()"));
}

void CLIDaemonDelegate::onSSOReLoginRequired()
{
    // A command-line client has no window to sign in again.
    warning(QStringLiteral("CLI:login:onSSOReLoginRequired() — headless client, falling back to logout"));
    // Only the request is made here; the loggedOut response is recorded by onLogoutFinished.
    KestrovaXPC::logout();
}

bool CLIDaemonDelegate::respondsTo(ZQLoginDelegate::Callback callback) const
{
    using C = ZQLoginDelegate::Callback;
    // The five callbacks listed have no handler in this class. The default answers true, so a new
    // enumerator needs a case here unless a handler is added for it.
    switch (callback) {
    case C::onSDPClosed:
    case C::onRefreshTokenExpirationReceived:
    case C::onSessionExpiryNotice:
    case C::onSessionRenewed:
    case C::onSessionRenewalFailed:
        return false;
    default:
        return true;
    }
}

// --- VPN status ------------------------------------------------------------------------------

void CLIDaemonDelegate::onVPNModuleLoaded()
{
    logDebug(QStringLiteral("CLI:vpn:onVPNModuleLoaded()"));
}

void CLIDaemonDelegate::onConnectingToVPN(bool)
{
    logDebug(QStringLiteral("CLI:vpn:onConnectingToVPN()"));
    // Starts the count afresh, so the time of an earlier connection is not shown for the new one.
    // Reconnecting and disconnecting reset it in the same way.
    m_agent.setTimeConnected(0);
}

void CLIDaemonDelegate::onConnectedToVPN()
{
    logDebug(QStringLiteral("CLI:vpn:onConnectedToVPN()"));
    // Runs with another main operation take any tunnel that comes up as connected and never
    // consult the tracker.
    if (m_agent.mainOperation().action() != CLIOperationAction::vpnConnect) {
        m_agent.appendXPCResponse(CLIXPCResponse::plain(Kind::vpnConnected));
        return;
    }
    // A connect run counts only the connection it asked for.
    CLIConnectTracker &tracker = CLIConnectTracker::shared();
    // Judges the network that is current now against what was announced earlier. Every verdict
    // returns, and there is no default, so a compiler that checks switches over enums can point
    // out a verdict added later.
    switch (tracker.connected(KestrovaXPC::currentNetwork())) {
    case CLIConnectTracker::Verdict::notOurs:
        logDebug(QStringLiteral("CLI:vpn:onConnectedToVPN: not the requested connection"));
        // Nothing is recorded, so the run goes on waiting for its own connection or for the
        // watchdog's limit.
        return;
    case CLIConnectTracker::Verdict::ours:
        m_agent.appendXPCResponse(CLIXPCResponse::plain(Kind::vpnConnected));
        return;
    case CLIConnectTracker::Verdict::overtaken:
        // Ends the connect run as an error, although a tunnel is up, because it is not the one
        // asked for. The tracker supplies the text; there is no status code to pass on.
        m_agent.appendXPCResponse(CLIXPCResponse::vpnConnectError(
            ZQError::fromStatus(std::nullopt, tracker.overtakenReason(), std::nullopt)));
        return;
    }
}

void CLIDaemonDelegate::willConnectToVPN(const XQVPNConfig &config)
{
    logDebug(QStringLiteral("CLI:vpn:willConnectToVPN: ") + config.description());
    // Must reach the tracker before onConnectedToVPN, which relies on it for its verdict. It is
    // announced whatever the main operation is.
    CLIConnectTracker::shared().announced(config.identifier);
}

void CLIDaemonDelegate::onReConnectingToVPN()
{
    logDebug(QStringLiteral("CLI:vpn:onReConnectingToVPN()"));
    m_agent.setTimeConnected(0);
}

void CLIDaemonDelegate::onDisconnectedFromVPN(bool, bool)
{
    logDebug(QStringLiteral("CLI:vpn:onDisconnectedFromVPN()"));
    m_agent.setTimeConnected(0);
    // Both flags are ignored: a disconnect gives the same response whether or not it was intended
    // or triggered by the user.
    m_agent.appendXPCResponse(CLIXPCResponse::plain(Kind::vpnDisconnected));
}

void CLIDaemonDelegate::onReEstablishRequested()
{
    logDebug(QStringLiteral("CLI:vpn:onReEstablishRequested()"));
}

void CLIDaemonDelegate::onConnectToAnotherLocationPrepared(const XQVPNConfig &config)
{
    logDebug(QStringLiteral("CLI:vpn:onConnectToAnotherLocationPrepared: ") + config.description());
    // A change of location brings another configuration, so its identifier is announced just as in
    // willConnectToVPN.
    CLIConnectTracker::shared().announced(config.identifier);
}

void CLIDaemonDelegate::onVPNAutoStartRequested()
{
    logDebug(QStringLiteral("CLI:vpn:onVPNAutoStartRequested()"));
}

void CLIDaemonDelegate::onErrorConnectingToVPN(const XQVPNConnectionError &connectionError)
{
    error(QStringLiteral("CLI:vpn:onErrorConnectingToVPN: ") + connectionError.description());
    // Ends a waiting connect with the daemon's reason instead of the watchdog's time-out.
    m_agent.appendXPCResponse(CLIXPCResponse::vpnConnectError(
        ZQError::fromStatus(connectionError.code, connectionError.message, std::nullopt)));
}

void CLIDaemonDelegate::onConnectionTimeUpdated(double time)
{
    // Overwrites the zero set when connecting began. Unlike the other callbacks of this section,
    // it writes no log line.
    m_agent.setTimeConnected(time);
}

void CLIDaemonDelegate::onRegionNameAvailable(const QString &regionName)
{
    logDebug(QStringLiteral("CLI:vpn:onRegionNameAvailable:") + regionName);
}

void CLIDaemonDelegate::connectionToVPNInterrupted(const std::optional<ZQError> &interruption)
{
    // The error is optional and only logged. The vpnDisconnected response comes from
    // onDisconnectedFromVPN, not from an interruption.
    error(QStringLiteral("CLI:vpn:connectionToVPNInterrupted: ") +
          (interruption ? interruption->localizedDescription() : QStringLiteral("no error")));
}

void CLIDaemonDelegate::onTrustedWiredNetworkStatusUpdated()
{
    logDebug(QStringLiteral("CLI:vpn:onTrustedWiredNetworkStatusUpdated()"));
}

void CLIDaemonDelegate::onConnectedToVPNFlagChanged()
{
    logDebug(QStringLiteral("CLI:vpn:onConnectedToVPNFlagChanged()"));
}

void CLIDaemonDelegate::onAlwaysOnStatusChanged(bool status)
{
    logDebug(status ? QStringLiteral("CLI:vpn:onAlwaysOnEnabled")
                    : QStringLiteral("CLI:vpn:onAlwaysOnDisabled"));
}

bool CLIDaemonDelegate::respondsTo(ZQVPNConnectionStatusUpdatesDelegate::Callback callback) const
{
    using C = ZQVPNConnectionStatusUpdatesDelegate::Callback;
    // These three requests have no handler here, so the answer is false; every other callback of
    // the protocol is reported as handled.
    switch (callback) {
    case C::onSDPReconnectRequested:
    case C::onExtendedConnectParametersRequested:
    case C::requestFlushRoutingTable:
        return false;
    default:
        return true;
    }
}
