/*
 * Builds, names and compares the records of daemon events. One class covers all kinds: m_kind
 * tells which of the value fields counts, and the others keep their defaults. The constructor is
 * private, so records come from the static factories, which pair a kind with its value.
 * description() and operator== both branch on the kind and read only the field that belongs to it,
 * so a new kind with a value needs a factory and a case in both.
 */
#include "appcli/operations/CLIXPCResponse.h"

// Shared by the three error factories in the header; being private, it can't be called from
// outside with a kind that carries no error.
CLIXPCResponse CLIXPCResponse::withError(Kind kind, const ZQError &error)
{
    CLIXPCResponse response(kind);
    response.m_error = error;
    return response;
}

CLIXPCResponse CLIXPCResponse::sdpDPCComplianceStatusChanged(DPCComplianceStatus status)
{
    CLIXPCResponse response(Kind::sdpDPCComplianceStatusChanged);
    response.m_status = status;
    return response;
}

CLIXPCResponse CLIXPCResponse::sdpSWGStateChanged(bool isOn)
{
    CLIXPCResponse response(Kind::sdpSWGStateChanged);
    response.m_flag = isOn;
    return response;
}

CLIXPCResponse CLIXPCResponse::dpcNonCompliant(const DPCResult &result)
{
    CLIXPCResponse response(Kind::dpcNonCompliant);
    response.m_dpcResult = result;
    return response;
}

// The kind isn't checked here, so the caller must pass one without a value. With webAuthFailed the
// error would stay empty and the description would read "webAuthFailed()".
CLIXPCResponse CLIXPCResponse::plain(Kind kind)
{
    return CLIXPCResponse(kind);
}

// vpnConnectError carries an error but isn't a login failure, while sdpSWGConfigVerificationFailed
// is one without carrying a value. A new kind counts as no failure until it is listed here.
bool CLIXPCResponse::isLoginFailure() const
{
    switch (m_kind) {
    case Kind::webAuthFailed:
    case Kind::sdpLoginError:
    case Kind::dpcNonCompliant:
    case Kind::sdpSWGConfigVerificationFailed:
        return true;
    default:
        return false;
    }
}

QString CLIXPCResponse::kindName(Kind kind)
{
    switch (kind) {
    case Kind::webAuthFailed:
        return QStringLiteral("webAuthFailed");
    case Kind::sdpLoginError:
        return QStringLiteral("sdpLoginError");
    case Kind::sdpDPCComplianceStatusChanged:
        return QStringLiteral("sdpDPCComplianceStatusChanged");
    case Kind::sdpSWGStateChanged:
        return QStringLiteral("sdpSWGStateChanged");
    case Kind::dpcNonCompliant:
        return QStringLiteral("dpcNonCompliant");
    case Kind::webAuthPassed:
        return QStringLiteral("webAuthPassed");
    case Kind::sdpLoginSuccess:
        return QStringLiteral("sdpLoginSuccess");
    case Kind::sdpGlobalConfigLoaded:
        return QStringLiteral("sdpGlobalConfigLoaded");
    case Kind::sdpClientConfigLoaded:
        return QStringLiteral("sdpClientConfigLoaded");
    case Kind::sdpApplicationDataLoaded:
        return QStringLiteral("sdpApplicationDataLoaded");
    case Kind::sdpSWGValidationStarted:
        return QStringLiteral("sdpSWGValidationStarted");
    case Kind::sdpSWGConfigVerificationFailed:
        return QStringLiteral("sdpSWGConfigVerificationFailed");
    case Kind::dpcPending:
        return QStringLiteral("dpcPending");
    case Kind::loggedOut:
        return QStringLiteral("loggedOut");
    case Kind::vpnConnected:
        return QStringLiteral("vpnConnected");
    case Kind::vpnDisconnected:
        return QStringLiteral("vpnDisconnected");
    case Kind::vpnConnectError:
        return QStringLiteral("vpnConnectError");
    }
    // Gives a null string for a value outside the enumerators.
    return {};
}

QString CLIXPCResponse::description() const
{
    QString name = kindName(m_kind);
    switch (m_kind) {
    case Kind::webAuthFailed:
    case Kind::sdpLoginError:
    case Kind::vpnConnectError:
        // The optional is tested first because dereferencing an empty one is undefined; without an
        // error the brackets stay empty.
        return name + QLatin1Char('(') + (m_error ? m_error->description() : QString()) + QLatin1Char(')');
    case Kind::sdpDPCComplianceStatusChanged:
        return name + QLatin1Char('(') + dpcComplianceStatusName(m_status) + QLatin1Char(')');
    case Kind::sdpSWGStateChanged:
        return name + (m_flag ? QStringLiteral("(true)") : QStringLiteral("(false)"));
    case Kind::dpcNonCompliant:
        return name + QLatin1Char('(') + (m_dpcResult ? m_dpcResult->description() : QString()) +
               QLatin1Char(')');
    default:
        return name;
    }
}

bool operator==(const CLIXPCResponse &lhs, const CLIXPCResponse &rhs)
{
    // Once the kinds are equal, lhs.m_kind speaks for both sides in the switch below.
    if (lhs.m_kind != rhs.m_kind)
        return false;
    switch (lhs.m_kind) {
    case CLIXPCResponse::Kind::webAuthFailed:
    case CLIXPCResponse::Kind::sdpLoginError:
    case CLIXPCResponse::Kind::vpnConnectError:
        // Comparing the optionals also covers empty ones: two empty are equal, and one empty
        // differs from one filled.
        return lhs.m_error == rhs.m_error;
    case CLIXPCResponse::Kind::sdpDPCComplianceStatusChanged:
        return lhs.m_status == rhs.m_status;
    case CLIXPCResponse::Kind::sdpSWGStateChanged:
        return lhs.m_flag == rhs.m_flag;
    case CLIXPCResponse::Kind::dpcNonCompliant:
        return lhs.m_dpcResult == rhs.m_dpcResult;
    default:
        // For kinds without a value the equal kind is enough: two loggedOut records are equal. A
        // new kind with a value would land here too and have its value ignored until it gets a
        // case.
        return true;
    }
}
