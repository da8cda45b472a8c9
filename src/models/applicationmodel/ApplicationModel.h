#pragma once

#include "models/applicationmodel/DaemonLinkAccess.h"
#include "models/applicationmodel/VPNProtocols.h"
#include "platform/vpnapi/XQVPNConnectionState.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ServiceLayerRouting;
class UserDefaults;

// Facts about the installed application, a few UI-wide flags, two stored flags and
// pass-through access to the daemon's state (read from the link at every access; no copy is
// kept). The stored flags belong to the main thread.
class ApplicationModel
{
public:
    using ConnectionStateCallback = std::function<void(XQVPNConnectionState)>;
    using RouterProvider = std::function<ServiceLayerRouting *()>;
    // Runs a callback on the main thread.
    using MainDispatcher = std::function<void(std::function<void()>)>;

    // Empty arguments take the real link, the standard settings store and runOnMain().
    explicit ApplicationModel(std::shared_ptr<DaemonLinkAccess> link = {}, UserDefaults *defaults = nullptr,
                              MainDispatcher mainDispatcher = {});

    // --- own state -----------------------------------------------------------------------------
    bool isInForcedUpgradeState() const { return m_isInForcedUpgradeState; }
    void setIsInForcedUpgradeState(bool value) { m_isInForcedUpgradeState = value; }
    bool isQAUIStatusViewHidden() const { return m_isQAUIStatusViewHidden; }
    void setIsQAUIStatusViewHidden(bool value) { m_isQAUIStatusViewHidden = value; }

    const QString appProductName;
    const QString appBundleID;
    const QString appVersion;
    const QString appBuildNumber;
    const QString platform;

    bool autoReconnectInProgress() const { return m_autoReconnectInProgress; }
    // Logs "autoReconnectInProgress == FALSE" on every write of false.
    void setAutoReconnectInProgress(bool value);

    const ConnectionStateCallback &onCurrentConnectionStateUpdated() const
    {
        return m_onCurrentConnectionStateUpdated;
    }
    void setOnCurrentConnectionStateUpdated(ConnectionStateCallback callback);
    XQVPNConnectionState currentConnectionState() const { return m_currentConnectionState; }
    // Stores the state, then calls onCurrentConnectionStateUpdated (every write, also unchanged).
    void setCurrentConnectionState(XQVPNConnectionState state);

    bool vpnSettingsChangingDisabled() const { return m_vpnSettingsChangingDisabled; }
    void setVpnSettingsChangingDisabled(bool value) { m_vpnSettingsChangingDisabled = value; }
    bool isAppInUserAgentMode() const { return m_isAppInUserAgentMode; }
    void setIsAppInUserAgentMode(bool value) { m_isAppInUserAgentMode = value; }
    const std::optional<ZQNetworkItem> &currentConnection() const { return m_currentConnection; }
    void setCurrentConnection(const std::optional<ZQNetworkItem> &network) { m_currentConnection = network; }

    // --- stored flags ----------------------------------------------------------------------------
    bool appLaunchedFirstTime() const;
    void setAppLaunchedFirstTime(bool value);
    bool sendCrashReportsData() const;
    // Written to disk at once.
    void setSendCrashReportsData(bool value);

    // --- daemon link ---------------------------------------------------------------------------
    bool isForcedUpdateAvailable() const;
    // Items of the applied settings; a write replaces the item on the link's settings object
    // and sends nothing to the daemon. Without settings reads give the item's default and
    // writes do nothing.
    ZQSettingBoolItem wifiSecuritySetting() const;
    void setWifiSecuritySetting(const ZQSettingBoolItem &item);
    bool isPublicLocationsAllowed() const;
    ZQSettingBoolItem alwaysOnSetting() const;
    bool enableAlwaysON() const;
    std::shared_ptr<ZQSettings> settings() const;
    std::shared_ptr<ZQSettings> unappliedSettings() const;
    std::optional<ZQNetworkItem> currentNetwork() const;
    void setCurrentNetwork(const std::optional<ZQNetworkItem> &network);
    ZQSettingBoolItem connectNotificationsSetting() const;
    void setConnectNotificationsSetting(const ZQSettingBoolItem &item);
    ZQSettingBoolItem securityNotificationsSetting() const;
    void setSecurityNotificationsSetting(const ZQSettingBoolItem &item);
    ZQSettingBoolItem killSwitchSetting() const;
    void setKillSwitchSetting(const ZQSettingBoolItem &item);
    std::shared_ptr<ZQNetworksModel> networks() const;
    std::optional<ZQNetworkItem> currentAutomaticNetwork() const;
    // Write-only towards the daemon; always reads false.
    bool useAutomaticNetwork() const { return false; }
    void setUseAutomaticNetwork(bool value);
    QString latestAppVersion() const;
    QString updateDownloadLink() const;
    QString updateDestination() const;
    bool isConnectedToVPN() const;

    // The application delegate; null until one is installed.
    ServiceLayerRouting *appRouter() const;
    void setRouterProvider(RouterProvider provider) { m_routerProvider = std::move(provider); }

    // Asks the daemon to switch the tunnel protocol; the completion goes to the link unchanged.
    void changeVPNProtocol(VPNProtocols protocol, std::function<void()> completion);
    // Asks the daemon to reset the agent; once it accepts, the application quits (forced).
    void resetAgent(bool resetDaemon);

private:
    std::shared_ptr<DaemonLinkAccess> m_link;
    UserDefaults *m_defaults;
    MainDispatcher m_mainDispatcher;
    RouterProvider m_routerProvider;

    bool m_isInForcedUpgradeState = false;
    bool m_isQAUIStatusViewHidden = true;
    bool m_autoReconnectInProgress = false;
    ConnectionStateCallback m_onCurrentConnectionStateUpdated;
    XQVPNConnectionState m_currentConnectionState = XQVPNConnectionState::disconnected;
    bool m_vpnSettingsChangingDisabled = false;
    bool m_isAppInUserAgentMode = false;
    std::optional<ZQNetworkItem> m_currentConnection;
    // Lets late link completions see that the model is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
