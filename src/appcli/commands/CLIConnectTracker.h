#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"

#include <QString>

#include <mutex>
#include <optional>

// Which connection a "connect" run asked for, so that it reports its own outcome while other
// clients change the connection too. The daemon announces each request it takes on with
// willConnectToVPN (the location's identifier): events before this run's announcement belong
// to earlier requests, and an announcement for another location after it overtakes this one.
class CLIConnectTracker
{
public:
    enum class Verdict {
        notOurs,   // a connection this run did not ask for (or not yet): keep waiting
        ours,      // the requested location is connected
        overtaken, // another request replaced this run's before it was connected
    };

    static CLIConnectTracker &shared();

    // Called right before the request is sent.
    void requested(const ZQNetworkItem &network);
    bool isTracking() const;
    // willConnectToVPN / onConnectToAnotherLocationPrepared with the location's identifier.
    void announced(const QString &identifier);
    // onConnectedToVPN, with the daemon's current location at that moment.
    Verdict connected(const std::optional<ZQNetworkItem> &current);
    // Whether the location now current is still the one requested (true when nothing is tracked);
    // otherwise the current one becomes the overtaking one.
    bool stillOurs(const std::optional<ZQNetworkItem> &current);

    // "the connection to "A" was overtaken by a connection to "B"".
    QString overtakenReason() const;

private:
    mutable std::mutex m_mutex;
    std::optional<ZQNetworkItem> m_requested;
    bool m_announced = false;
    std::optional<QString> m_otherIdentifier; // announced after this run's request
    std::optional<QString> m_otherName;
};
