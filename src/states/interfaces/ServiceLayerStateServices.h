#pragma once

class MenuServiceStateReactions;

// The service-layer operations that follow the sign-in state. Called on the main thread.
class ServiceLayerStateServices
{
public:
    virtual ~ServiceLayerStateServices() = default;

    virtual MenuServiceStateReactions &menuService() = 0;
    virtual void startIdleSignoutMonitoring() = 0;
    virtual void stopIdleSignoutMonitoring() = 0;
};
