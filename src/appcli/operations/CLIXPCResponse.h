#pragma once

#include "platform/daemonlink/types/DPCResult.h"
#include "platform/daemonlink/types/ZQError.h"

#include <QString>

#include <optional>

// One recorded daemon event of a command-line run.
class CLIXPCResponse
{
public:
    enum class Kind : int {
        webAuthFailed,                 // ZQError
        sdpLoginError,                 // ZQError
        sdpDPCComplianceStatusChanged, // DPCComplianceStatus
        sdpSWGStateChanged,            // flag: the web gateway is on
        dpcNonCompliant,               // DPCResult
        webAuthPassed,
        sdpLoginSuccess,
        sdpGlobalConfigLoaded,
        sdpClientConfigLoaded,
        sdpApplicationDataLoaded,
        sdpSWGValidationStarted,
        sdpSWGConfigVerificationFailed,
        dpcPending,
        loggedOut,
        vpnConnected,
        vpnDisconnected,
        // The daemon could not connect (ZQError made from its connection error); ends a
        // waiting connect instead of leaving it to the watchdog.
        vpnConnectError,
    };

    static CLIXPCResponse webAuthFailed(const ZQError &error)
    {
        return withError(Kind::webAuthFailed, error);
    }
    static CLIXPCResponse sdpLoginError(const ZQError &error)
    {
        return withError(Kind::sdpLoginError, error);
    }
    static CLIXPCResponse vpnConnectError(const ZQError &error)
    {
        return withError(Kind::vpnConnectError, error);
    }
    static CLIXPCResponse sdpDPCComplianceStatusChanged(DPCComplianceStatus status);
    static CLIXPCResponse sdpSWGStateChanged(bool isOn);
    static CLIXPCResponse dpcNonCompliant(const DPCResult &result);
    // One of the cases without a value.
    static CLIXPCResponse plain(Kind kind);

    Kind kind() const { return m_kind; }
    // The error of webAuthFailed, sdpLoginError and vpnConnectError.
    const std::optional<ZQError> &error() const { return m_error; }
    DPCComplianceStatus complianceStatus() const { return m_status; }
    bool swgState() const { return m_flag; }
    const std::optional<DPCResult> &dpcResult() const { return m_dpcResult; }

    // webAuthFailed, sdpLoginError, dpcNonCompliant, sdpSWGConfigVerificationFailed.
    bool isLoginFailure() const;

    static QString kindName(Kind kind);
    // "webAuthFailed(<error>)", "sdpSWGStateChanged(true)", "loggedOut".
    QString description() const;

    // Same case and, for cases with a value, equal values.
    friend bool operator==(const CLIXPCResponse &lhs, const CLIXPCResponse &rhs);

private:
    explicit CLIXPCResponse(Kind kind) : m_kind(kind) {}
    static CLIXPCResponse withError(Kind kind, const ZQError &error);

    Kind m_kind;
    std::optional<ZQError> m_error;
    DPCComplianceStatus m_status = DPCComplianceStatus::pending;
    bool m_flag = false;
    std::optional<DPCResult> m_dpcResult;
};
