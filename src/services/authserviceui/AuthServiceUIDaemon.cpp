/*
 * Forwards the authentication UI service's reads and requests to the static functions of
 * KestrovaXPC, so that callers depend on an interface alone. No state is kept here, so each read
 * asks the link again.
 */
#include "services/authserviceui/AuthServiceUIDaemon.h"

#include "models/applicationmodel/VPNProtocols.h"
#include "platform/daemonlink/KestrovaXPC.h"

bool KestrovaAuthServiceUIDaemon::shouldLaunchFastLogin() const
{
    return KestrovaXPC::shouldLaunchFastLogin();
}
bool KestrovaAuthServiceUIDaemon::softLogoutPerformed() const
{
    return KestrovaXPC::softLogoutPerformed();
}
bool KestrovaAuthServiceUIDaemon::isLoggedIn() const
{
    return KestrovaXPC::isLoggedIn();
}
bool KestrovaAuthServiceUIDaemon::shouldStartTenantAwarenessOnLaunch() const
{
    return KestrovaXPC::shouldStartTenantAwarenessOnLaunch();
}
SIAFeatureData KestrovaAuthServiceUIDaemon::siaFeatureData() const
{
    return KestrovaXPC::siaFeatureData();
}
int KestrovaAuthServiceUIDaemon::vpnProtocolAnalyticsValue() const
{
    // The one value worked out here: the protocol in use is read at call time and then mapped to
    // its analytics number, so WireGuard gives 2.
    return analyticsValue(currentVPNProtocol());
}
void KestrovaAuthServiceUIDaemon::logout()
{
    KestrovaXPC::logout();
}
void KestrovaAuthServiceUIDaemon::stopTenantAwareness()
{
    KestrovaXPC::stopTenantAwareness();
}
void KestrovaAuthServiceUIDaemon::installSiaCertificate()
{
    KestrovaXPC::installSiaCertificate();
}
void KestrovaAuthServiceUIDaemon::sendAnalytics(const AnalyticsEvent &event)
{
    KestrovaXPC::sendAnalytics(event);
}
