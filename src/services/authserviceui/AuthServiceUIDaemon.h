#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/FeatureData.h"

// The daemon-link reads and requests of the authentication UI service.
class AuthServiceUIDaemon
{
public:
    virtual ~AuthServiceUIDaemon() = default;

    virtual bool shouldLaunchFastLogin() const = 0;
    virtual bool softLogoutPerformed() const = 0;
    virtual bool isLoggedIn() const = 0;
    virtual bool shouldStartTenantAwarenessOnLaunch() const = 0;
    virtual SIAFeatureData siaFeatureData() const = 0;
    // Analytics value of the protocol in use (Automatic 0, OpenVPN 3, WireGuard 2).
    virtual int vpnProtocolAnalyticsValue() const = 0;
    // May be called from any thread.
    virtual void logout() = 0;
    virtual void stopTenantAwareness() = 0;
    virtual void installSiaCertificate() = 0;
    virtual void sendAnalytics(const AnalyticsEvent &event) = 0;
};

// The real link (KestrovaXPC).
class KestrovaAuthServiceUIDaemon : public AuthServiceUIDaemon
{
public:
    bool shouldLaunchFastLogin() const override;
    bool softLogoutPerformed() const override;
    bool isLoggedIn() const override;
    bool shouldStartTenantAwarenessOnLaunch() const override;
    SIAFeatureData siaFeatureData() const override;
    int vpnProtocolAnalyticsValue() const override;
    void logout() override;
    void stopTenantAwareness() override;
    void installSiaCertificate() override;
    void sendAnalytics(const AnalyticsEvent &event) override;
};
