/*
 * Turns a command into its pipeline of steps and sends each step to the code that carries it out.
 * A step holds exactly one of three enums, and the methods branch on which one it is. operations()
 * expands the main command into a list, and perform() runs a single step: it offers the step to
 * the command classes first and leaves what they don't take to the engine's performStep. The steps
 * keep no state of their own, so whatever one step passes to the next has to live outside them, as
 * in the engine handed to perform().
 */
#include "appcli/operations/CLIOperationProtocol.h"

#include "appcli/AgentCLI.h"
#include "appcli/commands/CLIConnectionCommands.h"
#include "appcli/commands/CLINetworksListCommand.h"
#include "appcli/commands/CLISettingsCommands.h"
#include "appcli/commands/CLISignInCommands.h"
#include "appcli/commands/CLIUpdateCommands.h"

#include <QStringList>

QString cliOperationAssertRawValue(CLIOperationAssert check)
{
    switch (check) {
    case CLIOperationAssert::assertLoggedOut:
        return QStringLiteral("assertLoggedOut");
    case CLIOperationAssert::assertLoggedIn:
        return QStringLiteral("assertLoggedIn");
    case CLIOperationAssert::assertPossibleToDisconnected:
        return QStringLiteral("assertPossibleToDisconnected");
    }
    // Only a value outside the enumerators gets here, and it yields a null string. With no default
    // label, compilers can warn when a new enumerator lacks a case.
    return {};
}

QString cliOperationResultRawValue(CLIOperationResult result)
{
    switch (result) {
    case CLIOperationResult::vpnStatusResult:
        return QStringLiteral("vpnStatusResult");
    case CLIOperationResult::vpnListResult:
        return QStringLiteral("vpnListResult");
    case CLIOperationResult::vpnDisconnectResult:
        return QStringLiteral("vpnDisconnectResult");
    case CLIOperationResult::versionResult:
        return QStringLiteral("versionResult");
    case CLIOperationResult::updateCheckResult:
        return QStringLiteral("updateCheckResult");
    }
    return {};
}

bool CLIOperationProtocol::isAsync() const
{
    if (const auto *action = std::get_if<CLIOperationAction>(&m_step))
        return cliOperationActionIsAsync(*action);
    // Checks and result printers count as synchronous.
    return false;
}

// Expands by one level only. Most pipelines contain their own command as a step, for example
// logout gives [assertLoggedIn, logout, loginStatus], so expanding the steps again would never
// end. The enums turn into steps through the non-explicit constructors. A check or a result
// printer as main operation gives an empty list.
QList<CLIOperationProtocol> CLIOperationProtocol::operations() const
{
    const auto *action = std::get_if<CLIOperationAction>(&m_step);
    if (!action)
        return {};
    using A = CLIOperationAction;
    using C = CLIOperationAssert;
    using R = CLIOperationResult;
    switch (*action) {
    case A::loginWebStart:
        // Has no loginStatus at the end, unlike the other two logins: the sign-in continues in the
        // browser, and loginWebFinish takes the callback and shows the status.
        return {C::assertLoggedOut, A::loginWebStart};
    case A::loginStatus:
        return {A::loginStatus};
    case A::loginImplicitToken:
        return {C::assertLoggedOut, A::loginImplicitToken, A::loginStatus};
    case A::loginWebFinish:
        return {C::assertLoggedOut, A::loginWebFinish, A::loginStatus};
    case A::logout:
        return {C::assertLoggedIn, A::logout, A::loginStatus};
    case A::vpnStatus:
        return {C::assertLoggedIn, R::vpnStatusResult};
    case A::networksList:
        return {C::assertLoggedIn, R::vpnListResult};
    case A::vpnConnect:
        return {C::assertLoggedIn, A::vpnConnect, R::vpnStatusResult};
    case A::vpnDisconnect:
        // The login check stands before the narrower disconnect check, and both before the action
        // they guard.
        return {C::assertLoggedIn, C::assertPossibleToDisconnected, A::vpnDisconnect, R::vpnDisconnectResult};
    case A::settingsSet:
        return {A::settingsSet};
    case A::settingsGet:
        return {A::settingsGet};
    case A::appVersionCheck:
        return {A::appVersionCheck, R::versionResult};
    case A::updateCheck:
        return {C::assertLoggedIn, A::appVersionCheck, A::updateCheck, R::updateCheckResult};
    case A::update:
        // Starts with the same three steps as updateCheck, then downloads and updates in place of
        // printing the check's result.
        return {C::assertLoggedIn, A::appVersionCheck, A::updateCheck, A::downloadUpdate, A::update};
    case A::environment:
        // Changing the environment also logs out, and here logout has no assertLoggedIn before it,
        // so the command isn't limited to a logged-in user.
        return {A::environment, A::logout, A::loginStatus};
    case A::checkEnv:
        return {A::checkEnv};
    case A::help:
        return {A::help};
    case A::exit:
        return {A::exit};
    case A::resetAgent:
        return {A::resetAgent};
    case A::delay:
        return {A::delay};
    case A::prepareForDowngrade:
        return {A::prepareForDowngrade};
    // These expand to nothing. downloadUpdate still runs, but as a step inside the update
    // pipeline.
    case A::start:
    case A::placeholderHelp:
    case A::downloadUpdate:
        return {};
    }
    return {};
}

