#pragma once

#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/daemonlink/delegates/RemoteUIProtocol.h"
#include "platform/daemonlink/delegates/XQConnectivityDelegate.h"
#include "platform/daemonlink/delegates/ZQDataLoadingDelegate.h"
#include "platform/daemonlink/delegates/ZQLoginDelegate.h"
#include "platform/daemonlink/delegates/ZQPublicIpInfoServiceDelegate.h"
#include "platform/daemonlink/delegates/ZQSettingsDelegate.h"
#include "platform/daemonlink/delegates/ZQVPNConnectionStatusUpdatesDelegate.h"
#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/DPCResult.h"
#include "platform/daemonlink/types/FeatureData.h"
#include "platform/daemonlink/types/Outcomes.h"
#include "platform/daemonlink/types/ServiceTermination.h"
#include "platform/daemonlink/types/Statistics.h"
#include "platform/daemonlink/types/ZQAppConfig.h"
#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/daemonlink/types/ZQExtendedAuthResult.h"
#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "platform/daemonlink/types/ZQWiFiNetwork.h"
#include "platform/vpnapi/XQVPNConfig.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "platform/vpnapi/XQVPNProtocol.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace logweave {
class Logger;
}

// The kinds of client that connect to the daemon.
enum class KestrovaAgentType : int {
    gui = 0,
    cli = 1,
};

// The only road to the daemon: static properties mirrored from the daemon's state (read
// synchronously, from any thread, also inside callbacks) and requests. Requests never block;
// answers come through completions (on the link's thread, exactly once: answer, lost
// connection or time-limit) or through the delegates installed in the slots below (one at a
// time, on the link's thread). Delegates are held weakly: the installer keeps them alive.
// docs/daemon-protocol.md maps every member to its message.
class KestrovaXPC
{
public:
    KestrovaXPC() = delete;

    // --- link --------------------------------------------------------------------------------
    // The completion runs on the link's thread once the daemon's state is mirrored. Launching a
    // second agent type (the command line) opens a second connection that becomes current.
    static void launchClientXPCConnection(KestrovaAgentType agentType, bool isReconnect,
                                          std::function<void()> completion);
    static bool isDaemonWorking();
    // completion(true) when the daemon answered; false on no answer within 5 s or no link.
    static void pingDaemon(std::function<void(bool answered)> completion);
    static void requestDaemonToTerminate(std::function<void(bool accepted)> completion);
    static logweave::Logger &guiLogger();

    static void setupAppPath(const QString &appPath);
    // Socket path of this process's GUI-services listener, through which the daemon opens URLs.
    static void setupGuiServicesProviderEndpoint(const QString &endpoint);
    // Language code of the chosen locale (en, fr, es, de, it).
    static void setupLocale(const QString &locale);
    static void setupWithConfig(const ZQEndpointConfig &config, bool saveConfig);
    static void applyChinaLaunchMode();
    static void setCustomMTU(const QString &mtu);

    // --- delegate slots ----------------------------------------------------------------------
    static std::shared_ptr<ZQLoginDelegate> loginDelegate();
    static void setLoginDelegate(const std::shared_ptr<ZQLoginDelegate> &delegate);
    static std::shared_ptr<XQConnectivityDelegate> connectivityDelegate();
    static void setConnectivityDelegate(const std::shared_ptr<XQConnectivityDelegate> &delegate);
    static std::shared_ptr<ZQVPNConnectionStatusUpdatesDelegate> vpnStatusUpdatesDelegate();
    static void
    setVpnStatusUpdatesDelegate(const std::shared_ptr<ZQVPNConnectionStatusUpdatesDelegate> &delegate);
    static std::shared_ptr<ZQDataLoadingDelegate> dataLoadingDelegate();
    static void setDataLoadingDelegate(const std::shared_ptr<ZQDataLoadingDelegate> &delegate);
    static std::shared_ptr<ZQSettingsDelegate> settingsDelegate();
    static void setSettingsDelegate(const std::shared_ptr<ZQSettingsDelegate> &delegate);
    static std::shared_ptr<ZQPublicIpInfoServiceDelegate> publicIpInfoDelegate();
    static void setPublicIpInfoDelegate(const std::shared_ptr<ZQPublicIpInfoServiceDelegate> &delegate);
    static std::shared_ptr<RemoteUIProtocol> remoteUI();
    static void setRemoteUI(const std::shared_ptr<RemoteUIProtocol> &delegate);

