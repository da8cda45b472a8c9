/*
 * Turns a sign-out request into a call on the authentication UI service, looked up afresh for each
 * request.
 */
#include "services/idlesignoutservice/SystemLogoutService.h"

#include "platform/logging/Logger.h"
#include "services/authserviceui/AuthServiceUIProtocol.h"

SystemLogoutService::SystemLogoutService(AuthServiceAccessor authService)
    : m_authService(std::move(authService))
{
    logweave::uiLogger().debug(QStringLiteral("Initialized with appRouter=") +
                               (m_authService ? QString() : QStringLiteral("nil")));
}

void SystemLogoutService::performLogout()
{
    logweave::uiLogger().info(QStringLiteral("Performing logout"));
    if (!m_authService)
        return;
    // When the accessor answers null, the request is dropped and not kept for later.
    if (AuthServiceUIProtocol *service = m_authService())
        service->performLogout(UILogoutReason::userInactivityTimeout);
}
