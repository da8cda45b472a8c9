/*
 * Holds the decisions of the quick-access sections as functions of their arguments alone, with no
 * widgets and no stored state. The views pass in the connection state and locations and get back
 * rows, heights, button faces and press results. The face shown and the action taken on a press
 * are decided separately, so a change to one set of conditions usually needs the same change in
 * the other.
 */
#include "ui/quickaccess/sections/QAUINetworkViewItem.h"

#include "shared/LocalizationKey.h"

#include <algorithm>

QList<QAUINetworkViewItem> QAUINetworkRules::items(XQVPNConnectionState state)
{
    if (state == XQVPNConnectionState::connected)
        return {QAUINetworkViewItem::selectedLocation, QAUINetworkViewItem::publicIp,
                QAUINetworkViewItem::timeConnected};
    return {QAUINetworkViewItem::selectedLocation};
}

int QAUINetworkRules::rowHeight(QAUINetworkViewItem item)
{
    return item == QAUINetworkViewItem::selectedLocation ? 32 : 24;
}

int QAUINetworkRules::rowsHeight(const QList<QAUINetworkViewItem> &items)
{
    int height = 0;
    for (QAUINetworkViewItem item : items)
        height += rowHeight(item);
    // Three rows give 32 + 24 + 24 + 2 * 2 = 84. The max keeps an empty list at 0 instead of -2.
    return height + gap * std::max<int>(0, int(items.size()) - 1);
}

int QAUINetworkRules::contentHeight(XQVPNConnectionState state, const QList<QAUINetworkViewItem> &items)
{
    if (state == XQVPNConnectionState::disconnected)
        return 0;
    return rowsHeight(items) + chromeHeight;
}

QString QAUINetworkRules::selectedLocationTitle(const std::optional<ZQNetworkItem> &current)
{
    return current ? current->title() : QStringLiteral("N/A");
}

bool isSameNetwork(const std::optional<ZQNetworkItem> &a, const std::optional<ZQNetworkItem> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->id == b->id;
}

QAUIConnectButtonDecision::Action
QAUIConnectButtonDecision::decide(const std::optional<ZQNetworkItem> &row,
                                  const std::optional<ZQNetworkItem> &current, XQVPNConnectionState state)
{
    const bool active = state != XQVPNConnectionState::disconnected;
    // A row without a location while a current one exists has not caught up yet, so the press is
    // ignored. With neither, a connection under way can still be cancelled.
    if (!row) {
        if (current)
            return Action::nothing;
        return active ? Action::connectTap : Action::nothing;
    }
    if (current && isSameNetwork(row, current) && active)
        return Action::connectTap;
    // Reached when disconnected, or when the row's location is not the current one; in the second
    // case the press switches location.
    return Action::selectNetwork;
}

QAUIVPNStateFace QAUIVPNStateFace::statusLine(XQVPNConnectionState state)
{
    switch (state) {
    case XQVPNConnectionState::connected:
        return {false, true, LocalizationKey::connectedTitle};
    case XQVPNConnectionState::connecting:
        return {false, false, LocalizationKey::connectingStatusTitle};
    case XQVPNConnectionState::reconnecting:
        return {false, false, LocalizationKey::reconnectingStatusTitle};
    case XQVPNConnectionState::disconnected:
        break;
    }
    return {false, false, LocalizationKey::disconnectedStatusTitle};
}

QAUIVPNStateFace QAUIVPNStateFace::decide(bool highlighted, XQVPNConnectionState state, bool sameAsCurrent,
                                          bool enableAlwaysOn, bool forcedUpdateAvailable)
{
    if (!highlighted)
        return statusLine(state);
    const bool active = state != XQVPNConnectionState::disconnected;
    int title = LocalizationKey::connectLabel;
    if (active && sameAsCurrent) {
        // With always-on the connection may not be ended here, so the row keeps its status line
        // even under the pointer.
        if (enableAlwaysOn)
            return statusLine(state);
        title = LocalizationKey::connectButtonStatusDisconnectLabel;
    }
    // A forced update replaces the title of either button, Connect or Disconnect.
    return {true, false, forcedUpdateAvailable ? int(LocalizationKey::upgradeTitle) : title};
}

QAUIRecentLocationsRules::Result
QAUIRecentLocationsRules::rebuild(const QList<ZQNetworkItem> &lastUsed, XQVPNConnectionState state,
                                  const std::optional<ZQNetworkItem> &processingNetwork,
                                  const std::optional<ZQNetworkItem> &current)
{
    // Reverse iterators put the newest first: A, B, C becomes C, B, A. Disconnected, the list is
    // returned whole.
    Result result{QList<ZQNetworkItem>(lastUsed.crbegin(), lastUsed.crend()), processingNetwork};
    if (state == XQVPNConnectionState::disconnected)
        return result;
    const qsizetype processingIndex =
        processingNetwork ? firstIndexOfNetwork(result.locations, *processingNetwork) : -1;
    // With C, B, A and B being connected to, C and A remain. The current location is left out only
    // when no processing location was found in the list, so at most one entry goes.
    if (processingIndex >= 0) {
        result.locations.removeAt(processingIndex);
        // The connection to it has become the current one.
        if (current && current->id == processingNetwork->id)
            result.processingNetwork.reset();
    } else if (current) {
        const qsizetype currentIndex = firstIndexOfNetwork(result.locations, *current);
        if (currentIndex >= 0)
            result.locations.removeAt(currentIndex);
    }
    return result;
}

int QAUIRecentLocationsRules::contentHeight(int count)
{
    if (count <= 0)
        return 0;
    // Three rows give 30 * 3 + 3 * 2 + 53 = 149.
    return rowHeight * count + rowGap * (count - 1) + chromeHeight;
}
