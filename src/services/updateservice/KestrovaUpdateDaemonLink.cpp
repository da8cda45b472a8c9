/*
 * Passes the update service's questions and requests on to KestrovaXPC and DowngradeConstants, and
 * keeps no copy of their answers. Apart from picking out single fields, the only logic of its own
 * is in expectedPackageSha256().
 */
#include "services/updateservice/KestrovaUpdateDaemonLink.h"

#include "platform/daemonlink/KestrovaXPC.h"

bool KestrovaUpdateDaemonLink::isSilentUpdateAvailable() const
{
    return KestrovaXPC::isSilentUpdateAvailable();
}

bool KestrovaUpdateDaemonLink::isConnectedToVPN() const
{
    return KestrovaXPC::isConnectedToVPN();
}

bool KestrovaUpdateDaemonLink::isWebGatewayEnabled() const
{
    return KestrovaXPC::siaFeatureData().isSWGEnabled;
}

ZQAppConfig KestrovaUpdateDaemonLink::appConfig() const
{
    return KestrovaXPC::appConfig();
}

std::optional<QString> KestrovaUpdateDaemonLink::expectedPackageSha256() const
{
    // A hash that is empty or only white space becomes nullopt, so callers can tell "no hash
    // configured" from a value to compare. Surrounding white space is cut from a real one.
    const QString sha256 = KestrovaXPC::appConfig().packageSha256.trimmed();
    return sha256.isEmpty() ? std::nullopt : std::optional<QString>(sha256);
}

std::optional<DowngradePrepareStatus>
KestrovaUpdateDaemonLink::validateDowngradeTarget(const QString &target) const
{
    return DowngradeConstants::validateDowngradeTarget(target);
}

QString KestrovaUpdateDaemonLink::minDowngradeTargetVersion() const
{
    return DowngradeConstants::minTargetVersion();
}

void KestrovaUpdateDaemonLink::prepareToInstallAppAutoUpdate(std::function<void(bool accepted)> onCompleted)
{
    // The callback is moved on, so whether and when it runs is up to KestrovaXPC.
    KestrovaXPC::prepareToInstallAppAutoUpdate(std::move(onCompleted));
}

void KestrovaUpdateDaemonLink::sendAnalytics(const AnalyticsEvent &event)
{
    KestrovaXPC::sendAnalytics(event);
}
