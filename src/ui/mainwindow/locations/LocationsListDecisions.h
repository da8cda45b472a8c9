#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "ui/mainwindow/locations/NetworkCellStatusViewState.h"

#include <QString>

#include <optional>

namespace linguaset {
class Localizer;
}

// The locations list's decisions, apart from any widget.
namespace locations {

// What a click on a row does.
enum class ClickOutcome { none, toggleCollapse, openHome, connectOrConfirm };
ClickOutcome clickOutcome(bool isHeader, bool isCollapsible, bool isCurrent, XQVPNConnectionState state);

// What a row's connect button does; given is the row's location, current the daemon's one.
enum class ConnectButtonOutcome { none, connectOrConfirm, homeConnectTap };
ConnectButtonOutcome connectButtonOutcome(const std::optional<ZQNetworkItem> &given,
                                          const std::optional<ZQNetworkItem> &current,
                                          XQVPNConnectionState state);

// On a trusted wired network a connection from disconnected is confirmed first.
bool needsTrustedWiredConfirmation(bool trustedWired, XQVPNConnectionState state);

// Two locations are the same when both exist and have equal ids (an empty id matches nothing).
bool isSameLocation(const std::optional<ZQNetworkItem> &a, const std::optional<ZQNetworkItem> &b);

// The status part of a location row; none when it is hidden.
struct RowFacts
{
    bool highlighted = false; // under the pointer
    bool isCurrent = false;
    XQVPNConnectionState state = XQVPNConnectionState::disconnected;
    bool alwaysOn = false;
};
std::optional<NetworkCellStatusViewState> rowStatus(const RowFacts &facts);

// What the page shows in place of (or with) the list.
enum class PageContent { list, noAccess, notFound, forcedUpdate };
// After a reload; none when there is no list to show yet (the page stays as it is).
// A search that matches nothing reads as "not found", never as "no access".
std::optional<PageContent> contentAfterReload(bool forcedUpdate, bool hasLocations, bool anyShown,
                                              const QString &searchText);
// After a search that changed the rows.
PageContent contentAfterSearch(const QString &searchText, bool anyShown);

// A section header's title: the three known names are localized, any other is shown unchanged.
QString headerTitle(const QString &name, const linguaset::Localizer &localizer);

} // namespace locations
