#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/vpnapi/XQVPNConnectionState.h"

#include <QList>

#include <optional>

// One row of the quick-access network section.
enum class QAUINetworkViewItem : int {
    selectedLocation = 0,
    publicIp = 1,
    timeConnected = 2,
};

// The network section's rules: its rows by connection state and its height.
class QAUINetworkRules
{
public:
    static constexpr int gap = 2;
    // Title and margins.
    static constexpr int chromeHeight = 41 + 12;
    static constexpr int notAvailableTitle = -1;

    // All three rows while connected, else the selected location alone.
    static QList<QAUINetworkViewItem> items(XQVPNConnectionState state);
    static int rowHeight(QAUINetworkViewItem item);
    // Row heights plus 2 between rows.
    static int rowsHeight(const QList<QAUINetworkViewItem> &items);
    // rowsHeight + 53 while connecting, connected or reconnecting; 0 when disconnected.
    static int contentHeight(XQVPNConnectionState state, const QList<QAUINetworkViewItem> &items);
    // The selected location's title: its display name (else its name), "N/A" without one.
    static QString selectedLocationTitle(const std::optional<ZQNetworkItem> &current);
};

// Same network: both absent, or both present with equal ids.
bool isSameNetwork(const std::optional<ZQNetworkItem> &a, const std::optional<ZQNetworkItem> &b);

// What a press on the selected-location row's button does.
class QAUIConnectButtonDecision
{
public:
    enum class Action {
        nothing,
        // The home screen's connect action: disconnect or cancel.
        connectTap,
        // Hand the row's location to the section's delegate.
        selectNetwork,
    };

    // row: the location the row shows; current: the daemon's current location.
    static Action decide(const std::optional<ZQNetworkItem> &row, const std::optional<ZQNetworkItem> &current,
                         XQVPNConnectionState state);
};

// The state area of the selected-location row: the status line at rest, a button under the pointer.
struct QAUIVPNStateFace
{
    // Status line (state text, with a check icon while connected) or button face.
    bool isButton = false;
    bool showsCheckIcon = false;
    // Status text key, or the button's title key.
    int textKey = 0;

    static QAUIVPNStateFace statusLine(XQVPNConnectionState state);
    // highlighted: the pointer is over the row; sameAsCurrent: the row shows the current location.
    static QAUIVPNStateFace decide(bool highlighted, XQVPNConnectionState state, bool sameAsCurrent,
                                   bool enableAlwaysOn, bool forcedUpdateAvailable);
    friend bool operator==(const QAUIVPNStateFace &, const QAUIVPNStateFace &) = default;
};

// The recent-locations list: most recent first, leaving out the location being connected to (or
// else the current one) while a connection exists or is being made.
class QAUIRecentLocationsRules
{
public:
    static constexpr int rowHeight = 30;
    static constexpr int rowGap = 3;
    static constexpr int chromeHeight = 41 + 12;

    struct Result
    {
        QList<ZQNetworkItem> locations;
        std::optional<ZQNetworkItem> processingNetwork;
    };

    // lastUsed: the daemon's recent list, most recent last.
    static Result rebuild(const QList<ZQNetworkItem> &lastUsed, XQVPNConnectionState state,
                          const std::optional<ZQNetworkItem> &processingNetwork,
                          const std::optional<ZQNetworkItem> &current);
    // 0 when empty, else 30 per row plus 3 between rows plus 53.
    static int contentHeight(int count);
};
