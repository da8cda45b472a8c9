#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// Which location the home tab shows when the daemon delivers a new list. Only chooses what is
// shown; the daemon's current location is never changed by it. The first matching row wins.
struct LocationChoice
{
    enum class Action {
        keep, // no call: the shown location stays
        show, // show `location`, or the empty state when it is none
    };

    struct Facts
    {
        bool publicLocationsAllowed = false;
        // The last used location (the daemon's current location).
        std::optional<ZQNetworkItem> current;
        QList<ZQNetworkItem> list;
        // Reads the current location once more (the private row); `current` when empty.
        std::function<std::optional<ZQNetworkItem>()> rereadCurrent;
    };

    struct Outcome
    {
        Action action = Action::keep;
        std::optional<ZQNetworkItem> location;
        QStringList logLines;
    };

    static Outcome decide(const Facts &facts);
};
