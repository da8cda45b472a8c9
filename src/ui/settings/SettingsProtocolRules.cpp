/*
 * Decides from the inputs alone how each protocol row looks and what it accepts; nothing is stored
 * between calls. Two conditions drive the answers: a limited network puts OpenVPN in place of the
 * daemon's protocol, and a running change overrides the badge of every row. The greying and the
 * select button are derived from that badge, so a new state has to be weighed in both.
 */
#include "ui/settings/SettingsProtocolRules.h"

#include "shared/LocalizationKey.h"

namespace SettingsProtocolRules {

int titleKey(VPNProtocols protocol)
{
    switch (protocol) {
    case VPNProtocols::openVPN:
        return LocalizationKey::openvpnTitle;
    case VPNProtocols::wireguard:
        return LocalizationKey::wireguardTitle;
    case VPNProtocols::automatic:
        // Leaves the switch for the shared return, which also serves a value outside the enum.
        break;
    }
    return LocalizationKey::automaticTitle;
}

int descriptionKey(VPNProtocols protocol)
{
    switch (protocol) {
    case VPNProtocols::openVPN:
        return LocalizationKey::openvpnVpnProtocolDesc;
    case VPNProtocols::wireguard:
        return LocalizationKey::wireguardVpnProtocolDesc;
    case VPNProtocols::automatic:
        break;
    }
    return LocalizationKey::automaticVpnProtocolDesc;
}

bool isLimited(const SettingsProtocolInputs &inputs)
{
    // An empty flag means the state is not known yet and counts as not limited.
    return inputs.isLimitedNetwork.value_or(false);
}

ProtocolIndicatorViewState selectionState(VPNProtocols row, const SettingsProtocolInputs &inputs)
{
    // While limited the daemon's number is ignored: if it says WireGuard, the OpenVPN row is still
    // the selected one and the WireGuard row is not.
    const VPNProtocols inUse =
        isLimited(inputs) ? VPNProtocols::openVPN : vpnProtocolFromXpc(inputs.daemonProtocol);
    return row == inUse ? ProtocolIndicatorViewState::selected : ProtocolIndicatorViewState::notSelected;
}

ProtocolIndicatorViewState state(VPNProtocols row, const SettingsProtocolInputs &inputs)
{
    return inputs.changeInProgress ? ProtocolIndicatorViewState::changeProtocolInProgress
                                   : selectionState(row, inputs);
}

bool showsAlternateRoute(VPNProtocols row, const SettingsProtocolInputs &inputs)
{
    return isLimited(inputs) && row != VPNProtocols::openVPN;
}

bool isGreyed(VPNProtocols row, const SettingsProtocolInputs &inputs)
{
    // A running change greys all rows, the one in use included. Otherwise only a limited network
    // greys, and it spares OpenVPN.
    switch (state(row, inputs)) {
    case ProtocolIndicatorViewState::alwaysOn:
    case ProtocolIndicatorViewState::disconnectToEdit:
    case ProtocolIndicatorViewState::changeProtocolInProgress:
        return true;
    default:
        break;
    }
    return showsAlternateRoute(row, inputs);
}

bool acceptsClicks(const SettingsProtocolInputs &inputs)
{
    return !isLimited(inputs) && !inputs.changeInProgress;
}

bool showsSelectButton(VPNProtocols row, const SettingsProtocolInputs &inputs, bool hovered)
{
    if (isLimited(inputs))
        return false;
    // Comparing the badge also covers a running change: the state is then
    // changeProtocolInProgress, so no row offers the button.
    return hovered && state(row, inputs) == ProtocolIndicatorViewState::notSelected;
}

std::chrono::milliseconds releaseDelay(bool connected)
{
    return connected ? std::chrono::milliseconds(5000) : std::chrono::milliseconds(500);
}

AnalyticsEvent changeEvent(VPNProtocols chosen, VPNProtocols previous, const QString &chosenTitle)
{
    return AnalyticsEvent(AnalyticsCategory::userInteraction, AnalyticsEventType::protocolChanged,
                          std::nullopt, AnalyticsTrigger::button(chosenTitle),
                          {{AnalyticsParameter::vpnProtocol, analyticsValue(chosen)},
                           {AnalyticsParameter::previousVpnProtocol, analyticsValue(previous)}});
}

} // namespace SettingsProtocolRules
