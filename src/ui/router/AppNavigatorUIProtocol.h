#pragma once

#include "states/interfaces/AppMode.h"
#include "ui/router/AuthWindowAppearance.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/router/screens/MainWindowScreens.h"
#include "ui/router/screens/QuickAccessScreens.h"

#include <QUrl>

#include <functional>

namespace appnav {

// The window router: owns every window and screen controller and decides what is shown.
// Main thread only, except updateStatedUI().
class AppNavigatorUIProtocol
{
public:
    virtual ~AppNavigatorUIProtocol() = default;

    virtual FullUIBaseWindowController *generalWindowController() const = 0;
    virtual FullUIBaseWindowController *currentWindowController() const = 0;
    virtual FullUIBaseWindowController *authWindowController() const = 0;
    virtual FullUIBaseWindowController *fullUITenantAwarenessWindowController() const = 0;
    virtual HomeTabScreen *mainSubController() const = 0;
    virtual LocationsTabScreen *locationsSubController() const = 0;
    virtual SettingsContainerController *settingsSubController() const = 0;
    virtual SupportTabScreen *supportSubController() const = 0;
    virtual StatisticsTabScreen *statisticsSubController() const = 0;
    virtual MainWindowScreen *generalWindowContentController() const = 0;
    // The settings page and the statistics tab as made so far: a router that makes them on first
    // use gives null until then, so that work refreshing a view nobody has seen can skip them.
    virtual SettingsContainerController *madeSettingsSubController() const { return settingsSubController(); }
    virtual StatisticsTabScreen *madeStatisticsSubController() const { return statisticsSubController(); }
    virtual TenantAwarenessHomeScreen *tenantAwarenessController() const = 0;
    virtual SettingsGeneralController *settingsGeneralSubController() const = 0;
    virtual SettingsNetworkController *settingsNetworkSubController() const = 0;
    virtual SettingsProtocolController *settingsProtocolSubController() const = 0;
    virtual QuickAccessWindowScreen *generalQAUIWindowViewController() const = 0;
    virtual QAUISignOutController *qaUISignOutController() const = 0;
    virtual bool isGeneralWindowCurrent() const = 0;
    virtual AuthWindowAppearance authWindowAppearance() const = 0;
    virtual void setAuthWindowAppearance(AuthWindowAppearance appearance) = 0;

    virtual void skipOnBoardingScreen() = 0;
    virtual void openAuthWindow(bool shouldTriggerSSO) = 0;
    void openAuthWindow() { openAuthWindow(true); }
    virtual void recoverWithForcedRefresh(std::function<void()> onTerminalFailure) = 0;
    virtual void resetSSOReLogin() = 0;
    virtual void closeAuthWindow() = 0;
    virtual void openMainWindow() = 0;
    virtual void closeMainWindow() = 0;
    virtual void openHomeController() = 0;
    virtual void openSettingsController() = 0;
    virtual void openSupportController() = 0;
    virtual void openExternalLink(const QUrl &link) = 0;
    virtual void openModalWindow(ModalViewControllerType type) = 0;
    // The trusted-network prompt; the handler gets the user's answer (cancelled when there is none).
    // By value: implementations keep the handler until the user answers.
    virtual void openTrustedNetworkPopup(
        std::function<void(ModalUserResponse)> handler) // NOLINT(performance-unnecessary-value-param)
    {
        if (handler)
            handler(ModalUserResponse::cancelled);
    }
    virtual void openLastClosedWindow(bool hasVisibleWindows) = 0;
    virtual void hideModalWindow() = 0;
    virtual void changeAppMode(AppMode mode) = 0;
    virtual void moveApplicationWindowToForeground() = 0;
    virtual void hideQAUI() = 0;
    virtual void hideFullUI() = 0;
    virtual void closeCurrentWindow() = 0;
    virtual void navigateOnLogout() = 0;
    virtual bool navigateToLoginControllerIfNeeded() = 0;
    virtual void navigateToInitialUIOnLaunch() = 0;
    virtual void navigateToMainWindowIfNeeded() = 0;
    virtual void setLoggedOutControllerMode(bool tenantAwarenessState) = 0;
    // Redraws the sign-in screens; callable from any thread.
    virtual void updateStatedUI() = 0;
};

} // namespace appnav
