#pragma once

#include "ui/kit/buttons/PopoverState.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace linguaset {
class Localizer;
}

// The protections shown as chips under the connection graphic, in their stored order. The first
// three are text chips on a dark background; the last three are bare icons.
enum class ConnectionOptionChipsType {
    swg,
    trustedWiredNetwork,
    alwaysOn,
    splitTunneling,
    dnsFiltering,
    privateDNS
};

using ConnectionOptionChips = QList<std::optional<ConnectionOptionChipsType>>;

struct ConnectionOptionChip
{
    ConnectionOptionChip() = delete;

    static bool isStatusChip(ConnectionOptionChipsType chip);
    // Localization key of the title; none for the icon chips.
    static std::optional<int> titleKey(ConnectionOptionChipsType chip);
    static QString title(ConnectionOptionChipsType chip, linguaset::Localizer &localizer);
    static QString imageName(ConnectionOptionChipsType chip);
    static QColor titleColor(ConnectionOptionChipsType chip);
    static QColor backgroundColor(ConnectionOptionChipsType chip);
    static PopoverState tooltip(ConnectionOptionChipsType chip);
    // "swg", "alwaysOn", ...
    static QString name(ConnectionOptionChipsType chip);
    // The chip when the condition holds, else no chip.
    static std::optional<ConnectionOptionChipsType> when(ConnectionOptionChipsType chip, bool condition);

    // Which chips the home tab shows, in its fixed order.
    struct Facts
    {
        bool alwaysOn = false;       // the daemon's Always-On
        bool trustedWired = false;   // on a trusted wired network
        bool trustedPolicy = false;  // connected under a standalone trusted-network policy
        bool swgActive = false;      // the secure web gateway protects
        bool splitTunneling = false; // flags of the current location
        bool dnsFiltering = false;
        bool privateDNS = false;
    };
    static QList<ConnectionOptionChipsType> homeChoice(const Facts &facts);
};
