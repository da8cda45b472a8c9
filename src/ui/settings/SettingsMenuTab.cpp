/*
 * Maps a tab of the settings page to the localization key of its title.
 */
#include "ui/settings/SettingsMenuTab.h"

#include "shared/LocalizationKey.h"

namespace SettingsMenuTabs {

int titleKey(SettingsMenuTab tab)
{
    switch (tab) {
    case SettingsMenuTab::network:
        return LocalizationKey::settingsMenuTabNetworkTitle;
    case SettingsMenuTab::protocols:
        return LocalizationKey::settingsMenuTabProtocolsTitle;
    // General shares the final return, so a value outside the enum would also get its title.
    case SettingsMenuTab::general:
        break;
    }
    return LocalizationKey::settingsMenuTabGeneralTitle;
}

} // namespace SettingsMenuTabs
