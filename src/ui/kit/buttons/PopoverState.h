#pragma once

#include <QSizeF>
#include <QString>

// The predefined tooltips with their text and size.
enum class PopoverState { trustedWiredNetwork, alwaysOn, splitTunneling, dnsFiltering, privateDNS, swg };

struct PopoverStates
{
    PopoverStates() = delete;

    // The localized text of the state's key.
    static QString text(PopoverState state);
    // Width x height in points.
    static QSizeF size(PopoverState state);
};
