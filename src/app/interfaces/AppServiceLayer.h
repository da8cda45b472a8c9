#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"

#include <functional>

class ServiceLayerStateServices;

// The service-layer operations start-up calls.
class AppServiceLayer
{
public:
    virtual ~AppServiceLayer() = default;

    // Another instance of the product (or of an earlier generation) runs.
    virtual bool hasConflictingApps() = 0;
    virtual void setup() = 0;
    virtual void markAppLaunched() = 0;
    // The application model's callback for connection-state changes.
    virtual void setOnCurrentConnectionStateUpdated(std::function<void(XQVPNConnectionState)> callback) = 0;
    virtual void startHealthMonitor() = 0;
    // The silent update, started on every wake.
    virtual void startSilentUpdate() = 0;
    // What the navigation observer drives; null while the service layer is absent.
    virtual ServiceLayerStateServices *stateServices() = 0;
};
