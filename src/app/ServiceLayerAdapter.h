#pragma once

#include "app/interfaces/AppServiceLayer.h"

#include <memory>

class AgentHealthMonitorAppCompanion;

// Start-up's view of the shared service layer, the application model and the link's health monitor.
class ServiceLayerAdapter : public AppServiceLayer
{
public:
    ServiceLayerAdapter();
    ~ServiceLayerAdapter() override;

    bool hasConflictingApps() override;
    void setup() override;
    void markAppLaunched() override;
    void setOnCurrentConnectionStateUpdated(std::function<void(XQVPNConnectionState)> callback) override;
    void startHealthMonitor() override;
    void startSilentUpdate() override;
    ServiceLayerStateServices *stateServices() override;

private:
    std::unique_ptr<AgentHealthMonitorAppCompanion> m_healthMonitor;
};
