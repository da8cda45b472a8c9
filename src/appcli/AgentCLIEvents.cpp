#include "appcli/AgentCLI.h"

#include "appcli/CLILog.h"
#include "appcli/commands/CLIConnectTracker.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "shared/StringExtensions.h"

// Evaluation of the recorded daemon events for the command being run.

namespace {

using Kind = CLIXPCResponse::Kind;

} // namespace

void AgentCLI::handleXPCEvents()
{
    std::lock_guard lock(m_eventsMutex);
    const CLIOperationProtocol main = mainOperation();
    cliLog(QStringLiteral("CLI: Async | Handle BE events for async operation ") + main.description());
    cliLog(QStringLiteral("CLI: Current operation ") + currentOperation().description());

    CLIEventOutcome outcome;
    const auto action = main.action();
    if (action == CLIOperationAction::environment || action == CLIOperationAction::logout) {
        cliLog(QStringLiteral("CLI: Async | Logout operation..."));
        outcome = handleLogoutXPCEvent();
    } else if (action == CLIOperationAction::loginWebFinish ||
               action == CLIOperationAction::loginImplicitToken) {
        cliLog(QStringLiteral("CLI: Async | Login operation..."));
        outcome = handleLoginXPCEvents();
    } else if (action == CLIOperationAction::vpnConnect) {
        cliLog(QStringLiteral("CLI: Async | VPN Connect operation..."));
        outcome = handleVpnConnectXPCEvent();
    } else if (action == CLIOperationAction::vpnDisconnect) {
        cliLog(QStringLiteral("CLI: Async | VPN Disconnect operation..."));
        outcome = handleVpnDisconnectXPCEvent();
    } else {
        cliLog(QStringLiteral("CLI: Async | No handling for these type of operations..."));
        return;
    }
    if (outcome.kind == CLIEventOutcome::Kind::unavailable && restartedUnderTheWait())
        outcome = outcomeAfterDaemonRestart(*action);

    switch (outcome.kind) {
    case CLIEventOutcome::Kind::unavailable:
        cliLog(QStringLiteral("CLI: Async | Result unavailable, waiting..."));
        return;
    case CLIEventOutcome::Kind::success:
        cliLog(QStringLiteral("CLI: Async | Result success, unlock semaphore."));
        m_asyncSemaphore.release();
        return;
    case CLIEventOutcome::Kind::error:
        cliLog(QStringLiteral("CLI: Async | Result error, show error and exit."));
        outputManager().doExit(QStringLiteral("Error: ") +
                               (outcome.error ? outcome.error->description() : QString()));
        return;
    }
}

CLIEventOutcome AgentCLI::handleVpnConnectXPCEvent()
{
    cliLog(QStringLiteral("CLI: Async Connect | Handle connect BE event"));
    // The first decisive event wins: connected, or the daemon's report that it could not connect.
    const QList<CLIXPCResponse> responses = xpcResponses();
    for (const CLIXPCResponse &response : responses) {
        if (response.kind() == Kind::vpnConnected)
            break;
        if (response.kind() == Kind::vpnConnectError) {
            cliLog(QStringLiteral("CLI: Async Connect | Handle connect error, ") + response.description());
            return CLIEventOutcome::failure(response.error().value_or(ZQError()));
        }
    }
    if (checkIfXPCEventReceived(CLIXPCResponse::plain(Kind::vpnConnected))) {
        cliLog(QStringLiteral("CLI: Async Connect | -> Success"));
        return CLIEventOutcome::success();
    }
    cliLog(QStringLiteral("CLI: Async Connect | No connect event, waiting"));
    return CLIEventOutcome::unavailable();
}

CLIEventOutcome AgentCLI::handleVpnDisconnectXPCEvent()
{
    cliLog(QStringLiteral("CLI: Async Disconnect | Handle disconnect BE event"));
    if (checkIfXPCEventReceived(CLIXPCResponse::plain(Kind::vpnDisconnected))) {
        cliLog(QStringLiteral("CLI: Async Disconnect | -> Success"));
        return CLIEventOutcome::success();
    }
    cliLog(QStringLiteral("CLI: Async Disconnect | No disconnect event, waiting"));
    return CLIEventOutcome::unavailable();
}

CLIEventOutcome AgentCLI::handleLogoutXPCEvent()
{
    cliLog(QStringLiteral("CLI: Async Logout | Handle logout BE event"));
    if (checkIfXPCEventReceived(CLIXPCResponse::plain(Kind::loggedOut))) {
        cliLog(QStringLiteral("CLI: Async Logout | -> Success"));
        return CLIEventOutcome::success();
    }
    cliLog(QStringLiteral("CLI: Async Logout | No logged out event, waiting"));
    return CLIEventOutcome::unavailable();
}

