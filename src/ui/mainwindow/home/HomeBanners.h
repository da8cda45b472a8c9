#pragma once

#include "services/authserviceui/NotificationPresenting.h"
#include "ui/kit/banners/MainErrorView.h"
#include "ui/mainwindow/home/banners/HomeBannerEnvironment.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ConnectionEvents;
class MainHomeView;

namespace linguaset {
class Localizer;
}

// The home tab's one-line banner: errors, the connection error and the lost internet of the
// daemon's events, update offers, the service's start, the trusted-network pause and other
// services' notifications. What it shows is kept whether or not the widget exists yet; the widget
// is made and filled when the view is attached.
class HomeBanners : public QObject, public MainErrorViewDelegate, public NotificationPresenting
{
    Q_OBJECT

public:
    struct BannerState
    {
        NotificationPopupType type;
        std::optional<QString> title;
        QString description;
        std::optional<QString> buttonTitle;
    };
    // What the banner's buttons ask of the home tab.
    struct Actions
    {
        std::function<void()> tryAgain;
        std::function<void()> routeToUpdate;
    };

    HomeBanners(ConnectionEvents &events, linguaset::Localizer &localizer, QObject *parent = nullptr);

    void setEnvironment(HomeBannerEnvironment environment) { m_environment = std::move(environment); }
    const HomeBannerEnvironment &environment() const { return m_environment; }
    void setActions(Actions actions) { m_actions = std::move(actions); }
    void attach(MainHomeView *view);

    MainErrorView *errorView() const { return m_errorView.data(); }
    const std::optional<BannerState> &bannerState() const { return m_bannerState; }
    const std::optional<NotificationData> &notificationData() const { return m_notificationData; }
    bool isConnectionReachable() const { return m_isConnectionReachable; }

    // An empty title reads as none.
    void showErrorView(const QString &errorTitle, const QString &errorDescription);
    void hideErrorView();
    void showStandaloneTrustedNetworkBanner();
    void hideStandaloneTrustedNetworkBannerIfNeeded();
    void showUpdateAvailableNotification();
    void showSilentUpdateSuccessMessage();
    void showDaemonConnectingMessage();
    void showDaemonConnectionFailedMessage();
    // What the tab's appearance shows: a pending silent-update success, else the trusted-network
    // pause.
    void showAppearanceBanners();
    void refreshTexts();
    // The update window over the home tab's window when it exists.
    void routeToUpdate();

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

private:
    MainErrorView *bannerView();
    void showBanner(const NotificationPopupType &type, const std::optional<QString> &title,
                    const QString &description, const std::optional<QString> &buttonTitle = std::nullopt);
    void placeBanner();
    void reserveBannerRoom();
    void applyBannerState();
    void onConnectionUnreachable();
    void onConnectionReachable();

    linguaset::Localizer &m_localizer;
    HomeBannerEnvironment m_environment;
    Actions m_actions;
    QPointer<MainHomeView> m_view;
    QPointer<MainErrorView> m_errorView;
    std::optional<BannerState> m_bannerState;
    int m_errorViewHeight = 0;
    std::optional<NotificationData> m_notificationData;
    bool m_isConnectionReachable = true;
    // The banner shown tells of a failure that a connection ends (a connection error, the
    // service not answering).
    bool m_endsWithConnection = false;
    std::unique_ptr<QObject> m_placer;
};
