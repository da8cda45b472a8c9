/*
 * Maps each predefined tooltip state to a localized text and a fixed size, and keeps no data of
 * its own.
 */
#include "ui/kit/buttons/PopoverState.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"

QString PopoverStates::text(PopoverState state)
{
    // Starting value, kept if the state matches no case.
    LocalizationKey::Key key = LocalizationKey::popoverTrustedWiredNetwork;
    // There is no default branch, so a compiler that checks enum switches can point out a new
    // state; both text and size need a case for it.
    switch (state) {
    case PopoverState::trustedWiredNetwork:
        key = LocalizationKey::popoverTrustedWiredNetwork;
        break;
    case PopoverState::alwaysOn:
        key = LocalizationKey::popoverAlwaysOn;
        break;
    case PopoverState::splitTunneling:
        key = LocalizationKey::popoverSplitTunneling;
        break;
    case PopoverState::dnsFiltering:
        key = LocalizationKey::popoverDnsFiltering;
        break;
    case PopoverState::privateDNS:
        key = LocalizationKey::popoverPrivateDns;
        break;
    case PopoverState::swg:
        key = LocalizationKey::popoverSwg;
        break;
    }
    return linguaset::Localizer::shared().text(key);
}

QSizeF PopoverStates::size(PopoverState state)
{
    switch (state) {
    case PopoverState::trustedWiredNetwork:
        return {165, 50};
    case PopoverState::alwaysOn:
        return {188, 50};
    case PopoverState::splitTunneling:
        return {160, 30};
    case PopoverState::dnsFiltering:
        return {150, 30};
    case PopoverState::privateDNS:
        return {150, 30};
    case PopoverState::swg:
        return {188, 50};
    }
    // Reached only by a value outside the enum's list. A default QSizeF is invalid, with -1 for
    // width and height.
    return {};
}
