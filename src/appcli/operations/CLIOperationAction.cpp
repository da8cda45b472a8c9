/*
 * Keeps the fixed facts about the commands: keyword, case name, flags and help text. The
 * enumerator's number ties them together, serving as index into the table of names and as bit
 * position in the flag masks. Parsing goes from typed text to enumerator by searching that table,
 * while the other queries start from the enumerator. Nothing here changes at run time, so the
 * functions can be called in any order.
 */
#include "appcli/operations/CLIOperationAction.h"

#include <array>

namespace {

// The keyword is what the user types, caseName is what descriptions show; they can differ, as with
// "reset" and "resetAgent".
struct ActionInfo
{
    const char *keyword;
    const char *caseName;
};

// Entry order must equal the enumerator order, because the position is the only link between them:
// resetAgent is 3, so "reset" stands at index 3. An entry out of place would give commands each
// other's keywords.
constexpr std::array<ActionInfo, 24> kActions{{
    {"start", "start"},
    {"exit", "exit"},
    {"delay", "delay"},
    {"reset", "resetAgent"},
    {"env", "environment"},
    {"checkEnv", "checkEnv"},
    {"help", "help"},
    {"placeholderHelp", "placeholderHelp"},
    {"login start", "loginWebStart"},
    {"login", "loginWebFinish"},
    {"login token", "loginImplicitToken"},
    {"login status", "loginStatus"},
    {"logout", "logout"},
    {"status", "vpnStatus"},
    {"list", "networksList"},
    {"connect", "vpnConnect"},
    {"disconnect", "vpnDisconnect"},
    {"settings set", "settingsSet"},
    {"settings", "settingsGet"},
    {"version", "appVersionCheck"},
    {"checkUpdate", "updateCheck"},
    {"update", "update"},
    {"downloadUpdate", "downloadUpdate"},
    {"prepareForDowngrade", "prepareForDowngrade"},
}};

// Bit sets over the case numbers.
constexpr quint32 bit(CLIOperationAction action)
{
    // vpnConnect is case 15, giving 1 << 15 = 0x8000. The 24 cases use bits 0 to 23; a quint32 has
    // room for 32.
    return 1u << static_cast<int>(action);
}
// Cases 0, 8, 10, 12, 15, 16 and 23, so the mask is 0x819501. A command not listed here counts as
// synchronous.
constexpr quint32 kAsync = bit(CLIOperationAction::start) | bit(CLIOperationAction::loginWebStart) |
                           bit(CLIOperationAction::loginImplicitToken) | bit(CLIOperationAction::logout) |
                           bit(CLIOperationAction::vpnConnect) | bit(CLIOperationAction::vpnDisconnect) |
                           bit(CLIOperationAction::prepareForDowngrade);
// Cases 1, 2, 3 and 23, so the mask is 0x80000E.
constexpr quint32 kSkipsConflictCheck = bit(CLIOperationAction::exit) | bit(CLIOperationAction::delay) |
                                        bit(CLIOperationAction::resetAgent) |
                                        bit(CLIOperationAction::prepareForDowngrade);

const ActionInfo &actionInfo(CLIOperationAction action)
{
    // at() throws std::out_of_range for a value outside the table instead of reading past its end.
    return kActions.at(static_cast<size_t>(action));
}

} // namespace

QList<CLIOperationAction> allCLIOperationActions()
{
    QList<CLIOperationAction> all;
    for (size_t i = 0; i < kActions.size(); ++i)
        all.append(static_cast<CLIOperationAction>(i));
    return all;
}

QString cliOperationActionRawValue(CLIOperationAction action)
{
    return QString::fromLatin1(actionInfo(action).keyword);
}

std::optional<CLIOperationAction> cliOperationActionFromRawValue(const QString &rawValue)
{
    // Compares the whole text, so "login" finds loginWebFinish and not "login start". Should two
    // entries share a keyword, the first would win.
    for (size_t i = 0; i < kActions.size(); ++i) {
        if (rawValue == QLatin1String(kActions[i].keyword))
            return static_cast<CLIOperationAction>(i);
    }
    return std::nullopt;
}

QString cliOperationActionCaseName(CLIOperationAction action)
{
    return QString::fromLatin1(actionInfo(action).caseName);
}

bool cliOperationActionIsAsync(CLIOperationAction action)
{
    return (kAsync & bit(action)) != 0;
}

bool cliOperationActionSkipsConflictingInstancesCheck(CLIOperationAction action)
{
    return (kSkipsConflictCheck & bit(action)) != 0;
}

bool cliOperationActionAnswersAtOnce(CLIOperationAction action)
{
    return action == CLIOperationAction::help || action == CLIOperationAction::appVersionCheck;
}

// Builds on cliOperationActionAnswersAtOnce, so a command added there stops needing the daemon
// too. False for exit, help and appVersionCheck, true for the rest.
bool cliOperationActionNeedsDaemon(CLIOperationAction action)
{
    // "exit" talks to the tray application over its own socket only.
    return action != CLIOperationAction::exit && !cliOperationActionAnswersAtOnce(action);
}

const QList<CLIHelpRow> &cliHelpTable()
{
    using A = CLIOperationAction;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Longer keywords stand before the one they begin with: the three two-word login
    // commands before "login", "settings set" before "settings". Keep this when adding rows, since
    // the row order is also the match order. start, placeholderHelp and downloadUpdate have no
    // row.
    static const QList<CLIHelpRow> table{
        {A::loginWebStart,
         QStringLiteral(
             "Open authentication session in default browser.\nAlso you can change login environment in this "
             "command.\nPredefined or with custom properties.")},
        {A::loginStatus, QStringLiteral("Login status\n")},
        {A::loginImplicitToken,
         QStringLiteral(
             "Login using implicit token. Specify tenant, your email, and management API key.\nUsage: login "
             "token <tenant> <email> <apiKey>\nUse - as <apiKey> to read the key from standard input "
             "(other local users can see command words).")},
        {A::loginWebFinish, QStringLiteral("Login using callback url from browser")},
        {A::logout, QStringLiteral("Logout")},
        {A::vpnStatus, QStringLiteral("Current VPN status")},
        {A::networksList, QStringLiteral("All available networks")},
        {A::vpnConnect, QStringLiteral("Connect to VPN")},
        {A::vpnDisconnect, QStringLiteral("Disconnect from VPN")},
        {A::settingsSet, QStringLiteral("Set settings value")},
        {A::settingsGet, QStringLiteral("Read settings value (all for default)")},
        {A::appVersionCheck, QStringLiteral("Get Agent Version")},
        {A::updateCheck, QStringLiteral("Check for available Update")},
        {A::update, QStringLiteral("Perform Update if available")},
        {A::environment, QStringLiteral("Set your environment (predefined or custom)")},
        {A::checkEnv, QStringLiteral("Check which environment do you use")},
        {A::help, QStringLiteral("Show help for CLI")},
        {A::exit, QStringLiteral("Force close UI Process")},
        {A::resetAgent, QStringLiteral("Reset Agent")},
        {A::delay, QStringLiteral("Delay before next operation")},
        {A::prepareForDowngrade,
         QStringLiteral("Prepare for downgrade.\nUsage: prepareForDowngrade <targetVersion>")},
    };
    return table;
}
