/*
 * Joins six daemon callback interfaces in one object, so that a command-line run receives its
 * daemon events in one place. The object keeps no state of its own: each override works on the
 * engine behind m_agent or on shared services. Three of the interfaces keep their inherited
 * respondsTo, while the other three get an override because some of their callbacks have no
 * handler here.
 */
#pragma once

#include "platform/daemonlink/delegates/XQConnectivityDelegate.h"
#include "platform/daemonlink/delegates/ZQDataLoadingDelegate.h"
#include "platform/daemonlink/delegates/ZQLoginDelegate.h"
#include "platform/daemonlink/delegates/ZQPublicIpInfoServiceDelegate.h"
#include "platform/daemonlink/delegates/ZQSettingsDelegate.h"
#include "platform/daemonlink/delegates/ZQVPNConnectionStatusUpdatesDelegate.h"

// A forward declaration is enough, since only a reference is held here; the source file includes
// the full type.
class AgentCLI;

// The daemon's callbacks during a command-line run: each is logged on the "cli" logger, some are
// recorded as CLIXPCResponse values on the engine (which evaluates them at once), some keep the
// engine's connected time and data-loaded flag.
class CLIDaemonDelegate : public ZQSettingsDelegate,
                          public ZQPublicIpInfoServiceDelegate,
                          public XQConnectivityDelegate,
                          public ZQDataLoadingDelegate,
                          public ZQLoginDelegate,
                          public ZQVPNConnectionStatusUpdatesDelegate
{
public:
    // The engine is borrowed, not owned, and has to outlive this object.
    explicit CLIDaemonDelegate(AgentCLI &agent) : m_agent(agent) {}

    using ZQDataLoadingDelegate::respondsTo;
    using ZQPublicIpInfoServiceDelegate::respondsTo;
    using ZQSettingsDelegate::respondsTo;

    // Settings.
    void onUpdated(const ZQSettings &settings) override;

    // Public IP.
    void onPublicIpInfoLoaded(const ZQPublicIPInfo &publicIpInfo) override;
    void onPublicIpInfoLoadingError(const ZQError &error) override;

    // Connectivity.
    void onReConnectRequested() override;
    void onConnectionReachable() override;
    void onConnectionUnReachable() override;
    // The flag is ignored; the call is only logged.
    void onUnsecuredNetworkConnected(bool skipNotification) override;
    void onSecuredNetworkConnected() override;
    void onWiFiSecurityDeactivated() override;
    void onDefaultGatewayChanged(const RouteRecord &route) override;
    void onInternalIpChanged(const std::optional<QString> &address) override;
    void onVPNLatencyMeasurementResultReceived(const QString &result, qint64 vpnProtocol) override;
    // Declaring any respondsTo in this class hides the inherited ones by name, which is why the
    // three unchanged overloads are brought back with using declarations above.
    bool respondsTo(XQConnectivityDelegate::Callback callback) const override;

    // Data loading (onSessionTimeout answers the login protocol as well).
    void onApplicationConfigLoaded(const TLVNConfig &config) override;
    void onApplicationDataLoaded(const ZQNetworksModel &networks) override;
    // Answers the data-loading protocol and does the work for both overloads.
    void onSessionTimeout(qint64 reason) override;
    void onNetworkPermissionsRevoked(const std::optional<QString> &networkName) override;

    // Login.
    void onExtendedAuthSucceed() override;
    void onExtendedAuthFailed(const ZQError &error) override;
    void onLoginSuccess() override;
    void onLoginError(const ZQError &error) override;
    void onDeviceRegisterStart() override;
    void onAccountExpired() override;
    void onSDPLoginStarted() override;
    void onSDPLoginSuccess() override;
    void onSDPLoginError(const ZQError &error) override;
    void onSDPDropped() override;
    void onLogoutFinished() override;
    // One result can put two responses on the engine, so a single call does not mean a single
    // event.
    void onDPCResultChanged(const DPCResult &result) override;
    void onSWGConfigValidationStarted() override;
    void onSwgConfigVerificationFailed() override;
    void onSWGStatusChanged() override;
    void onDaemonStateChanged() override;
    // Asks the daemon to log out instead of starting a new sign-in.
    void onSSOReLoginRequired() override;
    // Differs from the overload above only in the integer type. It forwards with an explicit cast,
    // which has to stay, or it would call itself.
    void onSessionTimeout(int reason) override;
    bool respondsTo(ZQLoginDelegate::Callback callback) const override;

    // VPN status.
    void onVPNModuleLoaded() override;
    void onConnectingToVPN(bool intentional) override;
    // During a connect run the outcome depends on the configuration announced earlier through
    // willConnectToVPN or onConnectToAnotherLocationPrepared.
    void onConnectedToVPN() override;
    void onReConnectingToVPN() override;
    void onDisconnectedFromVPN(bool intentional, bool triggeredByUser) override;
    void onReEstablishRequested() override;
    void willConnectToVPN(const XQVPNConfig &config) override;
    void onConnectToAnotherLocationPrepared(const XQVPNConfig &config) override;
    void onVPNAutoStartRequested() override;
    void onErrorConnectingToVPN(const XQVPNConnectionError &error) override;
    // The value replaces the engine's connected time; it is not added to it.
    void onConnectionTimeUpdated(double time) override;
    void onRegionNameAvailable(const QString &regionName) override;
    void connectionToVPNInterrupted(const std::optional<ZQError> &error) override;
    void onTrustedWiredNetworkStatusUpdated() override;
    void onConnectedToVPNFlagChanged() override;
    void onAlwaysOnStatusChanged(bool status) override;
    bool respondsTo(ZQVPNConnectionStatusUpdatesDelegate::Callback callback) const override;

private:
    // Bound once in the constructor and never null; being a reference, it also rules out assigning
    // one delegate to another.
    AgentCLI &m_agent;
};
