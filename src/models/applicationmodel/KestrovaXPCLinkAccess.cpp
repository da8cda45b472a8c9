/*
 * Implements the link interface by passing each call straight to KestrovaXPC, or to Kestrova for
 * the automatic network. Nothing is cached, checked or moved to another thread here, so results,
 * null pointers and completions reach the caller just as those functions deliver them.
 */
#include "models/applicationmodel/KestrovaXPCLinkAccess.h"

#include "platform/daemonlink/Kestrova.h"
#include "platform/daemonlink/KestrovaXPC.h"

// One instance serves all callers. The static holds its own reference, so a model releasing its
// pointer does not destroy the link before program exit.
std::shared_ptr<DaemonLinkAccess> DaemonLinkAccess::kestrovaXPC()
{
    static const auto link = std::make_shared<KestrovaXPCLinkAccess>();
    return link;
}

bool KestrovaXPCLinkAccess::isForcedUpdateAvailable() const
{
    return KestrovaXPC::isForcedUpdateAvailable();
}
std::shared_ptr<ZQSettings> KestrovaXPCLinkAccess::settings() const
{
    return KestrovaXPC::settings();
}
std::shared_ptr<ZQSettings> KestrovaXPCLinkAccess::unappliedSettings() const
{
    return KestrovaXPC::unappliedSettings();
}
std::shared_ptr<ZQNetworksModel> KestrovaXPCLinkAccess::networks() const
{
    return KestrovaXPC::networks();
}
std::optional<ZQNetworkItem> KestrovaXPCLinkAccess::currentNetwork() const
{
    return KestrovaXPC::currentNetwork();
}

void KestrovaXPCLinkAccess::setCurrentNetwork(const std::optional<ZQNetworkItem> &network)
{
    KestrovaXPC::setCurrentNetwork(network);
}

std::optional<ZQNetworkItem> KestrovaXPCLinkAccess::currentAutomaticNetwork() const
{
    // The automatic network is read and switched through Kestrova, unlike the other members, so
    // keep this getter and the setter below on the same side.
    return Kestrova::currentAutomaticNetwork();
}

void KestrovaXPCLinkAccess::setUseAutomaticNetwork(bool useAutomaticNetwork)
{
    Kestrova::setUseAutomaticNetwork(useAutomaticNetwork);
}

ZQAppConfig KestrovaXPCLinkAccess::appConfig() const
{
    return KestrovaXPC::appConfig();
}
bool KestrovaXPCLinkAccess::enableAlwaysON() const
{
    return KestrovaXPC::enableAlwaysON();
}
bool KestrovaXPCLinkAccess::isConnectedToVPN() const
{
    return KestrovaXPC::isConnectedToVPN();
}

void KestrovaXPCLinkAccess::changeVPNProtocol(XQVPNProtocol protocol, std::function<void()> completion)
{
    KestrovaXPC::changeVPNProtocol(protocol, std::move(completion));
}

void KestrovaXPCLinkAccess::sendAnalytics(const AnalyticsEvent &event)
{
    KestrovaXPC::sendAnalytics(event);
}

void KestrovaXPCLinkAccess::resetAgent(const QVariantMap &appProcessInfo, bool quitDaemon,
                                       std::function<void(ServiceTerminationValidationResult)> completion)
{
    // The flag that ApplicationModel::resetAgent() calls resetDaemon arrives here as quitDaemon
    // and is passed on unchanged.
    KestrovaXPC::resetAgent(appProcessInfo, quitDaemon, std::move(completion));
}

void KestrovaXPCLinkAccess::setSettingsDelegate(const std::shared_ptr<ZQSettingsDelegate> &delegate)
{
    // The slot holds the delegate weakly, so the caller must keep its own shared pointer for as
    // long as it wants callbacks.
    KestrovaXPC::setSettingsDelegate(delegate);
}

void KestrovaXPCLinkAccess::setPublicIpInfoDelegate(
    const std::shared_ptr<ZQPublicIpInfoServiceDelegate> &delegate)
{
    KestrovaXPC::setPublicIpInfoDelegate(delegate);
}

void KestrovaXPCLinkAccess::refreshPublicIpInfo()
{
    KestrovaXPC::refreshPublicIpInfo();
}
