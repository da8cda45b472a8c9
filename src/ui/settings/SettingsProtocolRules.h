#pragma once

#include "models/applicationmodel/VPNProtocols.h"
#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "ui/settings/ProtocolIndicatorViewState.h"

#include <chrono>
#include <optional>

// What the Protocols tab's rows read: the daemon's protocol number in use, its limited-network
// flag and whether a change is under way.
struct SettingsProtocolInputs
{
    XQVPNProtocol daemonProtocol = XQVPNProtocol::automatic;
    std::optional<bool> isLimitedNetwork;
    bool changeInProgress = false;
};

// The Protocols tab's rules, headless.
namespace SettingsProtocolRules {

inline constexpr int rowHeight = 94;

// The protocol's display title and description keys.
int titleKey(VPNProtocols protocol);
int descriptionKey(VPNProtocols protocol);

bool isLimited(const SettingsProtocolInputs &inputs);
// selected or notSelected by the daemon's number (OpenVPN alone while limited), before a change.
ProtocolIndicatorViewState selectionState(VPNProtocols row, const SettingsProtocolInputs &inputs);
// The badge shown: changeProtocolInProgress (blank) while a change is under way.
ProtocolIndicatorViewState state(VPNProtocols row, const SettingsProtocolInputs &inputs);
// The limited network makes the row unavailable (the alternate-route note shows).
bool showsAlternateRoute(VPNProtocols row, const SettingsProtocolInputs &inputs);
bool isGreyed(VPNProtocols row, const SettingsProtocolInputs &inputs);
// A click may start a change.
bool acceptsClicks(const SettingsProtocolInputs &inputs);
// The select button of a hovered row.
bool showsSelectButton(VPNProtocols row, const SettingsProtocolInputs &inputs, bool hovered);
// How long the list stays locked after the daemon's answer: 5 s while connected, else 0.5 s.
std::chrono::milliseconds releaseDelay(bool connected);
// Analytics type 48 with the new and the previous protocol's analytics values.
AnalyticsEvent changeEvent(VPNProtocols chosen, VPNProtocols previous, const QString &chosenTitle);

} // namespace SettingsProtocolRules
