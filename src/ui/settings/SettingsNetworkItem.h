#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "ui/settings/ProtocolIndicatorViewState.h"

#include <QList>
#include <QString>

#include <optional>

// What the Network tab's rules read: the pending settings (what the next connection uses), the
// number of trusted networks the list row shows, and the daemon's live state.
struct SettingsNetworkInputs
{
    ZQSettings pending;
    int trustedNetworkCount = 0;
    XQVPNConnectionState connectionState = XQVPNConnectionState::disconnected;
    bool alwaysOnInForce = false;   // Always-On in force on the daemon
    bool killSwitchInForce = false; // the kill switch in force on the daemon
    bool settingsChangingDisabled = false;
};

// The Network tab's items and their rules. Plain functions of the inputs, read afresh at every
// reload: which rows, on, disabled, enforced, the badge shown instead of the switch.
enum class SettingsNetworkItem { alwaysOn, killSwitch, wiFiSecurity, trustedNetworks, trustedNetworksList };

namespace SettingsNetworkRules {

inline constexpr int switchRowHeight = 66;
inline constexpr int listRowBaseHeight = 81;
inline constexpr int trustedNetworkRowHeight = 38;

// Title and description keys (the list row has no description).
int titleKey(SettingsNetworkItem item);
std::optional<int> descriptionKey(SettingsNetworkItem item);
// The daemon's item; none for the list row.
std::optional<ZQSettingsNetworkItem> daemonItem(SettingsNetworkItem item);
// The analytics event type of switching on or off; none for the kill switch and the list row.
std::optional<AnalyticsEventType> analyticsType(SettingsNetworkItem item, bool on);
// "alwaysOn", "killSwitch", ... for log lines.
QString name(SettingsNetworkItem item);

// The rows, in order: three switch rows, and the trusted list last while trusted networks are in
// use (or the list is enforced) with Always-On off and Wi-Fi security on.
QList<SettingsNetworkItem> rows(const SettingsNetworkInputs &inputs);
bool isOn(SettingsNetworkItem item, const SettingsNetworkInputs &inputs);
bool isDisabled(SettingsNetworkItem item, const SettingsNetworkInputs &inputs);
bool isEnforced(SettingsNetworkItem item, const SettingsNetworkInputs &inputs);
// 66 for a switch row; 81 + 38 per trusted network for the list row.
int rowHeight(SettingsNetworkItem item, const SettingsNetworkInputs &inputs);
// The badge a switch row shows instead of its switch; none shows the switch.
std::optional<ProtocolIndicatorViewState> badge(SettingsNetworkItem item,
                                                const SettingsNetworkInputs &inputs);

} // namespace SettingsNetworkRules