CLIEventOutcome AgentCLI::handleLoginXPCEvents()
{
    cliLog(QStringLiteral("CLI: Async Login | Handle login BE events"));
    const QList<CLIXPCResponse> responses = xpcResponses();
    for (const CLIXPCResponse &response : responses) {
        if (!response.isLoginFailure())
            continue;
        cliLog(QStringLiteral("CLI: Async Login | Handle login error, ") + response.description());
        switch (response.kind()) {
        case Kind::dpcNonCompliant: {
            const std::optional<DPCResult> &dpc = response.dpcResult();
            return CLIEventOutcome::failure(ZQError::fromStatus(std::nullopt,
                                                                dpc ? dpc->errorMessage : std::nullopt,
                                                                std::nullopt, ZQError::DEFAULT_ERROR_DOMAIN));
        }
        case Kind::sdpSWGConfigVerificationFailed:
            return CLIEventOutcome::failure(
                ZQError::fromStatus(std::nullopt, QStringLiteral("SWG Configuration Verification Failed"),
                                    std::nullopt, ZQError::DEFAULT_ERROR_DOMAIN));
        default:
            return CLIEventOutcome::failure(response.error().value_or(ZQError()));
        }
    }
    cliLog(QStringLiteral("CLI: Async Login | Wait for login succes event"));
    if (checkIfXPCEventReceived(CLIXPCResponse::plain(Kind::sdpLoginSuccess))) {
        cliLog(QStringLiteral("CLI: Async Login | SDP Logged in -> success"));
        checkDPCStatus();
        checkSWGStatus();
        return CLIEventOutcome::success();
    }
    cliLog(QStringLiteral("CLI: Async Login | Default case"));
    return CLIEventOutcome::unavailable();
}

CLIEventOutcome AgentCLI::outcomeAfterDaemonRestart(CLIOperationAction action)
{
    const XQVPNConnectionState state = KestrovaXPC::connectionState();
    cliLog(QStringLiteral("CLI: Async | Daemon restarted, state: ") + xqVPNConnectionStateName(state) +
           QStringLiteral(", isLoggedIn: ") + boolText(KestrovaXPC::isLoggedIn()));
    bool done = false;
    switch (action) {
    case CLIOperationAction::vpnConnect: {
        const auto current = KestrovaXPC::currentNetwork();
        const bool ours = current && CLIConnectTracker::shared().stillOurs(current);
        // A daemon that took the request over carries on with it: its events still come.
        if (ours && state == XQVPNConnectionState::connecting)
            return CLIEventOutcome::unavailable();
        done = ours && state == XQVPNConnectionState::connected;
        break;
    }
    case CLIOperationAction::vpnDisconnect:
        done = state == XQVPNConnectionState::disconnected;
        break;
    case CLIOperationAction::environment:
    case CLIOperationAction::logout:
        done = !KestrovaXPC::isLoggedIn();
        break;
    default:
        done = KestrovaXPC::isLoggedIn();
        break;
    }
    if (done)
        return CLIEventOutcome::success();
    return CLIEventOutcome::failure(ZQError::fromStatus(
        std::nullopt, QStringLiteral("com.kestrovad restarted before it answered"), std::nullopt));
}

void AgentCLI::checkDPCStatus()
{
    if (!checkIfXPCEventReceived(CLIXPCResponse::plain(Kind::dpcPending)))
        return;
    cliLog(QStringLiteral("CLI: Async Login | DPC case..."));
    const QList<CLIXPCResponse> responses = xpcResponses();
    const CLIXPCResponse *last = nullptr;
    for (auto it = responses.crbegin(); it != responses.crend(); ++it) {
        if (it->kind() == Kind::sdpDPCComplianceStatusChanged) {
            last = &*it;
            break;
        }
    }
    if (!last) {
        cliLog(QStringLiteral("CLI: Async Login | DPC case, no DPC status, waiting..."));
        return;
    }
    cliLog(QStringLiteral("CLI: Async Login | DPC case, Check DPC status"));
    const DPCComplianceStatus status = last->complianceStatus();
    if (status == DPCComplianceStatus::compliant) {
        cliLog(QStringLiteral("CLI: Async Login | DPC case, Check DPC status = Compliant"));
        outputManager().doPrint(QStringLiteral("DPC Check passed"));
        return;
    }
    cliLog(QStringLiteral("CLI: Async Login | DPC case, Check DPC status = default, waiting error..."));
    QString word = QStringLiteral("Pending");
    if (status == DPCComplianceStatus::nonCompliant)
        word = QStringLiteral("NonCompliant");
    else if (status == DPCComplianceStatus::disabled)
        word = QStringLiteral("Disabled");
    outputManager().doPrint(QStringLiteral("DPC Check status: ") + word);
}

void AgentCLI::checkSWGStatus()
{
    if (!checkIfXPCEventReceived(CLIXPCResponse::plain(Kind::sdpSWGValidationStarted)))
        return;
    outputManager().doPrint(QStringLiteral("SWG validation started"));
    const QList<CLIXPCResponse> responses = xpcResponses();
    for (auto it = responses.crbegin(); it != responses.crend(); ++it) {
        if (it->kind() == Kind::sdpSWGStateChanged) {
            outputManager().doPrint(QStringLiteral("SWG state changed to ") + boolText(it->swgState()));
            return;
        }
    }
    cliLog(QStringLiteral("No SWG State Changed events found"));
}

bool AgentCLI::checkIfXPCEventReceived(const CLIXPCResponse &eventType)
{
    cliLog(QStringLiteral("CLI: Check does event exists in array: ") + eventType.description());
    const QList<CLIXPCResponse> responses = xpcResponses();
    const bool found = responses.contains(eventType);
    cliLog(found ? QStringLiteral("CLI: Event exists") : QStringLiteral("CLI: Event doesn't exist"));
    return found;
}
