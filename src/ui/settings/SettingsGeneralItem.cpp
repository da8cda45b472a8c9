/*
 * Answers, for a row of the General tab, what it shows and what a change to it sends, working from
 * the row and the inputs passed in. On the display side, pendingItem maps a row to its field in
 * the pending settings; isOn reads that field's value and isLocked its enforced flag, and
 * switchRowLayout turns the lock into a badge, a lock sign or a plain switch. On the sending side,
 * daemonItem and analyticsType map a row to the daemon's item and to the event. No changing state
 * is kept here, so equal inputs give equal answers.
 */
#include "ui/settings/SettingsGeneralItem.h"

#include "shared/LocalizationKey.h"

namespace SettingsGeneralRules {

using Item = SettingsGeneralItem;

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. It is written out apart from the enum: a new enumerator does not appear here until
// it is added by hand.
const QList<SettingsGeneralItem> &allItems()
{
    static const QList<SettingsGeneralItem> items{
        Item::languagePreferences,           Item::connectOnLaunch, Item::enableNotifications,
        Item::enableIASecurityNotifications, Item::appVersion,      Item::automaticUpdates,
        Item::extensiveLogsCollection,       Item::useGatewayDNS,
    };
    return items;
}

int titleKey(SettingsGeneralItem item)
{
    switch (item) {
    case Item::languagePreferences:
        return LocalizationKey::settingsLanguagePreferences;
    case Item::connectOnLaunch:
        return LocalizationKey::settingsConnectOnLaunch;
    case Item::enableNotifications:
        return LocalizationKey::settingsEnableNotifications;
    case Item::enableIASecurityNotifications:
        return LocalizationKey::settingsEnableIASecurityNotifications;
    case Item::appVersion:
        return LocalizationKey::settingsAppVersion;
    case Item::automaticUpdates:
        return LocalizationKey::settingsAutomaticUpdates;
    case Item::extensiveLogsCollection:
        return LocalizationKey::settingsTemporaryExtensiveLogsCollection;
    // The last row leaves the switch for the final return, which gives the function a result on
    // every path. With no default label, a compiler that checks switches over enums can point out
    // an enumerator left out here.
    case Item::useGatewayDNS:
        break;
    }
    return LocalizationKey::settingsUseGatewayDns;
}

std::optional<int> descriptionKey(SettingsGeneralItem item)
{
    switch (item) {
    case Item::connectOnLaunch:
        return LocalizationKey::settingsConnectOnLaunchDesc;
    case Item::enableNotifications:
        return LocalizationKey::settingsEnableNotificationsDesc;
    case Item::enableIASecurityNotifications:
        return LocalizationKey::settingsEnableIASecurityNotificationsDesc;
    case Item::automaticUpdates:
        return LocalizationKey::settingsAutomaticUpdatesDesc;
    case Item::extensiveLogsCollection:
        return LocalizationKey::settingsTemporaryExtensiveLogsCollectionDesc;
    case Item::useGatewayDNS:
        return LocalizationKey::settingsUseGatewayDnsDesc;
    case Item::languagePreferences:
    case Item::appVersion:
        break;
    }
    return std::nullopt;
}

int rowHeight(SettingsGeneralItem item)
{
    return item == Item::appVersion ? 80 : 40;
}

namespace {

// Links a row to its field in the pending settings, for isOn and isLocked. The pointer leads into
// the caller's object, so it must not outlive it. Null means that the row has no such field:
// language, version and extensive logs.
const ZQSettingBoolItem *pendingItem(SettingsGeneralItem item, const ZQSettings &pending)
{
    switch (item) {
    case Item::connectOnLaunch:
        return &pending.connectOnLaunch;
    case Item::enableNotifications:
        return &pending.showNotifications;
    case Item::enableIASecurityNotifications:
        return &pending.showIASecurityNotifications;
    case Item::automaticUpdates:
        return &pending.autoUpdate;
    case Item::useGatewayDNS:
        return &pending.stubDNSLeak;
    case Item::languagePreferences:
    case Item::appVersion:
    case Item::extensiveLogsCollection:
        break;
    }
    return nullptr;
}

} // namespace

// Extensive logs take their state from the separate status flag, as they have no pending field.
// The language and version rows have neither, so they answer false.
bool isOn(SettingsGeneralItem item, const SettingsGeneralInputs &inputs)
{
    if (item == Item::extensiveLogsCollection)
        return inputs.extensiveLogsEnabled;
    const ZQSettingBoolItem *setting = pendingItem(item, inputs.pending);
    return setting && setting->value;
}

bool isLocked(SettingsGeneralItem item, const SettingsGeneralInputs &inputs)
{
    // Always-On locks this row even when its own setting is not enforced, so the check comes
    // before the field is read.
    if (item == Item::connectOnLaunch && inputs.alwaysOnInForce)
        return true;
    const ZQSettingBoolItem *setting = pendingItem(item, inputs.pending);
    return setting && setting->enforced;
}

// Covers the same five rows as pendingItem; a new daemon-backed switch needs an entry in both, or
// it would be drawn from one value and have nothing to send.
std::optional<ZQSettingsGeneralItem> daemonItem(SettingsGeneralItem item)
{
    switch (item) {
    case Item::connectOnLaunch:
        return ZQSettingsGeneralItem::connectOnLaunch;
    case Item::enableNotifications:
        return ZQSettingsGeneralItem::notifications;
    case Item::enableIASecurityNotifications:
        return ZQSettingsGeneralItem::securityNotifications;
    case Item::automaticUpdates:
        return ZQSettingsGeneralItem::autoUpdate;
    case Item::useGatewayDNS:
        return ZQSettingsGeneralItem::gatewayDNS;
    case Item::languagePreferences:
    case Item::appVersion:
    case Item::extensiveLogsCollection:
        break;
    }
    return std::nullopt;
}

std::optional<AnalyticsEventType> analyticsType(SettingsGeneralItem item, bool on)
{
    switch (item) {
    case Item::connectOnLaunch:
        return on ? AnalyticsEventType::connectOnLaunchOn : AnalyticsEventType::connectOnLaunchOff;
    case Item::enableNotifications:
        return on ? AnalyticsEventType::notificationsOn : AnalyticsEventType::notificationsOff;
    case Item::automaticUpdates:
        return on ? AnalyticsEventType::autoUpdateOn : AnalyticsEventType::autoUpdateOff;
    // Rows without an event end here, security notifications and gateway DNS among them. Because
    // of the default label, a new row also gets no event until it is given a case.
    default:
        break;
    }
    return std::nullopt;
}

bool isCheckForUpdatesEnabled(const SettingsGeneralInputs &inputs)
{
    // Reads the applied value, while isOn reads the pending one. If automatic updates are pending
    // on but applied off, the switch shows on and the button stays usable.
    return !inputs.appliedAutoUpdate;
}

SwitchRowLayout switchRowLayout(SettingsGeneralItem item, const SettingsGeneralInputs &inputs)
{
    SwitchRowLayout layout;
    const bool locked = isLocked(item, inputs);
    layout.switchEnabled = !locked;
    // Connect on launch under Always-On gives the badge, no switch and no lock sign. The same row
    // locked by its enforced flag alone goes to the branch below: the switch stays visible but
    // disabled, with the lock sign beside it.
    if (item == Item::connectOnLaunch && locked && inputs.alwaysOnInForce) {
        layout.badge = ProtocolIndicatorViewState::setByAdminAlwaysOn;
        layout.showsSwitch = false;
    } else if (locked) {
        layout.showsLock = true;
    }
    return layout;
}

} // namespace SettingsGeneralRules
