#pragma once

#include "appcli/commands/CLISettingsItems.h"
#include "appcli/operations/CLIOperationAction.h"
#include "platform/vpnapi/XQVPNProtocol.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

class AgentCLI;

// A requested value: text or a list of names after parsing; on/off, a protocol or the list
// after the cast.
using CLISettingValue = std::variant<QString, QStringList, bool, XQVPNProtocol>;

struct CLISettingChange
{
    SettingItemCLI item;
    CLISettingValue value;

    friend bool operator==(const CLISettingChange &, const CLISettingChange &) = default;
};

// The settings to list, or the error line that ends the command.
struct CLISettingsSelection
{
    QList<SettingItemCLI> items;
    std::optional<QString> error;
};

// The requested changes, or the error line that ends the command.
struct CLISettingChanges
{
    QList<CLISettingChange> changes;
    std::optional<QString> error;
};

// "settings" and "settings set": settings read and changed by key.
class CLISettingsCommands
{
public:
    CLISettingsCommands() = delete;

    // Runs the step when it belongs to this group; false leaves it to the engine.
    static bool perform(CLIOperationAction step, AgentCLI &agent);

    // Pipeline steps; each prints and ends the process through the agent's output manager.
    static void settingsGet(AgentCLI &agent);
    static void settingsSet(AgentCLI &agent);

    // --- reading -----------------------------------------------------------------------------
    static CLISettingsSelection defineGetNetworkItemsFromArgs(const QStringList &arguments);
    static QString settingValueText(SettingItemCLI item, const ZQSettings &settings, XQVPNProtocol current);
    // One line per setting: "<name>:" padded to 35 characters, then the value text.
    static QString settingsListing(const QList<SettingItemCLI> &items, const ZQSettings &settings,
                                   XQVPNProtocol current);

    // --- changing ----------------------------------------------------------------------------
    static CLISettingChanges defineSetNetworkItemsFromArgs(const QStringList &arguments);
    static QList<CLISettingChange> parseSetSettingsEqualNotation(const QStringList &arguments);
    static CLISettingChanges parseSetSettingsSpaceNotation(const QStringList &arguments);
    static QList<CLISettingChange> castProvidedValues(const QList<CLISettingChange> &incomeValues);
    static EvaluationDecision evaluate(SettingItemCLI item, const CLISettingValue &newValue,
                                       const ZQSettings &settings, XQVPNProtocol current);
    // Sends the change to the daemon and records it in `settings` and `protocolInUse`, against
    // which the command's later changes are checked (the daemon's report comes only later); false
    // when the setting has no request or the value the wrong type.
    static bool changeSettingValue(SettingItemCLI item, const CLISettingValue &newValue, ZQSettings &settings,
                                   XQVPNProtocol &protocolInUse);
    // The printed line for one change; `requestSent` only matters for `allowed`.
    static QString decisionLine(SettingItemCLI item, const CLISettingValue &value,
                                const EvaluationDecision &decision, bool requestSent);
    // The value as the log shows it.
    static QString valueText(const CLISettingValue &value);
};
