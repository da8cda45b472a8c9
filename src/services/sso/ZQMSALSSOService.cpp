/*
 * Turns token requests into grants on the OAuth client and translates each client result into a
 * ZQMSALOutcome. A service is built by create(), which settles the authority address and the
 * refresh-token store. Both public requests go through run(), which hops to the main thread, calls
 * the client there and posts the translated answer to the main thread again.
 */
#include "services/sso/ZQMSALSSOService.h"

#include "platform/logging/Logger.h"
#include "platform/sso/EntraTokenClient.h"
#include "platform/sso/SecretServiceRefreshTokenStore.h"
#include "platform/utilities/TextExtensions.h"
#include "shared/StringExtensions.h"
#include "shared/UserDefaults.h"
#include "states/MainThreadQueue.h"

namespace {

// Only a failed result keeps the client's error; for interactionRequired the error is dropped and
// just the cause passes on. A rejected refresh token becomes silentRequiresInteraction, and every
// other client cause becomes noCachedAccount.
ZQMSALOutcome outcomeOf(const sso::TokenResult &result)
{
    const SSOError error{result.errorDomain, result.errorCode, result.errorDescription};
    switch (result.kind) {
    case sso::TokenResult::Kind::token:
        return ZQMSALOutcome::acquired(result.idToken);
    case sso::TokenResult::Kind::interactionRequired:
        return ZQMSALOutcome::interactionRequired(
            result.cause == sso::TokenResult::Cause::refreshRejected
                ? ZQMSALOutcome::InteractionCause::silentRequiresInteraction
                : ZQMSALOutcome::InteractionCause::noCachedAccount);
    case sso::TokenResult::Kind::failed:
        break;
    }
    return ZQMSALOutcome::failed(error);
}

} // namespace

// The function-local static is initialised once, even when first calls race, so the choice of
// store holds for the life of the process.
std::shared_ptr<sso::RefreshTokenStore> ZQMSALSSOService::sharedStore()
{
    // The Secret Service when one answers on the session bus, else process memory.
    static const auto store = sso::createRefreshTokenStore();
    return store;
}

// The host is taken from the argument, then from the stored setting, then from the built-in
// default. Callers must check for null, which is returned when the resulting address is invalid.
std::shared_ptr<ZQMSALSSOService> ZQMSALSSOService::create(const QString &clientId, const QString &tenant,
                                                           const QString &authorityHost,
                                                           std::shared_ptr<sso::RefreshTokenStore> store)
{
    QString host = authorityHost;
    if (host.isEmpty())
        host = UserDefaults::standard()
                   .string(QString(authorityHostKey))
                   .value_or(QString(defaultAuthorityHost));
    const QUrl authority = sso::EntraTokenClient::authorityFor(host, tenant);
    if (!authority.isValid()) {
        // The tenant is an identifier: only its digest is logged.
        logweave::uiLogger().error(QStringLiteral("[SSO/MSAL] Invalid authority URL for tenant: ") +
                                   oqutilities::SHA256(tenant));
        return nullptr;
    }
    // The constructor is private, so make_shared cannot reach it. The shared_ptr must own the
    // object before run() is used, since run() relies on weak_from_this().
    std::shared_ptr<ZQMSALSSOService> service(new ZQMSALSSOService());
    service->m_client = std::make_unique<sso::EntraTokenClient>(authority, clientId,
                                                                store ? std::move(store) : sharedStore());
    return service;
}

// Defined here because destroying the unique_ptr needs the complete EntraTokenClient type, which
// the header only forward-declares.
ZQMSALSSOService::~ZQMSALSSOService() = default;

void ZQMSALSSOService::acquireToken(bool allowInteractiveFallback, Completion completion)
{
    logweave::uiLogger().debug(
        QStringLiteral("[SSO/MSAL] acquireToken() called — cache-first (forceRefresh: false, "
                       "allowInteractiveFallback: ") +
        boolText(allowInteractiveFallback) + QLatin1Char(')'));
    run(allowInteractiveFallback, std::move(completion));
}

void ZQMSALSSOService::forceRefreshToken(bool allowInteractiveFallback, Completion completion)
{
    logweave::uiLogger().debug(
        QStringLiteral("[SSO/MSAL] forceRefreshToken() called — bypassing cache (forceRefresh: true, "
                       "allowInteractiveFallback: ") +
        boolText(allowInteractiveFallback) + QLatin1Char(')'));
    // No identity token is cached here: every request is a fresh grant.
    run(allowInteractiveFallback, std::move(completion));
}

void ZQMSALSSOService::run(bool allowInteractiveFallback, Completion completion)
{
    // A weak reference keeps a queued request from prolonging the service's life.
    std::weak_ptr<ZQMSALSSOService> weak = weak_from_this();
    // The OAuth client lives on the main thread; each answer is posted there as well.
    postToMainThread([weak, allowInteractiveFallback, completion = std::move(completion)] {
        auto self = weak.lock();
        // This already runs on the main thread, so the completion is called directly and the
        // caller still gets an answer.
        if (!self) {
            completion(ZQMSALOutcome::failed(
                {QStringLiteral("ZQMSALSSOService"), -3,
                 QStringLiteral("MSAL service was deallocated during token acquisition")}));
            return;
        }
        self->m_client->acquire(allowInteractiveFallback, [completion](const sso::TokenResult &result) {
            if (result.kind == sso::TokenResult::Kind::token)
                logweave::uiLogger().debug(QStringLiteral("[SSO/MSAL] Entra token acquired (length: %1)")
                                               .arg(result.idToken.size()));
            // Translated into a value before posting, because result is a reference that may not
            // outlive this callback.
            const ZQMSALOutcome outcome = outcomeOf(result);
            postToMainThread([completion, outcome] { completion(outcome); });
        });
    });
}
