#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "shared/Scheduler.h"
#include "ui/mainwindow/home/ConnectTapCoalescer.h"
#include "ui/mainwindow/home/ConnectTapDecision.h"

#include <QObject>
#include <QVariant>

#include <chrono>
#include <functional>

class Clock;
class ConnectionEvents;
class DaemonModel;
class HomeBanners;
class HomeStatusLink;
class HomeStatusPresenter;
class MainHomeView;
class MainWindowActions;
class MainWindowRouting;

// The user's connect and disconnect, whichever control led to the home tab: the double-tap
// rule, the connect decision on the state every view shows, the trusted-wired confirmation, the
// requests, and what a silent daemon leaves on screen (a wait that shows after a moment, then
// the service-unavailable banner, and a notification when the home tab is not in sight).
class HomeConnectTaps : public QObject
{
    Q_OBJECT

public:
    // How long a connect request may go unanswered before the home tab shows that it waits.
    static constexpr std::chrono::milliseconds waitShownAfter{1000};

    struct Environment
    {
        std::function<MainHomeView *()> view;
        std::function<void()> routeToUpdate;
        // The home tab's disconnected entry during an automatic reconnect (the reactions').
        std::function<void()> disconnectedDuringAutoReconnect;
    };

    HomeConnectTaps(DaemonModel &model, ConnectionEvents &events, MainWindowActions &actions,
                    MainWindowRouting &routing, const Clock &clock, Scheduler &scheduler,
                    HomeStatusLink &statusLink, HomeStatusPresenter &presenter, HomeBanners &banners,
                    Environment environment, QObject *parent = nullptr);

    void connectTap(const QVariant &sender);
    // A pick that switches the location of a standing connection (no tap follows it): the control
    // that made it has its next click within the interval taken as the second half of this one.
    void locationSwitchRequested();
    // How a sender reads in the log: a button or menu item by its title, a text as it is.
    static QString senderDescription(const QVariant &sender);
    void performIntentionalDisconnect();
    // What the decision reads: the state every view shows (ConnectTapDecision::shownState).
    ConnectTapDecision::Facts facts() const;

private:
    void connectConfirmingTrustedWiredNetwork(const ZQNetworkItem &network, const QVariant &sender);
    void connectToVPN();
    void sendConnectTapEvent(const std::optional<ZQNetworkItem> &network, const QVariant &sender,
                             AnalyticsEventType type);
    // The daemon did not answer: the banner, and a notification when the home tab is not shown.
    void showServiceUnavailable();
    void endWait();

    DaemonModel &m_model;
    ConnectionEvents &m_events;
    MainWindowActions &m_actions;
    MainWindowRouting &m_routing;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    HomeStatusLink &m_statusLink;
    HomeStatusPresenter &m_presenter;
    HomeBanners &m_banners;
    Environment m_env;
    // A double click on a connect control is one tap.
    ConnectTapCoalescer m_taps;
    Scheduler::Handle m_waitShown;
    bool m_waitBannerShown = false;
};
