/*
 * Decides what the locations list does and shows, as plain functions of their arguments with no
 * stored state. One group maps clicks and the connection state to an action, another gives a row's
 * status, and the last picks the page content and header titles. The order of the checks matters
 * in several of them, since later lines rely on what earlier ones ruled out.
 */
#include "ui/mainwindow/locations/LocationsListDecisions.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"

namespace locations {

namespace {

// Every state but disconnected counts as active, so connecting and reconnecting do too.
bool isActive(XQVPNConnectionState state)
{
    return state != XQVPNConnectionState::disconnected;
}

} // namespace

ClickOutcome clickOutcome(bool isHeader, bool isCollapsible, bool isCurrent, XQVPNConnectionState state)
{
    // Headers are settled first, so the connection state never affects them.
    if (isHeader)
        return isCollapsible ? ClickOutcome::toggleCollapse : ClickOutcome::none;
    if (isActive(state) && isCurrent)
        return ClickOutcome::openHome;
    return ClickOutcome::connectOrConfirm;
}

ConnectButtonOutcome connectButtonOutcome(const std::optional<ZQNetworkItem> &given,
                                          const std::optional<ZQNetworkItem> &current,
                                          XQVPNConnectionState state)
{
    // A different location always means a new connection, even while another is active. A given
    // item with an empty id matches nothing and so also lands here.
    if (given && !isSameLocation(given, current))
        return ConnectButtonOutcome::connectOrConfirm;
    if (!given && current)
        return ConnectButtonOutcome::none;
    // What is left is either the current location itself or neither item present; while active,
    // both go to the home connect action.
    if (isActive(state))
        return ConnectButtonOutcome::homeConnectTap;
    // Disconnected: the current location can be connected again, but with no item there is nothing
    // to connect.
    return given ? ConnectButtonOutcome::connectOrConfirm : ConnectButtonOutcome::none;
}

bool needsTrustedWiredConfirmation(bool trustedWired, XQVPNConnectionState state)
{
    return trustedWired && state == XQVPNConnectionState::disconnected;
}

bool isSameLocation(const std::optional<ZQNetworkItem> &a, const std::optional<ZQNetworkItem> &b)
{
    return a && b && a->isSameLocation(*b);
}

std::optional<NetworkCellStatusViewState> rowStatus(const RowFacts &facts)
{
    using S = NetworkCellStatusViewState;
    const bool connecting =
        facts.state == XQVPNConnectionState::connecting || facts.state == XQVPNConnectionState::reconnecting;
    const bool connected = facts.state == XQVPNConnectionState::connected;
    // A hovered row shows the action on offer, not its state. For example, a hovered current row
    // that is connected gives disconnectAvailable, or connected under Always-On; any hovered row
    // that isn't current gives connectAvailable.
    if (facts.highlighted) {
        if (facts.isCurrent && (connected || connecting)) {
            // Always-On offers no disconnect: the row keeps its state.
            if (facts.alwaysOn)
                return connected ? S::connected : S::connecting;
            return S::disconnectAvailable;
        }
        return S::connectAvailable;
    }
    if (facts.isCurrent && connected)
        return S::connected;
    if (facts.isCurrent && connecting)
        return S::connecting;
    // Rows that are neither hovered nor the current one in a connected or connecting state show no
    // status.
    return std::nullopt;
}

std::optional<PageContent> contentAfterReload(bool forcedUpdate, bool hasLocations, bool anyShown,
                                              const QString &searchText)
{
    // Checked first, so a forced update hides the list even when locations are there.
    if (forcedUpdate)
        return PageContent::forcedUpdate;
    if (!hasLocations)
        return std::nullopt;
    // Locations exist but no row is shown: the search text tells a search without matches from a
    // list the user can't use.
    if (!anyShown)
        return searchText.isEmpty() ? PageContent::noAccess : PageContent::notFound;
    return PageContent::list;
}

// Unlike after a reload, an empty search text gives the list here even when no rows are shown.
PageContent contentAfterSearch(const QString &searchText, bool anyShown)
{
    return !searchText.isEmpty() && !anyShown ? PageContent::notFound : PageContent::list;
}

QString headerTitle(const QString &name, const linguaset::Localizer &localizer)
{
    // The comparison is exact and case-sensitive, so "quick access" would be shown as it stands.
    if (name == QLatin1String("Quick Access"))
        return localizer.text(LocalizationKey::menuBarQuickAccessLabel);
    if (name == QLatin1String("Private Networks"))
        return localizer.text(LocalizationKey::networkGroupsPrivate);
    if (name == QLatin1String("Shared Networks"))
        return localizer.text(LocalizationKey::networkGroupsShared);
    return name;
}

} // namespace locations
