/*
 * Carries the answer of a token request as a plain value, built through one factory per kind. Read
 * kind first, because it decides which of the other fields mean anything.
 */
#pragma once

#include <QString>

#include <optional>

// An error of the identity-provider sign-on: domain, code and a readable description.
struct SSOError
{
    QString domain;
    int code = 0;
    QString localizedDescription;
};

// The result of one token acquisition.
struct ZQMSALOutcome
{
    enum class Kind { acquired, failed, interactionRequired, notIdpUser };
    enum class InteractionCause {
        accountQueryFailed,
        silentRequiresInteraction,
        noCachedAccount,
        multipleDeviceAccounts
    };

    Kind kind = Kind::notIdpUser;
    QString idToken;                                            // acquired
    SSOError error;                                             // failed; accountQueryFailed
    InteractionCause cause = InteractionCause::noCachedAccount; // interactionRequired

    // The explicit {} for cause gives the enum's first value, accountQueryFailed, not the member
    // default noCachedAccount. Test cause only when kind is interactionRequired.
    static ZQMSALOutcome acquired(const QString &token) { return {Kind::acquired, token, {}, {}}; }
    static ZQMSALOutcome failed(const SSOError &error) { return {Kind::failed, {}, error, {}}; }
    static ZQMSALOutcome interactionRequired(InteractionCause cause, const SSOError &error = {})
    {
        return {Kind::interactionRequired, {}, error, cause};
    }
    static ZQMSALOutcome notIdpUser() { return {Kind::notIdpUser, {}, {}, {}}; }
};
