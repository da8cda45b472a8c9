#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/views/NSImageViewLayerBackedClickable.h"
#include "ui/mainwindow/home/ConnectButtonLook.h"
#include "ui/mainwindow/home/ConnectedTimerHelper.h"
#include "ui/mainwindow/home/ConnectTapDecision.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/router/placeholders/MainWindowControllers.h"
// --- banners, forced update, location choice (MainSubControllerBanners.cpp) ---
#include "services/authserviceui/NotificationPresenting.h"
#include "ui/mainwindow/home/banners/HomeBannerEnvironment.h"
#include "ui/mainwindow/home/banners/MainErrorView.h"
// --- end banners ---

#include <QObject>
#include <QPointer>

#include <memory>

class Clock;
class ConnectButtonNew;
class DaemonModel;
class MainConnectionInfoView;
class MainWindowActions;
class MainWindowRouting;
class NotificationCenter;
class Scheduler;

namespace linguaset {
class Localizer;
}

// The home tab of the main window: connect and disconnect, the connection state on screen, the
// connected-time ticker and the connection panel. Made once at start-up; its widgets are built
// when the view is first asked for. It follows the daemon model (connection state, current
// location) whether or not its widgets exist, so the ticker runs for the menus too.
class MainSubController : public QObject,
                          public appnav::MainSubController,
                          public linguaset::UILocalizableObserver,
                          public NSImageViewClickable,
                          public MainErrorViewDelegate,
                          public NotificationPresenting
{
    Q_OBJECT

public:
    inline static const QString tickTimeUpdated = QStringLiteral("tickTimeUpdated");
    inline static const QString timeConnectedKey = QStringLiteral("timeConnected");

    MainSubController(DaemonModel &model, MainWindowActions &actions, MainWindowRouting &routing,
                      Scheduler &scheduler, const Clock &clock, NotificationCenter &center,
                      linguaset::Localizer &localizer, QObject *parent = nullptr);
    ~MainSubController() override;

    QString description() const override { return QStringLiteral("MainSubController"); }
    // Builds the widgets on first use, painted from the daemon model at once.
    QWidget *view() const override;
    bool isViewLoaded() const { return m_view != nullptr; }
    MainHomeView *homeView() const { return m_view.data(); }

    // --- the router's operations -------------------------------------------------------------
    void windowShown() override;
    void viewDidAppear() override;
    void applicationWillBecomeActive() override;
    void applicationDidResignActive() override;
    // A click on the graphic's location image: the locations tab.
    void onImageClick() override;
    void connectTap(const QVariant &sender) override;
    void performIntentionalDisconnect() override;
    bool hasNetworkView() const override { return isViewLoaded(); }
    void updateStatusViewUIOnLoaded() override;
    void onDisconnectedFromVPN(bool flag, bool triggeredByUser) override;
    void hideAlwaysOnReconnect() override;

    void changeNetworkTap(const QVariant &sender);
    void routeToNetworks();

    // --- connection state on screen ----------------------------------------------------------
    void onConnectingToVPN_handler();
    void onConnectedToVPN_handler();
    void onDisconnectedFromVPN_handler();
    void changeToAutoReconnectState();

    // --- ticker ------------------------------------------------------------------------------
    void resetConnectedTimer();
    ConnectedTimerHelper *connectedTimerHelper() const { return m_connectedTimerHelper.get(); }

    void updateLocale() override;

    static QColor connectingStateColor();
    static QColor disconnectedStateColor();

    // --- banners, forced update, location choice (MainSubControllerBanners.cpp) ---------------
    void setBannerEnvironment(HomeBannerEnvironment environment);
    // The banner; made with the view, none before.
    MainErrorView *errorView() const { return m_errorView.data(); }
    const std::optional<NotificationData> &notificationData() const { return m_notificationData; }
    bool isInEmptyNetworksChipHostLayout() const { return m_isInEmptyNetworksChipHostLayout; }

    void updateNetwork(const ZQNetworkItem &network) override;
    void updateNetwork(const std::optional<ZQNetworkItem> &network);
    void networksListUpdated(const ZQNetworksModel &networks) override;
    void enterEmptyNetworksChipHostLayout();
    void exitEmptyNetworksChipHostLayout();

    // An empty title reads as none.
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
    // What the tab's appearance shows in the banner: a pending silent-update success, else the
    // trusted-network pause.
    void showAppearanceBanners();

    // MainErrorViewDelegate
    void sizeChanged(QWidget *view, int newHeight) override;
    void cancelTap() override;
    void tryAgainTap() override;
    void updateNowTap() override;
    void onNotificationTap() override;
    void openSystemSettingsTap() override;

    // NotificationPresenting; an empty id removes whatever is shown.
    void presentNotification(const NotificationData &data) override;
    void removeNotification(const QString &id) override;
    // --- end banners ---------------------------------------------------------------------------

Q_SIGNALS:
    // The home tab's view was built.
    void viewLoaded();

private:
    void buildView() const;
    void viewDidLoad();
    void setupLocalizedTitles();
    void connectConfirmingTrustedWiredNetwork(const ZQNetworkItem &network, const QVariant &sender);
    void connectToVPN();
    void sendConnectTapEvent(const std::optional<ZQNetworkItem> &network, const QVariant &sender,
                             AnalyticsEventType type);
    void onConnectionStateChanged(XQVPNConnectionState state);
    void showLocation(const std::optional<ZQNetworkItem> &network);
    void setButtonState(ConnectButtonStates state);
    void paintConnecting();
    void paintConnected();
    void paintDisconnected();
    ConnectTapDecision::Facts facts() const;

    DaemonModel &m_model;
    MainWindowActions &m_actions;
    MainWindowRouting &m_routing;
    Scheduler &m_scheduler;
    const Clock &m_clock;
    NotificationCenter &m_center;
    linguaset::Localizer &m_localizer;

    mutable QPointer<MainHomeView> m_view;
    std::unique_ptr<ConnectedTimerHelper> m_connectedTimerHelper;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    // --- banners (MainSubControllerBanners.cpp) ---
    MainErrorView *bannerView();
    void showBanner(const NotificationPopupType &type, const std::optional<QString> &title,
                    const QString &description, const std::optional<QString> &buttonTitle = std::nullopt);
    void placeBanner();
    void refreshBannerTexts();
    HomeBannerEnvironment m_bannerEnvironment;
    QPointer<MainErrorView> m_errorView;
    int m_errorViewHeight = 0;
    std::optional<NotificationData> m_notificationData;
    bool m_isInEmptyNetworksChipHostLayout = false;
    std::unique_ptr<QObject> m_bannerPlacer;
    // --- end banners ---
};
