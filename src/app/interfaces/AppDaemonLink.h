#pragma once

#include "platform/daemonlink/KestrovaXPC.h"

#include <functional>
#include <memory>

// The daemon-link calls made by start-up and quit.
class AppDaemonLink
{
public:
    virtual ~AppDaemonLink() = default;

    // completion runs once the link stands (on a thread of the link's choosing).
    virtual void launchClientXPCConnection(KestrovaAgentType agentType, bool isReconnect,
                                           std::function<void()> completion) = 0;
    // completion receives whether the daemon accepted; may run on another thread.
    virtual void requestDaemonToTerminate(std::function<void(bool accepted)> completion) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual bool shouldStartTenantAwarenessOnLaunch() const = 0;
    virtual void setupAppPath(const QString &appPath) = 0;
    virtual void setupLocale(const QString &locale) = 0;
    virtual void sendAnalytics(const AnalyticsEvent &event) = 0;
    virtual void setLoginDelegate(const std::shared_ptr<ZQLoginDelegate> &delegate) = 0;
};
