/*
 * Reads and changes the VPN settings from the command line. For reading, words are turned into a
 * selection of items and printed as an aligned listing. For changing, words pass through parsing,
 * casting to typed values, evaluation against the current settings and, if allowed, a request
 * through KestrovaXPC. settingsSet keeps one working copy of the settings and the protocol in use;
 * changeSettingValue records sent changes there, so later changes in the same command are judged
 * by the earlier ones. Each evaluated change yields one printed line.
 */
#include "appcli/commands/CLISettingsCommands.h"

#include "appcli/AgentCLI.h"
#include "appcli/CLILog.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "shared/StringExtensions.h"

namespace {

// Width of the name with its colon. leftJustified pads but does not cut, so a longer name pushes
// its value to the right. An 11-character name plus colon gets 23 blanks.
constexpr qsizetype kNameColumnWidth = 35;

// castProvidedValues drops these items before evaluation. The list matches the cases evaluate
// answers with denied, and the two should be kept in step. A new enumerator counts as writable
// here until it is added.
bool isReadOnly(SettingItemCLI item)
{
    using S = SettingItemCLI;
    switch (item) {
    case S::forcedUpdate:
    case S::stubDNSLeak:
    case S::disableSignOut:
    case S::wiredTrustedNetworksEnabled:
    case S::wiredTrustedNetworksList:
        return true;
    default:
        return false;
    }
}

// Does not return null: without settings from KestrovaXPC a default-constructed set stands in, so
// callers may dereference the result at once.
std::shared_ptr<ZQSettings> currentSettings()
{
    if (auto settings = KestrovaXPC::settings())
        return settings;
    return std::make_shared<ZQSettings>();
}

// Enforced first, so an enforced setting is reported as such whatever value was asked for.
EvaluationDecision onOffRule(const ZQSettingBoolItem &item, const CLISettingValue &newValue)
{
    if (item.enforced)
        return EvaluationDecision::enforcedByAdmin();
    // Asking for the value already in force sends no request and is not a failure. With the item
    // on, "on" gives alreadyInstalled and "off" gives allowed.
    if (const bool *value = std::get_if<bool>(&newValue))
        return *value == item.value ? EvaluationDecision::alreadyInstalled() : EvaluationDecision::allowed();
    return EvaluationDecision::incorrectType();
}

// Together with generalItemOf this decides which request changeSettingValue sends. No item is in
// both mappings, and one that is in neither cannot be changed as an on/off setting.
std::optional<ZQSettingsNetworkItem> networkItemOf(SettingItemCLI item)
{
    switch (item) {
    case SettingItemCLI::alwaysOn:
        return ZQSettingsNetworkItem::alwaysOn;
    case SettingItemCLI::killSwitch:
        return ZQSettingsNetworkItem::killSwitch;
    case SettingItemCLI::automaticWifiSecurity:
        return ZQSettingsNetworkItem::wifiSecurity;
    case SettingItemCLI::trustedWifiStatus:
        return ZQSettingsNetworkItem::trustedNetworks;
    default:
        return std::nullopt;
    }
}

std::optional<ZQSettingsGeneralItem> generalItemOf(SettingItemCLI item)
{
    switch (item) {
    case SettingItemCLI::connectOnLaunch:
        return ZQSettingsGeneralItem::connectOnLaunch;
    case SettingItemCLI::showNotifications:
        return ZQSettingsGeneralItem::notifications;
    case SettingItemCLI::autoUpdate:
        return ZQSettingsGeneralItem::autoUpdate;
    case SettingItemCLI::crashReport:
        return ZQSettingsGeneralItem::crashReport;
    default:
        return std::nullopt;
    }
}

QString quotedNames(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    return quoted.join(QStringLiteral(", "));
}

} // namespace

