#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"
#include "ui/mainwindow/home/ConnectedTimerHelper.h"

#include <QObject>

#include <memory>

class Clock;
class DaemonModel;
class MainWindowActions;
class NotificationCenter;
class Scheduler;

// The connected-time ticker of the home tab and the menus: runs while the model reads connected
// and a view observes "tickTimeUpdated" (views observe only while they show the time), from the
// daemon's start of the connection, and posts "tickTimeUpdated" with the time, at once when it
// starts and then each time the shown second changes. A lost daemon reads disconnected, so it
// stops then; so it does when the last view hides: an idle tray does not wake for it.
class HomeConnectedTicker : public QObject
{
    Q_OBJECT

public:
    inline static const QString tickTimeUpdated = QStringLiteral("tickTimeUpdated");
    inline static const QString timeConnectedKey = QStringLiteral("timeConnected");

    HomeConnectedTicker(DaemonModel &model, MainWindowActions &actions, Scheduler &scheduler,
                        const Clock &clock, NotificationCenter &center, QObject *parent = nullptr);
    ~HomeConnectedTicker() override;

    // The running ticker; none while not connected.
    ConnectedTimerHelper *helper() const { return m_helper.get(); }
    void reset();

private:
    void follow();
    void start();

    DaemonModel &m_model;
    MainWindowActions &m_actions;
    Scheduler &m_scheduler;
    const Clock &m_clock;
    NotificationCenter &m_center;
    std::unique_ptr<ConnectedTimerHelper> m_helper;
    XQVPNConnectionState m_state = XQVPNConnectionState::disconnected;
    int m_viewers = 0;
};