    // --- mirrored state ----------------------------------------------------------------------
    static bool isLoggedIn();
    static XQVPNConnectionState connectionState();
    static bool isConnectedToVPN();
    static std::optional<QDateTime> vpnConnectedDateTime();
    static bool wasVPNStartedOnLaunch();
    static DPCComplianceStatus dpcComplianceStatus();
    // Shared objects: every read returns the same object until the daemon reports new settings;
    // local changes to it are not sent anywhere.
    static std::shared_ptr<ZQSettings> settings();
    static std::shared_ptr<ZQSettings> unappliedSettings();
    // Shared like settings (its search and collapse state lives with it); null when absent.
    static std::shared_ptr<ZQNetworksModel> networks();
    static std::optional<ZQNetworkItem> currentNetwork();
    // Takes effect in the mirror at once and tells the daemon.
    static void setCurrentNetwork(const std::optional<ZQNetworkItem> &network);
    static ZQAppConfig appConfig();
    static ZQSSOFeatureData ssoFeatureData();
    static SIAFeatureData siaFeatureData();
    static bool isFeatureFlagEnabled(FeatureFlag type);
    static bool isForcedUpdateAvailable();
    static bool isSilentUpdateAvailable();
    static bool isUpdateAvailable();
    static bool enableAlwaysON();
    static bool enableKillSwitch();
    static bool enableWiFiSecurity();
    static bool wifiSecurityActivated();
    static bool isStandaloneTrustedNetworkConnected();
    static bool isStandaloneTnSwgPaused();
    static bool hasStandaloneTrustedNetworkPolicy();
    static bool isTrustedWiredNetwork();
    static std::optional<bool> isLimitedNetwork();
    static bool shouldLaunchFastLogin();
    static bool doesFastLoginAvailable();
    static bool shouldStartTenantAwarenessOnLaunch();
    static bool softLogoutPerformed();
    static std::optional<ZQEndpointConfig> recentEndpointConfig();
    static std::optional<ZQEndpointConfig> config();
    static std::optional<QString> recentUserEmail();
    static std::optional<QString> recentWorkspace();
    static std::optional<QString> recentUserName();
    static bool isEnterpriseAccount();
    static std::optional<QString> publicIPAddress();
    static std::optional<QString> internalIPAddress();
    static std::optional<QString> latestRegionName();
    static XQVPNProtocol currentVPNProtocol();
    static std::optional<bool> isStatisticsPageEnabled();
    static ExtensiveLogsCollectionStatus extensiveLogsCollectionStatus();
    // Asks the daemon; none when it does not know or does not answer.
    static void currentWiFiSSID(std::function<void(std::optional<QString>)> completion);

    // --- sign-in and session -----------------------------------------------------------------
    static void login();
    // The daemon's sign-in page carries `state` back in the callback URL.
    static void login(const QString &state);
    static void externalAuthSuccess(const ZQExtendedAuthResult &authData);
    // completion(may proceed); false when the daemon refuses or cannot be reached.
    static void loginUsingImplicitToken(const QString &tenantId, const QString &email,
                                        const QString &managementApiKey, bool tryFastLogin,
                                        std::function<void(bool)> onCompleted);
    static void logout();
    // No error when the daemon took the sign-out on (it then reports onLogoutFinished); else
    // its refusal (PolicyRefused when the organisation asks for a code) or the link's failure.
    static void logout(std::function<void(std::optional<ZQError>)> completion);
    // daemonUnavailable without a link, timedOut without an answer.
    static void logoutForSSOReauth(std::function<void(SSOReauthLogoutOutcome)> completion);
    static void renewSession();
    static void stopTenantAwareness();
    static void installSiaCertificate();
    static void handleInternetQualityNotificationIgnored();
    static void handleInternetQualityNotificationDismissed();
    static void sendAnalytics(const AnalyticsEvent &event);

