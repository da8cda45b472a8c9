#pragma once

#include "platform/daemonlink/types/DPCResult.h"
#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "states/interfaces/StatisticsPostureResetting.h"
#include "ui/router/screens/ContentController.h"
#include "ui/router/SettingsControllers.h"

#include <QVariant>

#include <functional>

// The screens of the full windows as the router holds them: the operations it calls, each with a
// do-nothing default. The windows (src/ui/mainwindow, signin, support, statistics,
// tenantawareness) implement them; the router's factories make them.
namespace appnav {

struct MainWindowTabs
{
    enum class TopTab { home, networks, statistics, settings, support };
    enum class BottomTab { logout, exit };
    struct MenuBar
    {
        bool isTop = true;
        TopTab top = TopTab::home;
        BottomTab bottom = BottomTab::logout;
        static MenuBar topTab(TopTab tab) { return {true, tab, BottomTab::logout}; }
        static MenuBar bottomTab(BottomTab tab) { return {false, TopTab::home, tab}; }
        friend bool operator==(const MenuBar &, const MenuBar &) = default;
    };
};

class MainWindowScreen : public ContentController, public SupportTabSelectableProtocol
{
public:
    QString description() const override { return QStringLiteral("GeneralViewController"); }
    virtual void selectTab(const MainWindowTabs::MenuBar &tab) { m_selectedTab = tab; }
    virtual void dismissModalViewController() {}
    void selectSupportTab() override
    {
        selectTab(MainWindowTabs::MenuBar::topTab(MainWindowTabs::TopTab::support));
    }
    MainWindowTabs::MenuBar selectedTab() const { return m_selectedTab; }

private:
    MainWindowTabs::MenuBar m_selectedTab;
};

// The home tab.
class HomeTabScreen : public ContentController
{
public:
    QString description() const override { return QStringLiteral("MainSubController"); }
    virtual void windowShown() {}
    // The application became active, or stopped being active.
    virtual void applicationWillBecomeActive() {}
    virtual void applicationDidResignActive() {}
    virtual void connectTap(const QVariant &sender) { Q_UNUSED(sender); }
    // A location picked while a connection stands goes to the daemon as a switch, without a tap:
    // the double-click rule still hears of the pick (the control that made it, if any).
    virtual void locationSwitchRequested() {}
    virtual void performIntentionalDisconnect() {}
    virtual void updateNetwork(const ZQNetworkItem &network) { Q_UNUSED(network); }
    virtual void networksListUpdated(const ZQNetworksModel &networks) { Q_UNUSED(networks); }
    // Whether the tab's network view exists (its view was loaded).
    virtual bool hasNetworkView() const { return false; }
    virtual void updateStatusViewUIOnLoaded() {}
    virtual void onDisconnectedFromVPN(bool flag, bool triggeredByUser)
    {
        Q_UNUSED(flag);
        Q_UNUSED(triggeredByUser);
    }
    virtual void showErrorView(const QString &errorTitle, const QString &errorDescription)
    {
        Q_UNUSED(errorTitle);
        Q_UNUSED(errorDescription);
    }
    virtual void hideErrorView() {}
    virtual void hideAlwaysOnReconnect() {}
    // The web gateway's or the trusted-network policy's status changed: the chips follow.
    virtual void onSwgStatusUpdated() {}
    virtual void showDaemonConnectingMessage() {}
    virtual void showDaemonConnectionFailedMessage() {}
    virtual void showUpdateAvailableNotification() {}
    virtual void enableForceUpdateUI() {}
    virtual void disableForceUpdateUI() {}
    virtual void routeToUpdate() {}
};

// The locations tab.
class LocationsTabScreen : public ContentController
{
public:
    QString description() const override { return QStringLiteral("LocationsSubController"); }
    virtual void networksListUpdated(const ZQNetworksModel &networks) { Q_UNUSED(networks); }
    virtual void enableForceUpdateUI() {}
    virtual void disableForceUpdateUI() {}
};

class SupportTabScreen : public ContentController
{
public:
    QString description() const override { return QStringLiteral("SupportSubController"); }
};

class StatisticsTabScreen : public ContentController, public StatisticsPostureResetting
{
public:
    QString description() const override { return QStringLiteral("StatisticsSubController"); }
    virtual void connectionStatusDidChange() {}
    void resetPostureFailure() override {}
    // The daemon's settings changed.
    virtual void settingsUpdated() {}
    virtual void applyDPCResult(const DPCResult &result) { Q_UNUSED(result); }
};

// Told when the user asks to sign in from the tenant-awareness home tab.
class SignInDelegate
{
public:
    virtual ~SignInDelegate() = default;
    virtual void onSignInTap() = 0;
};

// The tenant-awareness home tab.
class TenantAwarenessHomeScreen : public ContentController
{
public:
    QString description() const override { return QStringLiteral("TenantAwarenessHomeSubController"); }
    virtual void onSwgStatusUpdated() {}
    // Not owned; the tenant-awareness screen sets itself and clears it before it goes.
    void setSignInDelegate(SignInDelegate *delegate) { m_signInDelegate = delegate; }
    SignInDelegate *signInDelegate() const { return m_signInDelegate; }

private:
    SignInDelegate *m_signInDelegate = nullptr;
};

// The sign-in screens of the two looks.
// True while a full window that shows the authentication state's banner (the sign-in or the
// tenant-awareness window) is on screen: that window tells the state, no other posts it to the
// quick-access panel (whose opening would close the window).
using StateBannerOnScreen = std::function<bool()>;

class SignInScreen : public ContentController
{
public:
    QString description() const override { return QStringLiteral("AuthWelcomeController"); }
    virtual void updateStatedUI(bool stopAnimation) { Q_UNUSED(stopAnimation); }
    virtual void showAppManagementRecoveryError() {}
    virtual void setStateBannerOnScreen(StateBannerOnScreen onScreen) { Q_UNUSED(onScreen); }
};

class TenantAwarenessWindowScreen : public ContentController, public SupportTabSelectableProtocol
{
public:
    QString description() const override { return QStringLiteral("FullUITenantAwarenessViewController"); }
    virtual void updateStatedUI(bool stopAnimation) { Q_UNUSED(stopAnimation); }
    void selectSupportTab() override {}
    virtual void setStateBannerOnScreen(StateBannerOnScreen onScreen) { Q_UNUSED(onScreen); }
};

} // namespace appnav