// False means the step is neither of these two and nothing was done, so the caller can offer it
// elsewhere.
bool CLISettingsCommands::perform(CLIOperationAction step, AgentCLI &agent)
{
    switch (step) {
    case CLIOperationAction::settingsGet:
        settingsGet(agent);
        return true;
    case CLIOperationAction::settingsSet:
        settingsSet(agent);
        return true;
    default:
        return false;
    }
}

// --- reading -------------------------------------------------------------------------------------

CLISettingsSelection CLISettingsCommands::defineGetNetworkItemsFromArgs(const QStringList &arguments)
{
    QStringList words = arguments;
    if (words.isEmpty()) {
        cliLog(QStringLiteral("CLI: No arguments -> print all setting options"));
        return {allSettingItemsCLI(), std::nullopt};
    }
    // "set" is refused only as the first word. A first "get" is optional and removed below, so
    // "get" followed by a key selects the same as the key alone.
    if (words.first() == QLatin1String("set")) {
        cliLog(QStringLiteral("CLI: Incorrect first argument, providen set argument instead of get/empty"));
        return {{}, QStringLiteral("Error: Incorrect argument to read settings")};
    }
    if (words.first() == QLatin1String("get")) {
        cliLog(QStringLiteral("CLI: First argument is get - OK, -> remove it"));
        words.removeFirst();
        if (words.isEmpty()) {
            cliLog(QStringLiteral("CLI: No more arguments -> print all setting options"));
            return {allSettingItemsCLI(), std::nullopt};
        }
    }

    cliLog(QStringLiteral("CLI: User defined options to present, start parsing..."));
    QList<SettingItemCLI> items;
    for (const QString &word : std::as_const(words)) {
        const QString key = normalisedSettingKey(word);
        // Each word is checked against the keys of every item, so the selection follows the order
        // of the words and a repeated word lists its item again. A word without a match is logged
        // and adds nothing.
        for (SettingItemCLI item : allSettingItemsCLI()) {
            if (settingItemCLIKeys(item).contains(key)) {
                items.append(item);
                cliLog(QStringLiteral("CLI: Found option: ") + settingItemCLIDisplayName(item) +
                       QStringLiteral(" for providen arg: ") + key);
            } else {
                cliLog(QStringLiteral("CLI: Not found option for providen arg: ") + key);
            }
        }
    }
    cliLog(QStringLiteral("CLI: Parsing finished..."));
    return {items, std::nullopt};
}

QString CLISettingsCommands::settingValueText(SettingItemCLI item, const ZQSettings &settings,
                                              XQVPNProtocol current)
{
    // The protocol has two values to show: the one in use, handed in separately, and the default
    // held in the settings. Other items have their text made by cliDescription.
    if (item == SettingItemCLI::vpnProtocol) {
        // The trailing blank before the enforced mark is part of the established layout.
        return xqVPNProtocolName(current) + QStringLiteral(", default: ") + settings.vpnProtocol.value +
               QLatin1Char(' ') + (settings.vpnProtocol.enforced ? QStringLiteral(" (enforced)") : QString());
    }
    return cliDescription(settingItemCLIItem(item, settings));
}

QString CLISettingsCommands::settingsListing(const QList<SettingItemCLI> &items, const ZQSettings &settings,
                                             XQVPNProtocol current)
{
    QStringList lines;
    for (SettingItemCLI item : items) {
        const QString name = settingItemCLIDisplayName(item) + QLatin1Char(':');
        lines.append(name.leftJustified(kNameColumnWidth, QLatin1Char(' ')) +
                     settingValueText(item, settings, current));
    }
    return lines.join(QLatin1Char('\n'));
}

void CLISettingsCommands::settingsGet(AgentCLI &agent)
{
    cliLog(QStringLiteral("CLI: Get settings called..."));
    const CLISettingsSelection selection = defineGetNetworkItemsFromArgs(agent.arguments());
    if (selection.error) {
        agent.outputManager().doExit(*selection.error);
        return;
    }
    const auto settings = currentSettings();
    // The protocol in use is asked for separately because the settings object supplies only the
    // default and its enforced mark.
    agent.outputManager().doPrint(
        settingsListing(selection.items, *settings, KestrovaXPC::currentVPNProtocol()));
    agent.outputManager().doExit(0);
}

