#pragma once

#include "services/sso/ZQMSALSSOServiceProtocol.h"

#include <QString>

#include <memory>

namespace sso {
class EntraTokenClient;
class RefreshTokenStore;
} // namespace sso

// The identity-provider token source over the desktop OAuth client: refresh-token grant first,
// the browser sign-in only when the caller allows interaction. Completions run on the main thread.
class ZQMSALSSOService : public ZQMSALSSOServiceProtocol,
                         public std::enable_shared_from_this<ZQMSALSSOService>
{
public:
    static constexpr QLatin1String defaultAuthorityHost{"login.microsoftonline.com"};
    // Settings key that may name another authority host.
    static constexpr QLatin1String authorityHostKey{"ssoAuthorityHost"};

    // None when no authority address can be formed for the tenant.
    static std::shared_ptr<ZQMSALSSOService> create(const QString &clientId, const QString &tenant,
                                                    const QString &authorityHost = {},
                                                    std::shared_ptr<sso::RefreshTokenStore> store = {});
    ~ZQMSALSSOService() override;

    void acquireToken(bool allowInteractiveFallback, Completion completion) override;
    void forceRefreshToken(bool allowInteractiveFallback, Completion completion) override;

    // Where refresh tokens are kept, shared by every service; chosen at first use.
    static std::shared_ptr<sso::RefreshTokenStore> sharedStore();

private:
    ZQMSALSSOService() = default;
    void run(bool allowInteractiveFallback, Completion completion);

    std::unique_ptr<sso::EntraTokenClient> m_client;
};
