#pragma once

#include "app/interfaces/AppServiceLayer.h"

// Stands in while the service layer is not wired: no conflicting-instance detection, no menus,
// no health monitor; the connection-state callback is kept.
class StandaloneServiceLayer : public AppServiceLayer
{
public:
    bool hasConflictingApps() override { return false; }
    void setup() override {}
    void markAppLaunched() override {}
    void menuServiceConnectionStatusUpdated(XQVPNConnectionState) override {}
    void setOnCurrentConnectionStateUpdated(std::function<void(XQVPNConnectionState)> callback) override
    {
        m_callback = std::move(callback);
    }
    void startHealthMonitor() override {}
    void startSilentUpdate() override {}
    ServiceLayerStateServices *stateServices() override { return nullptr; }

private:
    std::function<void(XQVPNConnectionState)> m_callback;
};
