#pragma once

#include "platform/daemonlink/types/ZQPublicIPInfo.h"
#include "states/interfaces/MenuServiceStateReactions.h"

// The menu service as the service layer and the state observers use it. Main thread.
class ServiceLayerMenuService : public MenuServiceStateReactions
{
public:
    // Hands the address to the status-item menu and the Dock menu.
    virtual void updateIPAddress(const ZQPublicIPInfo &info) = 0;
    // The web-gateway status changed.
    virtual void swgStatusUpdated() = 0;
};