// --- changing ------------------------------------------------------------------------------------

QList<CLISettingChange> CLISettingsCommands::parseSetSettingsEqualNotation(const QStringList &arguments)
{
    QList<CLISettingChange> changes;
    for (const QString &argument : arguments) {
        // Exactly one "=" is accepted: "a" gives one part and "a=b=c" three, and both are skipped.
        // "a=" gives two parts with an empty value, which passes here and is sorted out by the
        // later steps.
        const QStringList parts = argument.split(QLatin1Char('='));
        if (parts.size() != 2) {
            cliLog(QStringLiteral("CLI: Argument contains more that 2 values, skip it"));
            continue;
        }
        const auto item = settingItemCLIFromKey(parts.at(0));
        if (!item) {
            cliLog(QStringLiteral(
                "CLI: Argument incorrect, no SettingItemCLI was founded for this key, skip it"));
            continue;
        }
        // The value is split at commas and trimmed, so "Home, Office" becomes two names. An empty
        // value becomes a list with one empty name, which evaluate rejects as an incorrect type. A
        // name that itself contains a comma has to be given in the space notation.
        if (*item == SettingItemCLI::trustedWifiList) {
            QStringList names;
            for (const QString &name : parts.at(1).split(QLatin1Char(',')))
                names.append(name.trimmed());
            changes.append({*item, names});
        } else {
            changes.append({*item, parts.at(1)});
        }
    }
    return changes;
}

CLISettingChanges CLISettingsCommands::parseSetSettingsSpaceNotation(const QStringList &arguments)
{
    // At least a key and one value are needed; the accesses to the first and second word below
    // rely on this.
    if (arguments.size() < 2) {
        cliLog(QStringLiteral("CLI: Argument contains less that 2 values, return"));
        return {{}, QStringLiteral("Error: Input incorrect, number of arguments are incorrect")};
    }
    const auto item = settingItemCLIFromKey(arguments.first());
    if (!item)
        return {{}, QStringLiteral("Error: Input incorrect, CLI doesn' support this setting key")};
    // The trusted list takes all words after the key, one name per word and commas kept. Any other
    // item uses only the second word and ignores the rest.
    if (*item == SettingItemCLI::trustedWifiList)
        return {{{*item, arguments.mid(1)}}, std::nullopt};
    return {{{*item, arguments.at(1)}}, std::nullopt};
}

CLISettingChanges CLISettingsCommands::defineSetNetworkItemsFromArgs(const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        cliLog(QStringLiteral("CLI: Arguments was not provided by user"));
        return {{}, QStringLiteral("Error: Incorrect argument to set settings")};
    }
    // The equal notation wins as soon as one word parses, and words that did not parse are then
    // dropped. Only when none does are the same words read as key and value. A single "key=on"
    // with an unknown key therefore ends with the error about the number of arguments.
    const QList<CLISettingChange> equal = parseSetSettingsEqualNotation(arguments);
    if (!equal.isEmpty())
        return {equal, std::nullopt};
    return parseSetSettingsSpaceNotation(arguments);
}

// Turns the parsed text into the type evaluate expects for each item: a protocol, a list of names
// or a bool. Changes that do not fit are left out without a printed line; if none remain,
// settingsSet ends with its format error. Order and duplicates are kept.
QList<CLISettingChange> CLISettingsCommands::castProvidedValues(const QList<CLISettingChange> &incomeValues)
{
    cliLog(QStringLiteral("CLI: Cast provided values to correct types or skip incorrect ones"));
    QList<CLISettingChange> result;
    for (const CLISettingChange &change : incomeValues) {
        if (isReadOnly(change.item))
            continue;
        const QString *text = std::get_if<QString>(&change.value);
        if (change.item == SettingItemCLI::vpnProtocol) {
            if (text) {
                if (const auto protocol = xqVPNProtocolFromRawName(*text))
                    result.append({change.item, *protocol});
            }
        } else if (change.item == SettingItemCLI::trustedWifiList) {
            if (std::holds_alternative<QStringList>(change.value))
                result.append(change);
        } else if (text && *text == QLatin1String("on")) {
            result.append({change.item, true});
        } else if (text && *text == QLatin1String("off")) {
            result.append({change.item, false});
        }
    }
    return result;
}

