#pragma once

#include "ui/router/AppNavigatorEnvironment.h"
#include "ui/router/AppNavigatorUIProtocol.h"

#include <QObject>
#include <QRect>

#include <memory>

namespace appnav {

// The one window router: owns every window and screen controller and decides which window is
// shown, hidden or brought forward; switches between the full window (taskbar entry) and tray-only
// modes. The windows, the home, locations and tenant-awareness tabs and the quick-access window are
// made at creation; the settings page with its tabs, the support and statistics tabs when first
// asked for. Main thread only, except updateStatedUI().
class AppNavigatorUI : public QObject, public AppNavigatorUIProtocol
{
    Q_OBJECT

public:
    explicit AppNavigatorUI(AppNavigatorEnvironment environment, QObject *parent = nullptr);
    ~AppNavigatorUI() override;

    FullUIBaseWindowController *generalWindowController() const override
    {
        return m_generalWindowController.get();
    }
    FullUIBaseWindowController *currentWindowController() const override { return m_currentWindowController; }
    FullUIBaseWindowController *authWindowController() const override { return m_authWindowController.get(); }
    FullUIBaseWindowController *fullUITenantAwarenessWindowController() const override
    {
        return m_fullUITenantAwarenessWindowController.get();
    }
    FullUIBaseWindowController *onBoardingWindowController() const
    {
        return m_onBoardingWindowController.get();
    }
    HomeTabScreen *mainSubController() const override { return m_mainSubController.get(); }
    LocationsTabScreen *locationsSubController() const override { return m_locationsSubController.get(); }
    SettingsContainerController *settingsSubController() const override;
    SupportTabScreen *supportSubController() const override;
    StatisticsTabScreen *statisticsSubController() const override;
    SettingsContainerController *madeSettingsSubController() const override
    {
        return m_settingsSubController.get();
    }
    StatisticsTabScreen *madeStatisticsSubController() const override
    {
        return m_statisticsSubController.get();
    }
    MainWindowScreen *generalWindowContentController() const override;
    TenantAwarenessHomeScreen *tenantAwarenessController() const override
    {
        return m_tenantAwarenessController.get();
    }
    SettingsGeneralController *settingsGeneralSubController() const override;
    SettingsNetworkController *settingsNetworkSubController() const override;
    SettingsProtocolController *settingsProtocolSubController() const override;
    QuickAccessWindowScreen *generalQAUIWindowViewController() const override
    {
        return m_generalQAUIWindowViewController.get();
    }
    QAUISignOutController *qaUISignOutController() const override { return m_qaUISignOutController.get(); }
    bool isGeneralWindowCurrent() const override;
    AuthWindowAppearance authWindowAppearance() const override { return m_authWindowAppearance; }
    void setAuthWindowAppearance(AuthWindowAppearance appearance) override;

    void skipOnBoardingScreen() override;
    using AppNavigatorUIProtocol::openAuthWindow;
    void openAuthWindow(bool shouldTriggerSSO) override;
    void recoverWithForcedRefresh(std::function<void()> onTerminalFailure) override;
    void resetSSOReLogin() override;
    void closeAuthWindow() override;
    void openMainWindow() override;
    void closeMainWindow() override;
    void openHomeController() override;
    void openSettingsController() override;
    void openSupportController() override;
    void openExternalLink(const QUrl &link) override;
    void openModalWindow(ModalViewControllerType type) override;
    void openTrustedNetworkPopup(std::function<void(ModalUserResponse)> handler) override;
    void openLastClosedWindow(bool hasVisibleWindows) override;
    void hideModalWindow() override;
    void changeAppMode(AppMode mode) override;
    void moveApplicationWindowToForeground() override;
    void hideQAUI() override;
    void hideFullUI() override;
    void closeCurrentWindow() override;
    void navigateOnLogout() override;
    bool navigateToLoginControllerIfNeeded() override;
    void navigateToInitialUIOnLaunch() override;
    void navigateToMainWindowIfNeeded() override;
    void setLoggedOutControllerMode(bool tenantAwarenessState) override;
    void updateStatedUI() override;
    // The sign-in or the tenant-awareness window is on screen and shows the state's banner.
    bool isStateBannerOnScreen() const;

    void closeOnBoardingWindow();
    void onWindowIsAboutToBeClosedNotification(FullUIBaseWindowController *windowController);

protected:
    virtual void showLoggedInUI();
    virtual void showLoggedOutUI();
    virtual bool openOnBoardingWindowIfNeeded();
    virtual void openOnBoardingWindow();

private:
    void changeAppModeForOS(AppMode mode);
    FullUIBaseWindowController *effectiveAuthWindowController() const;
    bool isUserAgentMode() const;
    void later(std::function<void()> work);
    void after(std::chrono::milliseconds delay, std::function<void()> work);
    NavigatorAppDelegate *appDelegate() const;
    static void closeWindowRule(FullUIBaseWindowController *controller, const QString &text);
    // The sign-in window of the look in use, shown where `place` (the other look's frame) stood.
    void openAuthWindowInPlaceOf(const QRect &place);
    // Starts the single sign-on where it is available, fast login is not and its automatic start
    // is not suppressed, after `showWindowForSSO` (which brings the sign-in window up for it).
    void startSSOIfAvailable(const std::function<void()> &showWindowForSSO);
    void makeSettingsControllers() const;

    AppNavigatorEnvironment m_env;
    std::unique_ptr<FullUIBaseWindowController> m_onBoardingWindowController;
    std::unique_ptr<FullUIBaseWindowController> m_generalWindowController;
    std::unique_ptr<FullUIBaseWindowController> m_authWindowController;
    std::unique_ptr<FullUIBaseWindowController> m_fullUITenantAwarenessWindowController;
    FullUIBaseWindowController *m_currentWindowController = nullptr;
    std::unique_ptr<QuickAccessWindowScreen> m_generalQAUIWindowViewController;
    std::unique_ptr<QAUISignOutController> m_qaUISignOutController;
    std::unique_ptr<HomeTabScreen> m_mainSubController;
    std::unique_ptr<LocationsTabScreen> m_locationsSubController;
    // Made on first use.
    mutable std::unique_ptr<SupportTabScreen> m_supportSubController;
    mutable std::unique_ptr<StatisticsTabScreen> m_statisticsSubController;
    mutable std::unique_ptr<SettingsContainerController> m_settingsSubController;
    mutable std::unique_ptr<SettingsGeneralController> m_settingsGeneralSubController;
    mutable std::unique_ptr<SettingsNetworkController> m_settingsNetworkSubController;
    mutable std::unique_ptr<SettingsProtocolController> m_settingsProtocolSubController;
    std::unique_ptr<TenantAwarenessHomeScreen> m_tenantAwarenessController;
    AuthWindowAppearance m_authWindowAppearance = AuthWindowAppearance::signIn;
};

} // namespace appnav
