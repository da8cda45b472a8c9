#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What the notifier needs of the windows: the window router (appNavigator) with the
// quick-access window, the main window and the General settings tab, plus whether those
// windows are shown. Implemented by the window layer; all calls on the main thread.
class NotificationWindowsProtocol
{
public:
    virtual ~NotificationWindowsProtocol() = default;

    // False while the application delegate is no window router; the notifier then skips the
    // window steps.
    virtual bool hasNavigator() const = 0;

    // isQAUIWindowShown: from showing the quick-access window until it closes.
    virtual bool isQAUIWindowShown() const = 0;
    // isFullUIWindowShown: from showing any main window until it is about to close.
    virtual bool isFullUIWindowShown() const = 0;
    // True while one of the application's windows is active.
    virtual bool isApplicationFrontmost() const = 0;

    // generalQAUIWindowViewController.showError(title:description:animated:); animated none
    // means animated when the quick-access window is shown.
    virtual void showError(const QString &title, const QString &description,
                           std::optional<bool> animated) = 0;
    // generalQAUIWindowViewController.clearAllErrors(animated:).
    virtual void clearAllErrors(std::optional<bool> animated) = 0;
    // generalWindowController.showWindow: opens the main window.
    virtual void showGeneralWindow() = 0;
    // The application router's update road: the full application and the update window.
    virtual void routeToUpdate() = 0;
    // openAuthWindow(shouldTriggerSSO:).
    virtual void openAuthWindow(bool shouldTriggerSSO) = 0;
    virtual void moveApplicationWindowToForeground() = 0;

    // Opens an address with the desktop (the system-settings deep link).
    virtual void openUrl(const QUrl &url) = 0;
};
