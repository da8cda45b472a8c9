#pragma once

#include <QList>
#include <QString>

#include <optional>

// The commands of the command line; the raw value is the keyword.
enum class CLIOperationAction : int {
    start,
    exit,
    delay,
    resetAgent,
    environment,
    checkEnv,
    help,
    placeholderHelp,
    loginWebStart,
    loginWebFinish,
    loginImplicitToken,
    loginStatus,
    logout,
    vpnStatus,
    networksList,
    vpnConnect,
    vpnDisconnect,
    settingsSet,
    settingsGet,
    appVersionCheck,
    updateCheck,
    update,
    downloadUpdate,
    prepareForDowngrade,
};

// Every case, in case order.
QList<CLIOperationAction> allCLIOperationActions();
// The keyword ("login start", "status", ...).
QString cliOperationActionRawValue(CLIOperationAction action);
// Exact, case-sensitive keyword match; none for any other text.
std::optional<CLIOperationAction> cliOperationActionFromRawValue(const QString &rawValue);
// The case name ("vpnConnect").
QString cliOperationActionCaseName(CLIOperationAction action);
bool cliOperationActionIsAsync(CLIOperationAction action);
bool cliOperationActionSkipsConflictingInstancesCheck(CLIOperationAction action);
// False for a command that runs without the daemon link (no connection is made for it).
// The help and the version: printed at once, before any other start-up step.
bool cliOperationActionAnswersAtOnce(CLIOperationAction action);
bool cliOperationActionNeedsDaemon(CLIOperationAction action);

// One row of the help table: its order is the help order and the keyword match order.
struct CLIHelpRow
{
    CLIOperationAction command;
    QString helpText;
};
const QList<CLIHelpRow> &cliHelpTable();
