#pragma once

#include "platform/daemonlink/types/ZQError.h"
#include "platform/vpnapi/SDPStateReasonCodeType.h"

#include <QString>

#include <optional>

// The user's standing with the daemon. Two cases carry a payload: the error of a failed login,
// and the optional reason of an ended session (absent for an account expiry).
class AuthState
{
public:
    enum class Case : int {
        authenticationFailed = 0,
        sessionExpired = 1,
        loading = 2,
        unauthenticated = 3,
        authenticating = 4,
        authenticated = 5,
        loggingOut = 6,
    };

    // loading
    AuthState() = default;

    static AuthState authenticationFailed(const ZQError &error);
    static AuthState sessionExpired(std::optional<SDPStateReasonCodeType> reason = std::nullopt);
    static AuthState loading() { return AuthState(Case::loading); }
    static AuthState unauthenticated() { return AuthState(Case::unauthenticated); }
    static AuthState authenticating() { return AuthState(Case::authenticating); }
    static AuthState authenticated() { return AuthState(Case::authenticated); }
    static AuthState loggingOut() { return AuthState(Case::loggingOut); }

    Case kind() const { return m_case; }
    // The error of authenticationFailed; null for every other case.
    const ZQError *error() const { return m_case == Case::authenticationFailed ? &m_error : nullptr; }
    // The reason of sessionExpired; none for every other case.
    std::optional<SDPStateReasonCodeType> sessionEndReason() const { return m_reason; }

    bool isAuthenticated() const { return m_case == Case::authenticated; }
    bool isLoading() const { return m_case == Case::loading; }
    // The windows and menus show a signed-in user (or one signing in or out) in this state.
    bool isSignedIn() const
    {
        return m_case == Case::authenticated || m_case == Case::authenticating || m_case == Case::loggingOut;
    }

    // The case name, with the payload in parentheses for the two payload cases:
    // "authenticated", "sessionExpired(nil)", "authenticationFailed(<error description>)".
    QString description() const;
    static QString caseName(Case value);
    // The reason's case name, its number when it has no case, "nil" when absent.
    static QString reasonText(std::optional<SDPStateReasonCodeType> reason);

    // Same case; errors compare by error-code text and domain, reasons by raw value.
    friend bool operator==(const AuthState &lhs, const AuthState &rhs);

private:
    explicit AuthState(Case value) : m_case(value) {}

    Case m_case = Case::loading;
    ZQError m_error;
    std::optional<SDPStateReasonCodeType> m_reason;
};
