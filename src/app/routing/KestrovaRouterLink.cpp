/*
 * Implements RouterDaemonLink by passing the calls straight to KestrovaXPC, so that the router and
 * the event handlers depend on the interface alone. The two settings queries add one step: without
 * settings they answer false. The class keeps no state of its own, so the objects made by
 * kestrova() are interchangeable.
 */
#include "app/routing/RouterEnvironment.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/daemonlink/types/ZQSettings.h"

namespace {

class KestrovaRouterLink : public RouterDaemonLink
{
public:
    XQVPNConnectionState connectionState() const override { return KestrovaXPC::connectionState(); }
    std::optional<ZQNetworkItem> currentNetwork() const override { return KestrovaXPC::currentNetwork(); }
    void setCurrentNetwork(const ZQNetworkItem &network) override { KestrovaXPC::setCurrentNetwork(network); }
    void connectToAnotherLocation(const XQVPNConfig &config) override
    {
        KestrovaXPC::connectToAnotherLocation(config);
    }
    std::shared_ptr<ZQNetworksModel> networks() const override { return KestrovaXPC::networks(); }
    bool isLoggedIn() const override { return KestrovaXPC::isLoggedIn(); }
    bool isSilentUpdateAvailable() const override { return KestrovaXPC::isSilentUpdateAvailable(); }
    bool isWiFiSecurityEnabled() const override
    {
        // Asked for anew on each call. While it is null, DaemonEventHandler shows no
        // unsecured-network notification.
        const auto settings = KestrovaXPC::settings();
        return settings && settings->automaticWifiSecurity.value;
    }
    bool showsSecurityNotifications() const override
    {
        const auto settings = KestrovaXPC::settings();
        // While settings are null, RemoteUIEventHandler drops malware, scanning and security
        // engine events and does not keep them for later.
        return settings && settings->showIASecurityNotifications.value;
    }
    void sendAnalytics(const AnalyticsEvent &event) override { KestrovaXPC::sendAnalytics(event); }
};

} // namespace

std::shared_ptr<RouterDaemonLink> RouterDaemonLink::kestrova()
{
    return std::make_shared<KestrovaRouterLink>();
}
