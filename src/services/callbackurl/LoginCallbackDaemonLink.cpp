/*
 * Passes the callback handler's calls on to KestrovaXPC and keeps no state of its own. Failures
 * take another way: they go straight to the link's login delegate.
 */
#include "services/callbackurl/LoginCallbackDaemonLink.h"

#include "platform/daemonlink/delegates/ZQLoginDelegate.h"
#include "platform/daemonlink/KestrovaXPC.h"

std::optional<ZQEndpointConfig> KestrovaLoginCallbackDaemonLink::recentEndpointConfig() const
{
    return KestrovaXPC::recentEndpointConfig();
}

bool KestrovaLoginCallbackDaemonLink::isLoggedIn() const
{
    return KestrovaXPC::isLoggedIn();
}

void KestrovaLoginCallbackDaemonLink::setupWithConfig(const ZQEndpointConfig &config, bool saveConfig)
{
    KestrovaXPC::setupWithConfig(config, saveConfig);
}

void KestrovaLoginCallbackDaemonLink::externalAuthSuccess(const ZQExtendedAuthResult &authData)
{
    KestrovaXPC::externalAuthSuccess(authData);
}

void KestrovaLoginCallbackDaemonLink::reportExtendedAuthFailure(const ZQError &error)
{
    const auto delegate = KestrovaXPC::loginDelegate();
    // A delegate may leave this callback out; one that does is skipped without a log line, just as
    // an absent one is.
    if (delegate && delegate->respondsTo(ZQLoginDelegate::Callback::onExtendedAuthFailed))
        delegate->onExtendedAuthFailed(error);
}
