#pragma once

#include "platform/daemonlink/types/ZQError.h"
#include "platform/vpnapi/XQVPNConnectionError.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "shared/Scheduler.h"
#include "ui/mainwindow/home/ConnectionChangeNotice.h"

#include <QObject>

#include <QString>

#include <chrono>
#include <optional>

class ConnectionEvents;
class DaemonModel;
class HomeStatusLink;
class HomeStatusPresenter;
class MainWindowActions;

namespace linguaset {
class Localizer;
}

// What only the daemon's connection events can tell the home tab: the state report to the
// application model, the analytics records, the user notifications (only for a real change of
// the tunnel) and the Always-On reconnect. The screen itself follows the model (the presenter).
// The replay entries are for the window router; they never post a notification.
class HomeStatusReactions : public QObject
{
    Q_OBJECT

public:
    // How long after a new protocol setting the daemon may take to start its reconnect before a
    // reconnect is a lost connection again.
    static constexpr std::chrono::milliseconds protocolReconnectWait{5000};

    HomeStatusReactions(DaemonModel &model, ConnectionEvents &events, MainWindowActions &actions,
                        HomeStatusLink &statusLink, Scheduler &scheduler, linguaset::Localizer &localizer,
                        HomeStatusPresenter &presenter, QObject *parent = nullptr);

    // The router's replay of the model's state: the report and the records of that state.
    void replayState();
    // A disconnect the application or the user made (sign-out, a disconnect during an automatic
    // reconnect): the report, the screen, the record unless both flags hold.
    void disconnectedEntry(bool intentional, bool triggeredByUser);
    // The reconnect look: the Always-On view, or an automatic reconnect when no tunnel is up.
    void changeToAutoReconnectState();
    bool isUnsecured() const { return m_isUnsecured; }
    // A new protocol setting's reconnect is expected or under way: it is announced as no loss.
    bool isProtocolReconnectExpected() const { return m_reconnectAsked; }

private:
    void onConnected(bool announce);
    void onConnecting(bool intentional);
    void onDisconnected(bool intentional, bool triggeredByUser, bool announce);
    void onReconnecting();
    void onError(const XQVPNConnectionError &error);
    void onInterrupted(const std::optional<ZQError> &error);
    void onTrustedWiredNetworkStatusUpdated();
    void onLatency(const QString &result, qint64 vpnProtocol);
    void showConnectedNotification();
    void showDisconnectedNotification();
    void sendConnectedEventLater();
    QString text(int key) const;
    // A new protocol while a tunnel is up: its reconnect is expected, for a moment.
    void expectProtocolReconnect();
    void endProtocolReconnect();

    DaemonModel &m_model;
    MainWindowActions &m_actions;
    HomeStatusLink &m_statusLink;
    Scheduler &m_scheduler;
    linguaset::Localizer &m_localizer;
    HomeStatusPresenter &m_presenter;
    ConnectionChangeNotice m_notice;
    bool m_reachable = false;
    bool m_isUnsecured = false;
    // The daemon's protocol setting, and whether the reconnect under way takes a new one.
    std::optional<QString> m_protocol;
    bool m_reconnectAsked = false;
    // The reconnecting state of the protocol's reconnect came: it ends when that state ends.
    bool m_protocolReconnectStarted = false;
    Scheduler::Handle m_protocolReconnectWait;
    // The location of the tunnel that is up or coming up.
    std::optional<QString> m_tunnelLocationName;
};
