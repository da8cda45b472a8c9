/*
 * Forwards start-up's calls to the shared ServiceLayer, its application model and a health
 * monitor. Only the monitor belongs to the adapter; the other calls act on state that the whole
 * program shares.
 */
#include "app/ServiceLayerAdapter.h"

#include "healthmonitor/AgentHealthMonitorAppCompanion.h"
#include "models/applicationmodel/ApplicationModel.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "services/servicelayer/ServiceLayer.h"

// Both are defined here because the header only declares the monitor's class, and unique_ptr needs
// the full type to delete it.
ServiceLayerAdapter::ServiceLayerAdapter() = default;
ServiceLayerAdapter::~ServiceLayerAdapter() = default;

bool ServiceLayerAdapter::hasConflictingApps()
{
    return ServiceLayer::shared().hasConflictingApps();
}

void ServiceLayerAdapter::setup()
{
    ServiceLayer::shared().setup();
}

void ServiceLayerAdapter::markAppLaunched()
{
    ServiceLayer::sharedAppModel().setAppLaunchedFirstTime(true);
}

void ServiceLayerAdapter::setOnCurrentConnectionStateUpdated(
    std::function<void(XQVPNConnectionState)> callback)
{
    ServiceLayer::sharedAppModel().setOnCurrentConnectionStateUpdated(std::move(callback));
}

void ServiceLayerAdapter::startHealthMonitor()
{
    // Made at the first call and kept, so a later call starts the same monitor again.
    if (!m_healthMonitor)
        m_healthMonitor = std::make_unique<AgentHealthMonitorAppCompanion>(
            [](const AnalyticsEvent &event) { KestrovaXPC::sendAnalytics(event); });
    m_healthMonitor->start();
}

void ServiceLayerAdapter::startSilentUpdate()
{
    ServiceLayer::shared().startSilentUpdateFlow();
}

ServiceLayerStateServices *ServiceLayerAdapter::stateServices()
{
    return &ServiceLayer::shared();
}
