#pragma once

#include "states/entity/UILogoutReason.h"

#include <memory>

// The authentication UI service as the rest of the system calls it. Main thread only.
class AuthServiceUIProtocol
{
public:
    virtual ~AuthServiceUIProtocol() = default;

    virtual void performLogout(UILogoutReason reason = UILogoutReason::userInitiated) = 0;
    virtual void stopTenantAwareness() = 0;

    // The program's one service, once start-up made it; null before and after.
    static AuthServiceUIProtocol *installed();
    static void install(const std::weak_ptr<AuthServiceUIProtocol> &service);
};
