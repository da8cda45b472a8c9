/*
 * Decides what the network settings tab shows, as functions that keep no state and work only from
 * their arguments. rows() picks the items; isOn, isDisabled, isEnforced, badge and rowHeight then
 * describe each one from the same inputs, and the remaining functions map an item to its text
 * keys, daemon item, analytics event or name. Pending Always-On overrides several other pending
 * values, while the in-force flags matter for the two switches that follow a live connection and
 * for the badge. The trusted list is the odd item out: it has no switch, so it mostly takes the
 * fallback after each switch statement.
 */
#include "ui/settings/SettingsNetworkItem.h"

#include "shared/LocalizationKey.h"

namespace SettingsNetworkRules {

namespace {

// Every state other than disconnected counts, so the live values are used as soon as the state
// leaves disconnected, not only once a connection is complete.
bool connected(const SettingsNetworkInputs &inputs)
{
    return inputs.connectionState != XQVPNConnectionState::disconnected;
}

} // namespace

// The list item breaks out to the final return, as in the functions below. With no default label,
// compilers that check enum switches can warn when a new item is not handled.
int titleKey(SettingsNetworkItem item)
{
    switch (item) {
    case SettingsNetworkItem::alwaysOn:
        return LocalizationKey::settingsNetworkAlwaysOn;
    case SettingsNetworkItem::killSwitch:
        return LocalizationKey::settingsNetworkKillSwitch;
    case SettingsNetworkItem::wiFiSecurity:
        return LocalizationKey::settingsNetworkWifiSecurity;
    case SettingsNetworkItem::trustedNetworks:
        return LocalizationKey::settingsNetworkTrustedNetworks;
    case SettingsNetworkItem::trustedNetworksList:
        break;
    }
    return LocalizationKey::settingsNetworkTrustedNetworksList;
}

std::optional<int> descriptionKey(SettingsNetworkItem item)
{
    switch (item) {
    case SettingsNetworkItem::alwaysOn:
        return LocalizationKey::settingsNetworkAlwaysOnDesc;
    case SettingsNetworkItem::killSwitch:
        return LocalizationKey::settingsNetworkKillSwitchDesc;
    case SettingsNetworkItem::wiFiSecurity:
        return LocalizationKey::settingsNetworkWifiSecurityDesc;
    case SettingsNetworkItem::trustedNetworks:
        return LocalizationKey::settingsNetworkTrustedNetworksDesc;
    case SettingsNetworkItem::trustedNetworksList:
        break;
    }
    return std::nullopt;
}

// An empty result tells the controller there is nothing to send to the daemon for this item.
std::optional<ZQSettingsNetworkItem> daemonItem(SettingsNetworkItem item)
{
    switch (item) {
    case SettingsNetworkItem::alwaysOn:
        return ZQSettingsNetworkItem::alwaysOn;
    case SettingsNetworkItem::killSwitch:
        return ZQSettingsNetworkItem::killSwitch;
    case SettingsNetworkItem::wiFiSecurity:
        return ZQSettingsNetworkItem::wifiSecurity;
    case SettingsNetworkItem::trustedNetworks:
        return ZQSettingsNetworkItem::trustedNetworks;
    case SettingsNetworkItem::trustedNetworksList:
        break;
    }
    return std::nullopt;
}

std::optional<AnalyticsEventType> analyticsType(SettingsNetworkItem item, bool on)
{
    switch (item) {
    case SettingsNetworkItem::alwaysOn:
        return on ? AnalyticsEventType::alwaysOnOn : AnalyticsEventType::alwaysOnOff;
    case SettingsNetworkItem::wiFiSecurity:
        return on ? AnalyticsEventType::wifiSecurityOn : AnalyticsEventType::wifiSecurityOff;
    case SettingsNetworkItem::trustedNetworks:
        return on ? AnalyticsEventType::trustedNetworksOn : AnalyticsEventType::trustedNetworksOff;
    case SettingsNetworkItem::killSwitch:
    case SettingsNetworkItem::trustedNetworksList:
        break;
    }
    return std::nullopt;
}

// The controller also builds widget object names from this, such as
// "SettingsNetworkViewCell_wiFiSecurity", so changing a string changes more than the log.
QString name(SettingsNetworkItem item)
{
    switch (item) {
    case SettingsNetworkItem::alwaysOn:
        return QStringLiteral("alwaysOn");
    case SettingsNetworkItem::killSwitch:
        return QStringLiteral("killSwitch");
    case SettingsNetworkItem::wiFiSecurity:
        return QStringLiteral("wiFiSecurity");
    case SettingsNetworkItem::trustedNetworks:
        return QStringLiteral("trustedNetworks");
    case SettingsNetworkItem::trustedNetworksList:
        break;
    }
    return QStringLiteral("trustedNetworksList");
}

QList<SettingsNetworkItem> rows(const SettingsNetworkInputs &inputs)
{
    const ZQSettings &p = inputs.pending;
    QList<SettingsNetworkItem> list{SettingsNetworkItem::alwaysOn, SettingsNetworkItem::wiFiSecurity,
                                    SettingsNetworkItem::trustedNetworks};
    // Always-On or missing Wi-Fi security hides the list even when it is enforced. With Always-On
    // off, security on and the list enforced, the list is shown although trustedWifiStatus is
    // false.
    if (p.alwaysOn.value || !p.automaticWifiSecurity.value)
        return list;
    if (p.trustedWifiList.enforced || p.trustedWifiStatus.value)
        list.append(SettingsNetworkItem::trustedNetworksList);
    return list;
}

// Gives the position the switch shows, which can differ from the stored value. While connected,
// the Always-On and kill switch items follow what is in force; the Wi-Fi items use pending values
// throughout.
bool isOn(SettingsNetworkItem item, const SettingsNetworkInputs &inputs)
{
    const ZQSettings &p = inputs.pending;
    switch (item) {
    case SettingsNetworkItem::alwaysOn:
        // For example, if Always-On is pending but not in force during a connection, this gives
        // false, while the Wi-Fi security item already gives true because it reads the pending
        // value.
        return connected(inputs) ? inputs.alwaysOnInForce : p.alwaysOn.value;
    case SettingsNetworkItem::killSwitch:
        // Pending Always-On implies the kill switch, so this test comes before the choice between
        // live and stored values.
        if (p.alwaysOn.value)
            return true;
        return connected(inputs) ? inputs.killSwitchInForce : p.killSwitch.value;
    case SettingsNetworkItem::wiFiSecurity:
        return p.alwaysOn.value || p.automaticWifiSecurity.value;
    case SettingsNetworkItem::trustedNetworks:
        // The stored status may still be true here. With Wi-Fi security off the switch reads off,
        // and it reads on again once security returns, without the status having changed.
        if (p.alwaysOn.value || !p.automaticWifiSecurity.value)
            return false;
        return p.trustedWifiList.enforced || p.trustedWifiStatus.value;
    case SettingsNetworkItem::trustedNetworksList:
        break;
    }
    return false;
}

// Tells whether the user is kept from changing an item, either because it is enforced or because
// another setting decides it. Always-On depends on its own enforcement alone, so it can still be
// turned off to free the others.
bool isDisabled(SettingsNetworkItem item, const SettingsNetworkInputs &inputs)
{
    const ZQSettings &p = inputs.pending;
    switch (item) {
    case SettingsNetworkItem::alwaysOn:
        return p.alwaysOn.enforced;
    case SettingsNetworkItem::killSwitch:
        return inputs.settingsChangingDisabled || p.alwaysOn.value || p.killSwitch.enforced;
    case SettingsNetworkItem::wiFiSecurity:
        return p.automaticWifiSecurity.enforced || p.alwaysOn.value;
    case SettingsNetworkItem::trustedNetworks:
        // Enforcement is read from the trusted list, not from trustedWifiStatus, matching isOn and
        // isEnforced.
        return p.alwaysOn.value || p.trustedWifiList.enforced || !p.automaticWifiSecurity.value;
    case SettingsNetworkItem::trustedNetworksList:
        break;
    }
    return false;
}

// Narrower than isDisabled: only enforcement counts, so an item blocked by Always-On is disabled
// but not enforced. badge() relies on this difference.
bool isEnforced(SettingsNetworkItem item, const SettingsNetworkInputs &inputs)
{
    const ZQSettings &p = inputs.pending;
    switch (item) {
    case SettingsNetworkItem::alwaysOn:
        return p.alwaysOn.enforced;
    case SettingsNetworkItem::killSwitch:
        return p.killSwitch.enforced;
    case SettingsNetworkItem::wiFiSecurity:
        return p.automaticWifiSecurity.enforced;
    case SettingsNetworkItem::trustedNetworks:
        return p.trustedWifiList.enforced;
    case SettingsNetworkItem::trustedNetworksList:
        break;
    }
    return false;
}

int rowHeight(SettingsNetworkItem item, const SettingsNetworkInputs &inputs)
{
    // Three networks give 81 + 3 * 38 = 195. A negative count is treated as zero and gives 81.
    if (item == SettingsNetworkItem::trustedNetworksList)
        return listRowBaseHeight + trustedNetworkRowHeight * qMax(0, inputs.trustedNetworkCount);
    return switchRowHeight;
}

std::optional<ProtocolIndicatorViewState> badge(SettingsNetworkItem item, const SettingsNetworkInputs &inputs)
{
    if (item == SettingsNetworkItem::trustedNetworksList)
        return std::nullopt;
    // Tested before enforcement, so an enforced Wi-Fi security row shows the Always-On badge while
    // Always-On is in force. The flag is the live one: with Always-On merely pending, the row is
    // disabled but gets no badge from this test. The Always-On row itself can only get setByAdmin.
    if (item != SettingsNetworkItem::alwaysOn && inputs.alwaysOnInForce)
        return ProtocolIndicatorViewState::alwaysOn;
    if (isEnforced(item, inputs))
        return ProtocolIndicatorViewState::setByAdmin;
    return std::nullopt;
}

} // namespace SettingsNetworkRules
