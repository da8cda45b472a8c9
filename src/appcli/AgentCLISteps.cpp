#include "appcli/AgentCLI.h"

#include "appcli/CLILog.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "shared/StringExtensions.h"

#include <QStringList>

// The steps of the pipelines: checks, the actions built so far, and the result printers.

void AgentCLI::performStep(CLIOperationAction action)
{
    using A = CLIOperationAction;
    switch (action) {
    case A::start:
    case A::vpnStatus:
    case A::networksList:
        return;
    case A::help:
    case A::placeholderHelp:
        showHelp();
        return;
    case A::logout:
        logout();
        return;
    case A::loginStatus:
        loginStatus();
        return;
    default:
        notAvailable(cliOperationActionCaseName(action));
        return;
    }
}

void AgentCLI::performStep(CLIOperationAssert check)
{
    if (const auto failure = assertionFailure(check))
        outputManager().doExit(*failure);
}

void AgentCLI::performStep(CLIOperationResult result)
{
    notAvailable(cliOperationResultRawValue(result));
}

void AgentCLI::notAvailable(const QString &stepName)
{
    const auto main = mainOperation().action();
    const QString keyword = main ? cliOperationActionRawValue(*main) : mainOperation().description();
    logweave::cliLogger().error(QStringLiteral("CLI: Step not available in this build: ") + stepName,
                                {logweave::Tag::CLI});
    outputManager().doExit(QStringLiteral("Error: \"") + keyword +
                           QStringLiteral("\" is not available in this version"));
}

std::optional<QString> AgentCLI::assertionFailure(CLIOperationAssert check)
{
    switch (check) {
    case CLIOperationAssert::assertLoggedOut:
        if (KestrovaXPC::isLoggedIn())
            return QStringLiteral("Error: already logged in");
        return std::nullopt;
    case CLIOperationAssert::assertLoggedIn:
        if (!KestrovaXPC::isLoggedIn())
            return QStringLiteral("Error: not logged in");
        return std::nullopt;
    case CLIOperationAssert::assertPossibleToDisconnected: {
        const auto network = KestrovaXPC::currentNetwork();
        const QString name = quotedName(network ? network->name : QStringLiteral("(UNDEFINED)"));
        const XQVPNConnectionState state = KestrovaXPC::connectionState();
        const bool alwaysOn = KestrovaXPC::enableAlwaysON();
        if (alwaysOn || KestrovaXPC::wifiSecurityActivated()) {
            return QStringLiteral("Error: Can't disconnect ") + xqVPNConnectionStateName(state) +
                   QStringLiteral(" network ") + name +
                   (alwaysOn ? QStringLiteral("; Reason: Always ON enabled")
                             : QStringLiteral("; Reason: Automatic Wi-Fi Security activated"));
        }
        if (state == XQVPNConnectionState::disconnected)
            return QStringLiteral("Error: network ") + name + QStringLiteral(" is already disconnected");
        return std::nullopt;
    }
    }
    return std::nullopt;
}

QString AgentCLI::helpText() const
{
    QString text =
        QStringLiteral("OVERVIEW: ") + m_appName + QStringLiteral(" agent\n\nUSAGE: ") + m_appName +
        QStringLiteral(" <subcommand>\n\nREQUIREMENT: com.kestrovad process should be launched\n\nOPTIONS:\n"
                       "-h, --help              Show help information.\n\nSUBCOMMANDS:\n");
    const QString indent(24, QLatin1Char(' '));
    for (const CLIHelpRow &row : cliHelpTable()) {
        const QStringList pieces = row.helpText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (pieces.isEmpty())
            continue;
        text += QLatin1Char('\n') +
                cliOperationActionRawValue(row.command).leftJustified(24, QLatin1Char(' '), true) +
                pieces.first();
        for (qsizetype i = 1; i < pieces.size(); ++i)
            text += QLatin1Char('\n') + indent + pieces.at(i);
    }
    return text;
}

void AgentCLI::showHelp()
{
    outputManager().doPrint(helpText());
    outputManager().doExit(0);
}

void AgentCLI::logout()
{
    cliLog(QStringLiteral("CLI: Start logout..."));
    beginWaitForAnswer();
    KestrovaXPC::logout();
    cliLog(QStringLiteral("CLI: Logout finished..."));
}

QString AgentCLI::loginStatusText() const
{
    if (!KestrovaXPC::isLoggedIn())
        return QStringLiteral("Logged in: NO");
    QString dpc = QStringLiteral("Pending");
    switch (KestrovaXPC::dpcComplianceStatus()) {
    case DPCComplianceStatus::compliant:
        dpc = QStringLiteral("Compliant");
        break;
    case DPCComplianceStatus::nonCompliant:
        dpc = QStringLiteral("NonCompliant");
        break;
    case DPCComplianceStatus::disabled:
        dpc = QStringLiteral("Disabled");
        break;
    default:
        break;
    }
    const SIAFeatureData sia = KestrovaXPC::siaFeatureData();
    const QStringList lines{
        QStringLiteral("YES"),
        QStringLiteral("User:      ") + KestrovaXPC::recentUserEmail().value_or(QStringLiteral("UNDEFINED")),
        QStringLiteral("Tenant:    ") + KestrovaXPC::recentWorkspace().value_or(QStringLiteral("UNDEFINED")),
        QStringLiteral("DPC:\t") + dpc,
        QStringLiteral("SWG:\t") +
            (sia.isSWGEnabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled")),
        QStringLiteral("WF State:\t") + sia.webFilterState,
        QStringLiteral("MP State:\t") + sia.malwareProtectionState,
    };
    return QStringLiteral("Logged in: ") + lines.join(QLatin1Char('\n'));
}

void AgentCLI::loginStatus()
{
    cliLog(QStringLiteral("CLI: Checking user status"));
    outputManager().doPrint(loginStatusText());
    outputManager().doExit(0);
}
