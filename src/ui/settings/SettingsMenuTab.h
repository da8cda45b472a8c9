#pragma once

// The tabs of the settings page, in the order of the tab bar.
enum class SettingsMenuTab { general, network, protocols };

namespace SettingsMenuTabs {

// The tab's title key.
int titleKey(SettingsMenuTab tab);

} // namespace SettingsMenuTabs
