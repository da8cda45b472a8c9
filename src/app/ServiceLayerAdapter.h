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
    void menuServiceConnectionStatusUpdated(XQVPNConnectionState state) override;
    void setOnCurrentConnectionStateUpdated(std::function<void(XQVPNConnectionState)> callback) override;
    void startHealthMonitor() override;
    void startSilentUpdate() override;
    ServiceLayerStateServices *stateServices() override;

    // The tray icon hears of the connection state.
    void setConnectionStatusListener(std::function<void(XQVPNConnectionState)> listener)
    {
        m_connectionStatusListener = std::move(listener);
    }

private:
    std::unique_ptr<AgentHealthMonitorAppCompanion> m_healthMonitor;
    std::function<void(XQVPNConnectionState)> m_connectionStatusListener;
};