// Judges one change without sending or recording anything. The result depends only on the
// arguments, so the caller must pass settings and a protocol that already include the changes sent
// earlier in the command.
EvaluationDecision CLISettingsCommands::evaluate(SettingItemCLI item, const CLISettingValue &newValue,
                                                 const ZQSettings &settings, XQVPNProtocol current)
{
    using S = SettingItemCLI;
    switch (item) {
    case S::vpnProtocol: {
        // The organisation's protocol is not the user's to change, like any enforced setting.
        if (settings.vpnProtocol.enforced)
            return EvaluationDecision::enforcedByAdmin();
        const auto *protocol = std::get_if<XQVPNProtocol>(&newValue);
        if (!protocol)
            return EvaluationDecision::incorrectType();
        // Compared with the protocol in use, not with the default in the settings: choosing the
        // default is still a change while another protocol is active.
        return *protocol == current ? EvaluationDecision::alreadyInstalled() : EvaluationDecision::allowed();
    }
    case S::trustedWifiList: {
        if (settings.trustedWifiList.enforced)
            return EvaluationDecision::enforcedByAdmin();
        const auto *names = std::get_if<QStringList>(&newValue);
        // An empty list is refused, so the trusted networks cannot be cleared this way. One blank
        // name rejects the whole list. Trimming serves the test only; accepted names are passed on
        // as given. The list is not compared with the present one, so the same names again are
        // allowed.
        if (!names || names->isEmpty())
            return EvaluationDecision::incorrectType();
        for (const QString &name : *names) {
            if (name.trimmed().isEmpty()) {
                cliLog(QStringLiteral("CLI: Trusted WiFi name is empty"));
                return EvaluationDecision::incorrectType();
            }
        }
        return EvaluationDecision::allowed();
    }
    case S::killSwitch: {
        const bool *value = std::get_if<bool>(&newValue);
        // Kill switch can be turned on only while always-on is on; turning it off needs no such
        // condition. Turning on always-on and then kill switch in one command works, because the
        // first change is recorded before the second is judged. In the reverse order the kill
        // switch is refused if always-on was off.
        if (!settings.alwaysOn.value && value && *value)
            return EvaluationDecision::requiredAnotherFeature(S::alwaysOn);
        return onOffRule(settings.killSwitch, newValue);
    }
    case S::alwaysOn:
    case S::automaticWifiSecurity:
    case S::trustedWifiStatus:
    case S::connectOnLaunch:
    case S::showNotifications:
    case S::showIASecurity:
    case S::autoUpdate:
    case S::crashReport:
        // The cast is unchecked, so a case may be listed above only if settingItemCLIItem returns
        // a ZQSettingBoolItem for it; any other type would be undefined behaviour.
        return onOffRule(static_cast<const ZQSettingBoolItem &>(settingItemCLIItem(item, settings)),
                         newValue);
    case S::forcedUpdate:
    case S::stubDNSLeak:
    case S::disableSignOut:
    case S::wiredTrustedNetworksEnabled:
    case S::wiredTrustedNetworksList:
        return EvaluationDecision::denied();
    }
    // Covers a value outside the enumerators. The switch has no default, which lets a compiler
    // warn when a new item is not handled.
    return EvaluationDecision::denied();
}

