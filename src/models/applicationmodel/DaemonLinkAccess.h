#pragma once

#include "platform/daemonlink/delegates/ZQPublicIpInfoServiceDelegate.h"
#include "platform/daemonlink/delegates/ZQSettingsDelegate.h"
#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/ServiceTermination.h"
#include "platform/daemonlink/types/ZQAppConfig.h"
#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "platform/vpnapi/XQVPNProtocol.h"

#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// The daemon-link members the application model and the service layer use, so that both can
// run against a fake link. The real one forwards to KestrovaXPC and Kestrova.
class DaemonLinkAccess
{
public:
    virtual ~DaemonLinkAccess() = default;

    virtual bool isForcedUpdateAvailable() const = 0;
    // Shared objects of the link; null before the daemon reported any.
    virtual std::shared_ptr<ZQSettings> settings() const = 0;
    virtual std::shared_ptr<ZQSettings> unappliedSettings() const = 0;
    virtual std::shared_ptr<ZQNetworksModel> networks() const = 0;
    virtual std::optional<ZQNetworkItem> currentNetwork() const = 0;
    virtual void setCurrentNetwork(const std::optional<ZQNetworkItem> &network) = 0;
    virtual std::optional<ZQNetworkItem> currentAutomaticNetwork() const = 0;
    virtual void setUseAutomaticNetwork(bool useAutomaticNetwork) = 0;
    virtual ZQAppConfig appConfig() const = 0;
    virtual bool enableAlwaysON() const = 0;
    virtual bool isConnectedToVPN() const = 0;

    virtual void changeVPNProtocol(XQVPNProtocol protocol, std::function<void()> completion) = 0;
    virtual void sendAnalytics(const AnalyticsEvent &event) = 0;
    virtual void resetAgent(const QVariantMap &appProcessInfo, bool quitDaemon,
                            std::function<void(ServiceTerminationValidationResult)> completion) = 0;

    // Delegate slots hold their delegate weakly.
    virtual void setSettingsDelegate(const std::shared_ptr<ZQSettingsDelegate> &delegate) = 0;
    virtual void setPublicIpInfoDelegate(const std::shared_ptr<ZQPublicIpInfoServiceDelegate> &delegate) = 0;
    virtual void refreshPublicIpInfo() = 0;

    // The real link.
    static std::shared_ptr<DaemonLinkAccess> kestrovaXPC();
};
