/*
 * Lets code that depends on the AppDaemonLink interface reach KestrovaXPC without naming it. Every
 * override forwards to the function of the same name there, and the class holds no state, so
 * separate instances act on the same connection code.
 */
#pragma once

#include "app/interfaces/AppDaemonLink.h"

// The daemon link of the process (KestrovaXPC).
class KestrovaDaemonLink : public AppDaemonLink
{
public:
    void launchClientXPCConnection(KestrovaAgentType agentType, bool isReconnect,
                                   std::function<void()> completion) override
    {
        // The completion is handed over by move, so nothing after this call may use it.
        KestrovaXPC::launchClientXPCConnection(agentType, isReconnect, std::move(completion));
    }
    void requestDaemonToTerminate(std::function<void(bool)> completion) override
    {
        KestrovaXPC::requestDaemonToTerminate(std::move(completion));
    }
    bool isLoggedIn() const override { return KestrovaXPC::isLoggedIn(); }
    bool shouldStartTenantAwarenessOnLaunch() const override
    {
        return KestrovaXPC::shouldStartTenantAwarenessOnLaunch();
    }
    void setupAppPath(const QString &appPath) override { KestrovaXPC::setupAppPath(appPath); }
    void setupLocale(const QString &locale) override { KestrovaXPC::setupLocale(locale); }
    void sendAnalytics(const AnalyticsEvent &event) override { KestrovaXPC::sendAnalytics(event); }
    void setLoginDelegate(const std::shared_ptr<ZQLoginDelegate> &delegate) override
    {
        KestrovaXPC::setLoginDelegate(delegate);
    }
};
