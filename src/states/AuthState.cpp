/*
 * Builds the two states that carry a payload, turns a state into text and compares two states.
 * Each factory sets the case and then only the payload field that belongs to it, so the other
 * field keeps its default. The case also decides which payload counts afterwards, both when
 * description appends it in parentheses and when two states are compared.
 */
#include "states/AuthState.h"

AuthState AuthState::authenticationFailed(const ZQError &error)
{
    AuthState state(Case::authenticationFailed);
    state.m_error = error;
    return state;
}

AuthState AuthState::sessionExpired(std::optional<SDPStateReasonCodeType> reason)
{
    AuthState state(Case::sessionExpired);
    state.m_reason = reason;
    return state;
}

QString AuthState::caseName(Case value)
{
    switch (value) {
    case Case::authenticationFailed:
        return QStringLiteral("authenticationFailed");
    case Case::sessionExpired:
        return QStringLiteral("sessionExpired");
    case Case::loading:
        return QStringLiteral("loading");
    case Case::unauthenticated:
        return QStringLiteral("unauthenticated");
    case Case::authenticating:
        return QStringLiteral("authenticating");
    case Case::authenticated:
        return QStringLiteral("authenticated");
    case Case::loggingOut:
        return QStringLiteral("loggingOut");
    }
    // Reached only by a number outside the enum: a Case cast from 9 gives "9".
    return QString::number(int(value));
}

QString AuthState::reasonText(std::optional<SDPStateReasonCodeType> reason)
{
    if (!reason)
        return QStringLiteral("nil");
    switch (*reason) {
    case SDPStateReasonCodeType::ssoReauthHandOff:
        return QStringLiteral("ssoReauthHandOff");
    case SDPStateReasonCodeType::unknown:
        return QStringLiteral("unknown");
    case SDPStateReasonCodeType::sessionExpired:
        return QStringLiteral("sessionExpired");
    case SDPStateReasonCodeType::userDeleted:
        return QStringLiteral("userDeleted");
    case SDPStateReasonCodeType::networkDeviceDeleted:
        return QStringLiteral("networkDeviceDeleted");
    case SDPStateReasonCodeType::sessionRevoked:
        return QStringLiteral("sessionRevoked");
    }
    return QString::number(int(*reason));
}

QString AuthState::description() const
{
    switch (m_case) {
    case Case::authenticationFailed:
        return caseName(m_case) + u'(' + m_error.description() + u')';
    case Case::sessionExpired:
        return caseName(m_case) + u'(' + reasonText(m_reason) + u')';
    default:
        return caseName(m_case);
    }
}

bool operator==(const AuthState &lhs, const AuthState &rhs)
{
    // Past this check both sides share one case, so switching on the left one is enough.
    if (lhs.m_case != rhs.m_case)
        return false;
    switch (lhs.m_case) {
    case AuthState::Case::authenticationFailed:
        // Only these two fields count; any other difference between the errors leaves the states
        // equal.
        return lhs.m_error.errorCode == rhs.m_error.errorCode &&
               lhs.m_error.errorDomain == rhs.m_error.errorDomain;
    case AuthState::Case::sessionExpired:
        // Two absent reasons are equal, while an absent one differs from every present one,
        // unknown included.
        return lhs.m_reason == rhs.m_reason;
    default:
        return true;
    }
}