// Sends one change that evaluate has allowed and records it in the caller's copies where later
// checks depend on it. True means the request was handed to KestrovaXPC, not that the daemon
// confirmed it. False means nothing was sent, because of a wrong value type or an item without a
// matching request.
bool CLISettingsCommands::changeSettingValue(SettingItemCLI item, const CLISettingValue &newValue,
                                             ZQSettings &settings, XQVPNProtocol &protocolInUse)
{
    cliLog(QStringLiteral("CLI: Request to change value..."));
    const QString incorrectType = QStringLiteral("CLI: Value has got incorrect type");

    if (item == SettingItemCLI::vpnProtocol) {
        const auto *protocol = std::get_if<XQVPNProtocol>(&newValue);
        if (!protocol) {
            cliLog(incorrectType);
            return false;
        }
        // The completion only writes a log line; neither the return value nor the recorded
        // protocol waits for it. Recording it makes a repeat of the same protocol in this command
        // count as already set.
        KestrovaXPC::changeVPNProtocol(*protocol,
                                       [] { cliLog(QStringLiteral("CLI: New protocol set complete")); });
        protocolInUse = *protocol;
        return true;
    }

    if (item == SettingItemCLI::trustedWifiList) {
        const auto *names = std::get_if<QStringList>(&newValue);
        if (!names) {
            cliLog(incorrectType);
            return false;
        }
        // Only the name is known here; the hardware address stays empty.
        QList<ZQWiFiNetwork> networks;
        for (const QString &name : *names)
            networks.append(ZQWiFiNetwork(name));
        // The names are sent as one list in a single request. Nothing is recorded in settings,
        // since evaluate reads only the enforced mark of this item.
        KestrovaXPC::userUpdateTrustedNetworks(networks, [] {});
        return true;
    }

    const auto networkItem = networkItemOf(item);
    const auto generalItem = generalItemOf(item);
    // An item without a mapping, such as showIASecurity, ends here even though evaluate may allow
    // it; decisionLine then reports it as not supported.
    if (!networkItem && !generalItem)
        return false;
    const bool *isOn = std::get_if<bool>(&newValue);
    if (!isOn) {
        cliLog(incorrectType);
        return false;
    }
    if (generalItem) {
        KestrovaXPC::setGeneralSetting(*generalItem, *isOn);
        // The lookup may give no item; the request has been sent by then, so the result is true
        // either way.
        if (ZQSettingBoolItem *recorded = settings.generalItem(*generalItem))
            recorded->value = *isOn;
        return true;
    }
    KestrovaXPC::setNetworkSetting(*networkItem, *isOn);
    if (ZQSettingBoolItem *recorded = settings.networkItem(*networkItem))
        recorded->value = *isOn;
    // Keeps the rule from evaluate that kill switch needs always-on. With both on, turning
    // always-on off sends a second request for kill switch and records it, so a later "off" for
    // kill switch in the same command is reported as already set.
    if (item == SettingItemCLI::alwaysOn && !*isOn && settings.killSwitch.value) {
        cliLog(QStringLiteral("CLI: Disable KillSwitch because it required alwaysOn"));
        KestrovaXPC::setNetworkSetting(ZQSettingsNetworkItem::killSwitch, false);
        settings.killSwitch.value = false;
    }
    return true;
}

QString CLISettingsCommands::valueText(const CLISettingValue &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *names = std::get_if<QStringList>(&value))
        return quotedNames(*names);
    if (const auto *on = std::get_if<bool>(&value))
        return onOffText(*on);
    // The three types above are ruled out, so the value must hold a protocol. A further type in
    // CLISettingValue needs its own branch before this line, because std::get throws
    // std::bad_variant_access on a mismatch.
    return xqVPNProtocolName(std::get<XQVPNProtocol>(value));
}

