#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "services/authserviceui/NotificationPresenting.h"
#include "ui/kit/views/NSImageViewLayerBackedClickable.h"
#include "ui/kit/views/ReleasableView.h"
#include "ui/mainwindow/home/HomeBanners.h"
#include "ui/mainwindow/home/HomeConnectedTicker.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QObject>
#include <QPointer>

#include <memory>

class Clock;
class ConnectionEvents;
class DaemonModel;
class HomeConnectTaps;
class HomeOptionChips;
class HomeStatusLink;
class HomeStatusPresenter;
class HomeStatusReactions;
class MainWindowActions;
class MainWindowRouting;
class NotificationCenter;
class Scheduler;

namespace linguaset {
class Localizer;
}

// The home tab of the main window: the operations the router and the application delegate call
// (connect, disconnect, the location, the banners, the forced update). Made once at start-up; its
// widgets are built when the view is first asked for. The parts subscribe themselves: the status
// presenter and the ticker to DaemonModel, the reactions, the banners and the chips to the
// model and ConnectionEvents as well. A refresh of the screen only paints.
class MainSubController : public QObject,
                          public appnav::HomeTabScreen,
                          public linguaset::UILocalizableObserver,
                          public NSImageViewClickable,
                          public NotificationPresenting,
                          public ReleasableView
{
    Q_OBJECT

public:
    inline static const QString tickTimeUpdated = HomeConnectedTicker::tickTimeUpdated;
    inline static const QString timeConnectedKey = HomeConnectedTicker::timeConnectedKey;
    using BannerState = HomeBanners::BannerState;

    MainSubController(DaemonModel &model, ConnectionEvents &events, MainWindowActions &actions,
                      MainWindowRouting &routing, Scheduler &scheduler, const Clock &clock,
                      NotificationCenter &center, linguaset::Localizer &localizer, HomeStatusLink &statusLink,
                      QObject *parent = nullptr);
    ~MainSubController() override;

    QString description() const override { return QStringLiteral("MainSubController"); }
    // Builds the widgets on first use, painted from the daemon model at once.
    QWidget *view() const override;
    bool isViewLoaded() const { return m_view != nullptr; }
    MainHomeView *homeView() const { return m_view.data(); }
    // The parts let go of the widgets with it; the next view() paints from the model again.
    void releaseView() override;

    HomeStatusPresenter &presenter() const { return *m_presenter; }
    HomeStatusReactions &reactions() const { return *m_reactions; }
    HomeOptionChips &chips() const { return *m_chips; }
    HomeBanners &banners() const { return *m_banners; }
    HomeConnectedTicker &ticker() const { return *m_ticker; }

    // --- the router's operations -------------------------------------------------------------
    void windowShown() override;
    void viewDidAppear() override;
    void applicationWillBecomeActive() override;
    void applicationDidResignActive() override;
    // A click on the graphic's location image: the locations tab.
    void onImageClick() override;
    void connectTap(const QVariant &sender) override;
    void locationSwitchRequested() override;
    void performIntentionalDisconnect() override;
    bool hasNetworkView() const override { return isViewLoaded(); }
    // The router's replay after the signed-in screens are shown.
    void updateStatusViewUIOnLoaded() override;
    void onDisconnectedFromVPN(bool flag, bool triggeredByUser) override;
    void hideAlwaysOnReconnect() override;
    bool isAlwaysOnReconnectShown() const;
    // The web gateway's or the trusted-network policy's status changed.
    void onSwgStatusUpdated() override;
    void refreshOptionsView();

    void changeNetworkTap(const QVariant &sender);
    void routeToNetworks();
    void resetConnectedTimer();
    ConnectedTimerHelper *connectedTimerHelper() const { return m_ticker->helper(); }
    void updateLocale() override;

    // --- banners, forced update, location choice -----------------------------------------------
    void setBannerEnvironment(HomeBannerEnvironment environment);
    MainErrorView *errorView() const { return m_banners->errorView(); }
    const std::optional<BannerState> &bannerState() const { return m_banners->bannerState(); }
    const std::optional<NotificationData> &notificationData() const { return m_banners->notificationData(); }
    bool isInEmptyNetworksChipHostLayout() const { return m_isInEmptyNetworksChipHostLayout; }
    bool isConnectionReachable() const { return m_banners->isConnectionReachable(); }

    void updateNetwork(const ZQNetworkItem &network) override;
    void updateNetwork(const std::optional<ZQNetworkItem> &network);
    void networksListUpdated(const ZQNetworksModel &networks) override;
    void enterEmptyNetworksChipHostLayout();
    void exitEmptyNetworksChipHostLayout();

    void showErrorView(const QString &errorTitle, const QString &errorDescription) override;
    void hideErrorView() override;
    void showStandaloneTrustedNetworkBanner();
    void hideStandaloneTrustedNetworkBannerIfNeeded();
    void showUpdateAvailableNotification() override;
    void enableForceUpdateUI() override;
    void disableForceUpdateUI() override;
    void routeToUpdate() override;
    void showSilentUpdateSuccessMessage();
    void showDaemonConnectingMessage() override;
    void showDaemonConnectionFailedMessage() override;

    // NotificationPresenting; an empty id removes whatever is shown.
    void presentNotification(const NotificationData &data) override;
    void removeNotification(const QString &id) override;

Q_SIGNALS:
    // The home tab's view was built.
    void viewLoaded();

private:
    void buildView() const;
    void viewDidLoad();
    void setupLocalizedTitles();
    void showLocation(const std::optional<ZQNetworkItem> &network);

    DaemonModel &m_model;
    MainWindowActions &m_actions;
    MainWindowRouting &m_routing;
    Scheduler &m_scheduler;
    NotificationCenter &m_center;
    linguaset::Localizer &m_localizer;
    HomeStatusLink &m_statusLink;

    // In this order: their receivers run in the order they subscribed.
    std::unique_ptr<HomeStatusPresenter> m_presenter;
    std::unique_ptr<HomeOptionChips> m_chips;
    std::unique_ptr<HomeConnectedTicker> m_ticker;
    std::unique_ptr<HomeBanners> m_banners;
    std::unique_ptr<HomeStatusReactions> m_reactions;
    // The user's connect and disconnect.
    std::unique_ptr<HomeConnectTaps> m_taps;

    mutable QPointer<MainHomeView> m_view;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_isInEmptyNetworksChipHostLayout = false;
};
