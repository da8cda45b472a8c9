/*
 * Maps each badge state to the image and text keys that ProtocolIndicatorView displays. It is a
 * pure lookup with no shared state, and it returns keys instead of texts, so the caller chooses
 * the language.
 */
#include "ui/settings/ProtocolIndicatorViewState.h"

#include "shared/LocalizationKey.h"

ProtocolIndicatorLook ProtocolIndicatorLook::of(ProtocolIndicatorViewState state)
{
    using Shows = ProtocolIndicatorLook::Shows;
    switch (state) {
    case ProtocolIndicatorViewState::selected:
        // No description key here: the view turns the missing key into an empty tooltip message.
        return {Shows::selectedGroup, QStringLiteral("selectedProtocol"),
                LocalizationKey::protocolIndicatorSelectedTitle, std::nullopt};
    case ProtocolIndicatorViewState::alwaysOn:
        return {Shows::indicatorButton, QStringLiteral("alwaysOnProtocol"),
                LocalizationKey::protocolIndicatorAlwaysOnTitle,
                LocalizationKey::protocolIndicatorAlwaysOnDescription};
    case ProtocolIndicatorViewState::disconnectToEdit:
        return {Shows::indicatorButton, QStringLiteral("predefinedProtocol"),
                LocalizationKey::protocolIndicatorDisconnectToEditTitle,
                LocalizationKey::protocolIndicatorDisconnectToEditDescription};
    case ProtocolIndicatorViewState::setByAdmin:
        return {Shows::indicatorButton, QStringLiteral("lockIcon"),
                LocalizationKey::protocolIndicatorSetByAdminTitle,
                LocalizationKey::protocolIndicatorSetByAdminDescription};
    // Combines two other states: the lock image of setByAdmin with the title and description of
    // alwaysOn.
    case ProtocolIndicatorViewState::setByAdminAlwaysOn:
        return {Shows::indicatorButton, QStringLiteral("lockIcon"),
                LocalizationKey::protocolIndicatorAlwaysOnTitle,
                LocalizationKey::protocolIndicatorAlwaysOnDescription};
    // Listed by name without a default, so a compiler can warn when a new state is not handled.
    case ProtocolIndicatorViewState::notSelected:
    case ProtocolIndicatorViewState::changeProtocolInProgress:
        break;
    }
    // The member defaults apply: Shows::nothing and no image or keys.
    return {};
}
