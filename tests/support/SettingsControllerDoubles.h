#pragma once

#include "ui/router/AppNavigatorEnvironment.h"
#include "ui/router/SettingsControllers.h"

#include <memory>

// Settings controllers without a view, for routers whose tests do not open the settings page.
namespace settingsdoubles {

template <typename Base> class ViewlessSettings final : public Base
{
public:
    QWidget *view() const override { return nullptr; }
};

inline appnav::SettingsControllers make()
{
    appnav::SettingsControllers made;
    made.container = std::make_unique<ViewlessSettings<appnav::SettingsContainerController>>();
    made.general = std::make_unique<ViewlessSettings<appnav::SettingsGeneralController>>();
    made.network = std::make_unique<ViewlessSettings<appnav::SettingsNetworkController>>();
    made.protocol = std::make_unique<ViewlessSettings<appnav::SettingsProtocolController>>();
    return made;
}

// A router environment with these settings controllers and nothing else.
inline appnav::AppNavigatorEnvironment routerEnvironment()
{
    appnav::AppNavigatorEnvironment env;
    env.makeSettingsControllers = make;
    return env;
}

} // namespace settingsdoubles