    // --- connection --------------------------------------------------------------------------
    static void manualConnect(const XQVPNConfig &config);
    static void connectToAnotherLocation(const XQVPNConfig &config);
    static void manualDisconnect();
    static void changeVPNProtocol(XQVPNProtocol protocol, std::function<void()> completion);
    // The same, told once how it ended: no error when the daemon took the change.
    static void changeVPNProtocolWithOutcome(XQVPNProtocol protocol,
                                             std::function<void(std::optional<ZQError>)> completion);
    static void refreshPublicIpInfo();

    // --- settings ----------------------------------------------------------------------------
    static void setNetworkSetting(ZQSettingsNetworkItem item, bool isOn);
    // The same, told once how it ended: no error when the daemon took the change.
    static void setNetworkSetting(ZQSettingsNetworkItem item, bool isOn,
                                  std::function<void(std::optional<ZQError>)> completion);
    static void setGeneralSetting(ZQSettingsGeneralItem item, bool isOn);
    // The same, told once how it ended: no error when the daemon took the change.
    static void setGeneralSetting(ZQSettingsGeneralItem item, bool isOn,
                                  std::function<void(std::optional<ZQError>)> completion);
    static void applySettingsChanges();
    static void userUpdateTrustedNetworks(const QList<ZQWiFiNetwork> &networks,
                                          std::function<void()> onCompleted);
    // The same, with the daemon's refusal or the link's failure (none when the list was taken).
    static void userUpdateTrustedNetworksWithOutcome(const QList<ZQWiFiNetwork> &networks,
                                                     std::function<void(std::optional<ZQError>)> completion);
    static void setExtensiveLogsCollectionEnabled(bool enabled, std::function<void(bool)> completion);

    // --- service termination -----------------------------------------------------------------
    // The reply runs once with the daemon's answer; without an answer it is not called (nothing
    // must be shown that the organisation's policy has not decided).
    static void
    shouldServiceTerminate(ServiceTerminationAction action,
                           std::function<void(ServiceTerminationFlow, std::optional<QString>)> reply);
    // Asynchronous form: none when the daemon did not answer.
    static void
    shouldServiceTerminateAsync(ServiceTerminationAction action,
                                std::function<void(std::optional<ServiceTerminationDecision>)> completion);
    // refusedAdminCode when the daemon did not answer.
    static void
    validateServiceTermination(ServiceTerminationFlow flow, const std::optional<QString> &confirmation,
                               ServiceTerminationAction action,
                               std::function<void(ServiceTerminationValidationResult)> completion);
    // appProcessInfo: {"bundlePath": text, "uid": number}; the daemon identifies the caller by its
    // socket credentials. refusedAdminCode when the daemon did not answer.
    static void resetAgent(const QVariantMap &appProcessInfo, bool quitDaemon,
                           std::function<void(ServiceTerminationValidationResult)> completion);
    // No error when the daemon accepted the uninstallation.
    static void uninstallAgent(std::function<void(std::optional<ZQError>)> completion);

    // --- logs, statistics, update ------------------------------------------------------------
    using LogsCollectionResult = std::variant<QString, ZQError>;
    static void collectLogsAndStats(const std::optional<QString> &logsFolder,
                                    std::function<void(const LogsCollectionResult &)> completion);
    static void stopCollectLogsAndStats();
    static void
    statisticsConnectionDetails(std::function<void(std::optional<StatisticsSnapshot>)> completion);
    static void statisticsLiveMeasurement(StatisticsMeasurementKinds kinds,
                                          std::function<void(StatisticsMeasurementReply)> completion);
    static void prepareToInstallAppAutoUpdate(std::function<void(bool)> onCompleted);
    static void prepareForDowngrade(const QString &targetVersion,
                                    std::function<void(DowngradePrepareStatus)> onCompleted);
};
