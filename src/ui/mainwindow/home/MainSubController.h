#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/localization/UILocalizableObserver.h"
#include "platform/vpnapi/XQVPNConnectionError.h"
#include "ui/kit/views/NSImageViewLayerBackedClickable.h"
#include "ui/mainwindow/home/ConnectButtonLook.h"
#include "ui/mainwindow/home/ConnectedTimerHelper.h"
#include "ui/mainwindow/home/ConnectTapDecision.h"
#include "ui/mainwindow/home/HomeStateDisplay.h"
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
class HomeStatusLink;
class MainSubControllerStatusCallbacks;
class MainConnectionInfoView;
class MainWindowActions;
class MainWindowRouting;
class NotificationCenter;
class Scheduler;

namespace linguaset {
class Localizer;
}

// The home tab of the main window: connect and disconnect, the connection state on screen, the
// connected-time ticker, the connection panel, the option chips and the Always-On reconnect
// banner. Made once at start-up; its widgets are built when the view is first asked for. It takes
// the daemon link's VPN-status role when made and its connectivity role when its view loads or
// the window is shown; the state handlers run whether or not its widgets exist, so the ticker
// runs for the menus too.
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
    MainSubController(DaemonModel &model, MainWindowActions &actions, MainWindowRouting &routing,
                      Scheduler &scheduler, const Clock &clock, NotificationCenter &center,
                      linguaset::Localizer &localizer, HomeStatusLink &statusLink, QObject *parent = nullptr);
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

    // --- daemon status callbacks, option chips, Always-On reconnect --------------------------
    // The callback entries, on the main thread (the link's answers hop here first).
    void onConnectedToVPN();
    void onConnectingToVPN(bool intentional);
    void onReConnectingToVPN();
    void onErrorConnectingToVPN(const XQVPNConnectionError &error);
    void connectionToVPNInterrupted(const std::optional<ZQError> &error);
    void onTrustedWiredNetworkStatusUpdated();
    void onAlwaysOnStatusChanged(bool status);
    void onConnectionReachable();
    void onConnectionUnReachable();
    void onInternalIpChanged(const std::optional<QString> &address);
    void onVPNLatencyMeasurementResultReceived(const QString &result, qint64 vpnProtocol);
    void setUnsecured(bool unsecured) { m_isUnsecured = unsecured; }
    bool isUnsecured() const { return m_isUnsecured; }
    bool isConnectionReachable() const { return m_isConnectionReachable; }

    void onErrorConnectingToVPN_handler(const XQVPNConnectionError &error);
    void presentAlwaysOnReconnect();
    bool isAlwaysOnReconnectShown() const;
    void refreshOptionsView();
    // The secure web gateway's state changed.
    void onSwgStatusUpdated();
    // Takes the daemon link's VPN-status and connectivity roles.
    void setupSDKDelegates();
    const std::shared_ptr<MainSubControllerStatusCallbacks> &statusCallbacks() const
    {
        return m_statusCallbacks;
    }
    // --- end of daemon status block ----------------------------------------------------------
    // --- banners, forced update, location choice (MainSubControllerBanners.cpp) ---------------
    void setBannerEnvironment(HomeBannerEnvironment environment);
    // The banner; made with the view, none before.
    MainErrorView *errorView() const { return m_errorView.data(); }
    // What the banner shows, kept whether or not its widget exists yet (none: hidden). The
    // widget is made and filled from it when the view is built.
    struct BannerState
    {
        NotificationPopupType type;
        std::optional<QString> title;
        QString description;
        std::optional<QString> buttonTitle;
    };
    const std::optional<BannerState> &bannerState() const { return m_bannerState; }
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
    MainSubController(DaemonModel &model, MainWindowActions &actions, MainWindowRouting &routing,
                      Scheduler &scheduler, const Clock &clock, NotificationCenter &center,
                      linguaset::Localizer &localizer, HomeStatusLink *statusLink, QObject *parent);
    void buildView() const;
    void viewDidLoad();
    void setupLocalizedTitles();
    void connectConfirmingTrustedWiredNetwork(const ZQNetworkItem &network, const QVariant &sender);
    void connectToVPN();
    void sendConnectTapEvent(const std::optional<ZQNetworkItem> &network, const QVariant &sender,
                             AnalyticsEventType type);
    void showLocation(const std::optional<ZQNetworkItem> &network);
    void setButtonState(ConnectButtonStates state);
    ConnectTapDecision::Facts facts() const;
    void startConnectedTimer();
    void applyDisplay(const HomeStateDisplay &display);
    HomeStateDisplay::Facts displayFacts() const;
    void showConnectedNotification();
    void showDisconnectedNotification();
    void sendConnectedEventLater();
    void syncTickerWithDaemon();
    void followModelState(XQVPNConnectionState state);

    DaemonModel &m_model;
    MainWindowActions &m_actions;
    MainWindowRouting &m_routing;
    Scheduler &m_scheduler;
    const Clock &m_clock;
    NotificationCenter &m_center;
    linguaset::Localizer &m_localizer;

    std::unique_ptr<HomeStatusLink> m_nullStatusLink;
    HomeStatusLink &m_statusLink;
    std::shared_ptr<MainSubControllerStatusCallbacks> m_statusCallbacks;
    bool m_isUnsecured = false;
    bool m_isConnectionReachable = true;
    bool m_alwaysOnReconnectShown = false;

    mutable QPointer<MainHomeView> m_view;
    std::unique_ptr<ConnectedTimerHelper> m_connectedTimerHelper;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    // --- banners (MainSubControllerBanners.cpp) ---
    MainErrorView *bannerView();
    void showBanner(const NotificationPopupType &type, const std::optional<QString> &title,
                    const QString &description, const std::optional<QString> &buttonTitle = std::nullopt);
    void placeBanner();
    // Puts the kept banner state on the widget, when the view exists.
    void applyBannerState();
    void refreshBannerTexts();
    HomeBannerEnvironment m_bannerEnvironment;
    QPointer<MainErrorView> m_errorView;
    std::optional<BannerState> m_bannerState;
    int m_errorViewHeight = 0;
    std::optional<NotificationData> m_notificationData;
    bool m_isInEmptyNetworksChipHostLayout = false;
    std::unique_ptr<QObject> m_bannerPlacer;
    // --- end banners ---
};
