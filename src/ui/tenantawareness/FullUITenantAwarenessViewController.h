#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "services/authserviceui/NotificationPresenting.h"
#include "states/entity/AuthentificationEntityState.h"
#include "ui/kit/banners/MainErrorView.h"
#include "ui/kit/views/LazyHostController.h"
#include "ui/kit/views/TabPageHost.h"
#include "ui/router/screens/MainWindowScreens.h"
#include "ui/router/SignInFailureBanners.h"
#include "ui/tenantawareness/TenantAwarenessMenuBarModel.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class DaemonModel;
class ImageSelectableTooltipButton;
class QLabel;
class QListView;
class QStandardItemModel;
class Scheduler;
class UserNotificationPosting;
class ZQAnimationView;

namespace linguaset {
class Localizer;
}

// The window shown instead of the main window while the user is not signed in and the daemon
// asks for tenant awareness: a side menu (home, statistics while allowed, support; exit), the page
// of the chosen tab, a loader while the device posture is checked, a banner and a version line.
// The frame is built when its host is first polished. Main thread.
class FullUITenantAwarenessViewController : public LazyHostController,
                                            public appnav::TenantAwarenessWindowScreen,
                                            public appnav::SignInDelegate,
                                            public SignInFailureBanners,
                                            public NotificationPresenting,
                                            public MainErrorViewDelegate,
                                            public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    using TopTab = TenantAwarenessMenuBarModel::TopTab;
    using MenuBar = TenantAwarenessMenuBarModel::MenuBar;

    struct Environment
    {
        std::function<AuthentificationEntityState()> state;
        std::function<bool()> isPauseAnnounced;
        std::function<std::optional<QString>()> recentUserName;
        std::function<QString()> appVersionText;
        std::function<void()> login;
        std::function<void()> resetSSOReLogin;
        // The router's quit prompt.
        std::function<void()> openQuitModal;
        // The router's page controller of a tab; none without a router.
        std::function<appnav::ContentController *(TopTab)> tabController;
        std::shared_ptr<UserNotificationPosting> notifier;
    };

    FullUITenantAwarenessViewController(Environment environment, DaemonModel &model, Scheduler &scheduler,
                                        linguaset::Localizer &localizer, QObject *parent = nullptr);
    ~FullUITenantAwarenessViewController() override;

    QString description() const override { return QStringLiteral("FullUITenantAwarenessViewController"); }
    QWidget *view() const override { return m_host.data(); }
    bool isViewLoaded() const override { return m_menuList != nullptr; }

    void updateStatedUI(bool stopAnimation) override;
    void selectSupportTab() override;
    void onSignInTap() override;
    void presentNotification(const NotificationData &data) override;
    void removeNotification(const QString &id) override;
    void removeAllNotifications();
    void showStandaloneTrustedNetworkBanner();
    void hideStandaloneTrustedNetworkBannerIfNeeded();
    void showErrorView(const QString &errorTitle, const QString &errorDescription);
    // A sign-in started here that cannot go on: its banner, as the sign-in window shows it.
    void showSignInPageUnavailable() override;
    void showBrowserOpenFailed(const QUrl &address) override;
    void setStateBannerOnScreen(appnav::StateBannerOnScreen onScreen) override
    {
        m_stateBannerOnScreen = std::move(onScreen);
    }
    void updateLocale() override;

    void selectTab(const MenuBar &tab);
    void didSelectMenuBarTab(const MenuBar &tab);
    // The daemon's statistics flag (absent: nothing changes).
    void onDaemonStateUpdated(std::optional<bool> isStatisticsPageEnabled);
    bool hasStatisticsTab() const { return m_menuModel.hasStatisticsTab(); }
    std::optional<TopTab> embeddedTab() const { return m_pages.tab(); }
    std::optional<TopTab> selectedTab() const { return m_selectedTab; }
    const TenantAwarenessMenuBarModel &menuModel() const { return m_menuModel; }

    QListView *menuBarView() const { return m_menuList; }
    ImageSelectableTooltipButton *exitButton() const { return m_exitButton; }
    QLabel *appVersionField() const { return m_appVersionField; }
    QWidget *controllerContentView() const { return m_contentView; }
    ZQAnimationView *loaderAnimationView() const { return m_loader; }
    QLabel *loaderStatusInfoLabel() const { return m_statusLabel; }
    MainErrorView *errorView() const { return m_errorView; }
    std::optional<NotificationData> notificationData() const { return m_notificationData; }

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The banner's owner: its close and action buttons and its height.
    void cancelTap() override;
    void tryAgainTap() override;
    void updateNowTap() override {}
    void onNotificationTap() override {}
    void sizeChanged(QWidget *view, int newHeight) override;

    void showController(const MenuBar &tab);
    void updateAppVersion();
    void setLoaderStatusText();
    void reloadMenu();
    void markSelected();
    void hideBanner();
    void showSignInFailure(const Texts &texts);
    AuthentificationEntityState currentState() const;

    Environment m_env;
    appnav::StateBannerOnScreen m_stateBannerOnScreen;
    DaemonModel &m_model;
    Scheduler &m_scheduler;
    linguaset::Localizer &m_localizer;
    TenantAwarenessMenuBarModel m_menuModel;

    QListView *m_menuList = nullptr;
    QStandardItemModel *m_menuItems = nullptr;
    ImageSelectableTooltipButton *m_exitButton = nullptr;
    QLabel *m_appVersionField = nullptr;
    QWidget *m_contentView = nullptr;
    ZQAnimationView *m_loader = nullptr;
    QLabel *m_statusLabel = nullptr;
    MainErrorView *m_errorView = nullptr;
    TabPageHost<TopTab> m_pages;
    std::optional<TopTab> m_selectedTab;
    std::optional<NotificationData> m_notificationData;
};
