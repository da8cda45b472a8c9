#pragma once

// What the notifier needs of the menu service (ServiceLayer.shared.menuService).
class NotificationMenuServiceProtocol
{
public:
    virtual ~NotificationMenuServiceProtocol() = default;

    // Opens the quick-access window below the status item.
    virtual void openStatusBarWindow() = 0;
    // The menu's settings action: opens the settings.
    virtual void settingsTapped() = 0;
};
