#pragma once

#include "states/entity/UILogoutReason.h"

// The authentication UI service as the rest of the system calls it. Main thread only.
class AuthServiceUIProtocol
{
public:
    virtual ~AuthServiceUIProtocol() = default;

    virtual void performLogout(UILogoutReason reason = UILogoutReason::userInitiated) = 0;
    virtual void stopTenantAwareness() = 0;
};
