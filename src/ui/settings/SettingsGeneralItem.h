#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "ui/settings/ProtocolIndicatorViewState.h"

#include <QList>
#include <QString>

#include <optional>

// What the General tab's rules read: the pending settings, the daemon's Always-On in force, the
// extensive-log collection status and the applied automatic-updates value.
struct SettingsGeneralInputs
{
    ZQSettings pending;
    bool alwaysOnInForce = false;
    bool extensiveLogsEnabled = false;
    bool appliedAutoUpdate = false;
};

// The General tab's eight rows, in order.
enum class SettingsGeneralItem {
    languagePreferences,
    connectOnLaunch,
    enableNotifications,
    enableIASecurityNotifications,
    appVersion,
    automaticUpdates,
    extensiveLogsCollection,
    useGatewayDNS,
};

namespace SettingsGeneralRules {

const QList<SettingsGeneralItem> &allItems();
int titleKey(SettingsGeneralItem item);
// Filled with the application's name where the text names it; none for language and version.
std::optional<int> descriptionKey(SettingsGeneralItem item);
// 80 for the version row, 40 for the others.
int rowHeight(SettingsGeneralItem item);

bool isOn(SettingsGeneralItem item, const SettingsGeneralInputs &inputs);
// Fixed by the organisation; connect on launch also while Always-On is in force.
bool isLocked(SettingsGeneralItem item, const SettingsGeneralInputs &inputs);
// The daemon's general item a change sends; none for language, version and extensive logs.
std::optional<ZQSettingsGeneralItem> daemonItem(SettingsGeneralItem item);
std::optional<AnalyticsEventType> analyticsType(SettingsGeneralItem item, bool on);
// The check-for-updates button is usable while automatic updates are off (applied settings).
bool isCheckForUpdatesEnabled(const SettingsGeneralInputs &inputs);

// How a switch row shows itself.
struct SwitchRowLayout
{
    std::optional<ProtocolIndicatorViewState> badge; // instead of the switch
    bool showsSwitch = true;
    bool showsLock = false;
    bool switchEnabled = true;
};
SwitchRowLayout switchRowLayout(SettingsGeneralItem item, const SettingsGeneralInputs &inputs);

} // namespace SettingsGeneralRules