void CLIOperationProtocol::perform(AgentCLI &agent) const
{
    // Steps whose handlers live with their commands.
    if (const auto *value = std::get_if<CLIOperationAction>(&m_step)) {
        // Each class returns true when it has taken the step, and || stops at the first that does,
        // so a step is handled once. Two classes claiming the same action would make this order
        // matter.
        if (CLISignInCommands::perform(*value, agent) || CLIUpdateCommands::perform(*value, agent) ||
            CLISettingsCommands::perform(*value, agent))
            return;
        switch (*value) {
        case CLIOperationAction::vpnConnect:
            return CLIConnectionCommands::connect(agent);
        case CLIOperationAction::vpnDisconnect:
            return CLIConnectionCommands::disconnect(agent);
        // Not an error: the step leaves the switch and reaches performStep below.
        default:
            break;
        }
    } else if (const auto *value = std::get_if<CLIOperationResult>(&m_step)) {
        // Only the update commands are asked here; the remaining printers are picked by the
        // switch.
        if (CLIUpdateCommands::perform(*value, agent))
            return;
        switch (*value) {
        case CLIOperationResult::vpnStatusResult:
            return CLIConnectionCommands::vpnStatusResult(agent);
        case CLIOperationResult::vpnDisconnectResult:
            return CLIConnectionCommands::vpnDisconnectResult(agent);
        case CLIOperationResult::vpnListResult:
            return CLINetworksListCommand::networksListResult(agent);
        default:
            break;
        }
    }
    // Reached by all checks and by actions and results not taken above. The generic lambda
    // receives the held enum in its own type, so performStep has to accept all three types, and a
    // fourth alternative in the variant would need support there too.
    std::visit([&agent](auto step) { agent.performStep(step); }, m_step);
}

// Of action(), assertion() and result(), exactly one returns a value for a given step.
std::optional<CLIOperationAction> CLIOperationProtocol::action() const
{
    if (const auto *value = std::get_if<CLIOperationAction>(&m_step))
        return *value;
    return std::nullopt;
}

std::optional<CLIOperationAssert> CLIOperationProtocol::assertion() const
{
    if (const auto *value = std::get_if<CLIOperationAssert>(&m_step))
        return *value;
    return std::nullopt;
}

std::optional<CLIOperationResult> CLIOperationProtocol::result() const
{
    if (const auto *value = std::get_if<CLIOperationResult>(&m_step))
        return *value;
    return std::nullopt;
}

QString CLIOperationProtocol::description() const
{
    if (const auto *value = std::get_if<CLIOperationAction>(&m_step))
        return cliOperationActionCaseName(*value);
    if (const auto *value = std::get_if<CLIOperationAssert>(&m_step))
        return cliOperationAssertRawValue(*value);
    // With the other two alternatives ruled out, this get can't throw; a fourth alternative would
    // need its own branch before it.
    return cliOperationResultRawValue(std::get<CLIOperationResult>(m_step));
}

QString describeOperations(const QList<CLIOperationProtocol> &operations)
{
    // An empty list comes out as "[]".
    QStringList names;
    for (const auto &operation : operations)
        names.append(operation.description());
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}