// Builds the printed line for one change. requestSent matters only for an allowed decision, where
// it separates a change that was sent from one that had no matching request.
QString CLISettingsCommands::decisionLine(SettingItemCLI item, const CLISettingValue &value,
                                          const EvaluationDecision &decision, bool requestSent)
{
    const QString name = settingItemCLIDisplayName(item);
    using K = EvaluationDecision::Kind;
    switch (decision.kind) {
    case K::allowed:
        if (!requestSent)
            return name +
                   QStringLiteral(" option doesn't supported or daemon hasn't got this option to change");
        if (const auto *names = std::get_if<QStringList>(&value))
            return name + QStringLiteral(" was set to ") + quotedNames(*names);
        return name + QStringLiteral(" option was set to ") + valueText(value);
    case K::alreadyInstalled:
        // Only on/off values are named in this line; a protocol gets the general wording.
        if (const auto *on = std::get_if<bool>(&value))
            return name + QStringLiteral(" already set to ") + onOffText(*on);
        return name + QStringLiteral(" already set to this value");
    case K::enforcedByAdmin:
        return name + QStringLiteral(" is enforced");
    case K::requiredAnotherFeature:
        return name + QStringLiteral(" available only with ") +
               (decision.required ? settingItemCLIDisplayName(*decision.required) : QString()) +
               QStringLiteral(" option");
    case K::incorrectType:
        return name + QStringLiteral(" providen value has got incorrect type");
    case K::denied:
        return name + QStringLiteral(" option doesn't supported \"set\" operation");
    }
    return {};
}

void CLISettingsCommands::settingsSet(AgentCLI &agent)
{
    CLIOutputManagerProtocol &output = agent.outputManager();
    cliLog(QStringLiteral("CLI: Set settings called..."));
    const CLISettingChanges parsed = defineSetNetworkItemsFromArgs(agent.arguments());
    if (parsed.error) {
        output.doExit(*parsed.error);
        return;
    }
    // Casting comes before evaluation because parsed switches and protocols are still text, which
    // evaluate would reject as an incorrect type.
    const QList<CLISettingChange> changes = castProvidedValues(parsed.changes);
    if (changes.isEmpty()) {
        cliLog(QStringLiteral("CLI: Setting options to change not found"));
        output.doExit(QStringLiteral("Error: Input arguments incorrect or use bad format"));
        return;
    }

    // Read once: each change sent is recorded here before the next one is checked.
    ZQSettings settings = *currentSettings();
    XQVPNProtocol protocolInUse = KestrovaXPC::currentVPNProtocol();
    QStringList lines;
    // A change the user asked for and did not get makes the command fail; "already set" does not.
    bool refused = false;
    for (const CLISettingChange &change : changes) {
        cliLog(QStringLiteral("CLI: Start evaluation, item = ") + settingItemCLIDisplayName(change.item) +
               QStringLiteral(", value = ") + valueText(change.value));
        const EvaluationDecision decision = evaluate(change.item, change.value, settings, protocolInUse);
        cliLog(QStringLiteral("CLI: Decision = ") + decision.description());
        bool sent = false;
        if (decision.kind == EvaluationDecision::Kind::allowed) {
            cliLog(QStringLiteral("CLI: Try to change value..."));
            // Changes are sent one by one as they are judged, so a later refusal does not undo
            // those already sent.
            sent = changeSettingValue(change.item, change.value, settings, protocolInUse);
            cliLog(sent ? QStringLiteral("CLI: Value was changed")
                        : QStringLiteral("CLI: Option doesn't supported"));
        }
        lines.append(decisionLine(change.item, change.value, decision, sent));
        // One refusal is enough for status 1, whatever else succeeded. A change that was sent, one
        // already in force and one enforced by the administrator give three lines and status 1;
        // without the enforced one the status is 0.
        if (decision.kind != EvaluationDecision::Kind::alreadyInstalled && !sent)
            refused = true;
    }
    // All lines are printed together, in the order of the changes, and before doExit, which ends
    // the process.
    output.doPrint(lines.join(QLatin1Char('\n')));
    output.doExit(refused ? 1 : 0);
}
