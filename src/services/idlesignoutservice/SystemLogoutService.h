#pragma once

#include "services/idlesignoutservice/LogoutServiceProtocol.h"

#include <functional>

class AuthServiceUIProtocol;

// Signs out through the authentication UI service with the inactivity reason.
class SystemLogoutService : public LogoutServiceProtocol
{
public:
    // Gives the service to sign out through; may answer null (no router yet).
    using AuthServiceAccessor = std::function<AuthServiceUIProtocol *()>;

    explicit SystemLogoutService(AuthServiceAccessor authService);

    void performLogout() override;

private:
    AuthServiceAccessor m_authService;
};
