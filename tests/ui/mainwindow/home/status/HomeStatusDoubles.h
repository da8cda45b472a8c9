/*
 * Plays both sides of the home tab's status code, so that a test can drive it without a daemon.
 * One class answers the code's questions from plain fields and keeps what it is told to do in
 * lists. The other sends the model's and the events' signals on the calling thread, so directly
 * connected listeners have run when a call returns. The daemon's state is not an argument of those
 * calls: the feed reads it through a reference to a variable the test owns, so a test changes that
 * variable first and then sends the event.
 */
#pragma once

#include "services/mainwindow/HomeStatusLink.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"

#include <QList>
#include <QStringList>

#include <memory>

// What the home tab's status callbacks read, set by the test; requests are recorded in order.
class FakeHomeStatusLink : public HomeStatusLink
{
public:
    struct Shown
    {
        QString title;
        QString description;
        QAUINotificationCategory category;
    };

    // By default notifications are on and every other flag is off, so a test sets just the facts
    // its case turns on.
    bool wifiSecurity = false;
    bool startedOnLaunch = false;
    bool connectedToVPN = false;
    bool connectNotifications = true;
    bool alwaysOn = false;
    bool killSwitch = false;
    bool alwaysOnEnforced = false;
    bool swgActive = false;
    bool trustedPolicy = false;
    bool pauseAnnounced = false;
    int vpnProtocol = 2;

    // Order is kept within each list but not between them: a state report and a notification can't
    // be placed before or after one another.
    QList<XQVPNConnectionState> reportedStates;
    QList<Shown> notifications;
    QStringList calls;

    bool enableWiFiSecurity() const override { return wifiSecurity; }
    bool wasVPNStartedOnLaunch() const override { return startedOnLaunch; }
    bool isConnectedToVPN() const override { return connectedToVPN; }
    bool connectNotificationsOn() const override { return connectNotifications; }
    bool alwaysOnOn() const override { return alwaysOn; }
    bool killSwitchOn() const override { return killSwitch; }
    bool isAlwaysOnEnforced() const override { return alwaysOnEnforced; }
    bool isSWGProtectionActive() const override { return swgActive; }
    bool isConnectedUnderTrustedNetworkPolicy() const override { return trustedPolicy; }
    bool isTrustedNetworkPauseAnnounced() const override { return pauseAnnounced; }
    int vpnProtocolAnalyticsValue() const override { return vpnProtocol; }

    void reportConnectionState(XQVPNConnectionState state) override { reportedStates << state; }
    void showNotification(const QString &title, const QString &description,
                          QAUINotificationCategory category) override
    {
        notifications << Shown{title, description, category};
    }
    // The flag is written as a number, so switching Always-On off is recorded as "setAlwaysOn 0".
    void setAlwaysOnSetting(bool isOn) override { calls << QStringLiteral("setAlwaysOn %1").arg(isOn); }
    void applySettingsChanges() override { calls << QStringLiteral("applySettingsChanges"); }
    void refreshMenusSwgStatus() override { calls << QStringLiteral("refreshMenusSwgStatus"); }
};

// What the daemon link delivers on the GUI thread, in its order: the model's state change first
// (when the state moved), then the event. `state` is the state the daemon reports next.
class FakeDaemonFeed
{
public:
    FakeDaemonFeed(DaemonModel &model, ConnectionEvents &events, const XQVPNConnectionState &state)
        : m_model(model), m_events(events), m_state(state)
    {
        // Sent once, from the constructor, so whatever should hear that the daemon is reachable
        // must be connected to the model before the feed is built.
        Q_EMIT m_model.daemonReachableChanged(true);
    }

    void onConnectedToVPN()
    {
        follow([this] { Q_EMIT m_events.connectedToVPN(); });
    }
    void onConnectingToVPN(bool intentional)
    {
        follow([this, intentional] { Q_EMIT m_events.connectingToVPN(intentional); });
    }
    void onDisconnectedFromVPN(bool intentional, bool byUser)
    {
        follow([this, intentional, byUser] { Q_EMIT m_events.disconnectedFromVPN(intentional, byUser); });
    }
    void onReConnectingToVPN()
    {
        follow([this] { Q_EMIT m_events.reconnectingToVPN(); });
    }
    void onReConnectRequested()
    {
        follow([this] { Q_EMIT m_events.reconnectRequested(); });
    }
    void onErrorConnectingToVPN(const XQVPNConnectionError &error)
    {
        follow([this, error] { Q_EMIT m_events.errorConnectingToVPN(error); });
    }
    void connectionToVPNInterrupted(const std::optional<ZQError> &error)
    {
        follow([this, error] { Q_EMIT m_events.connectionInterrupted(error); });
    }
    void onTrustedWiredNetworkStatusUpdated()
    {
        follow([this] { Q_EMIT m_events.trustedWiredNetworkStatusUpdated(); });
    }
    void onAlwaysOnStatusChanged(bool status)
    {
        follow([this, status] { Q_EMIT m_events.alwaysOnStatusChanged(status); });
    }
    // This and the other callbacks that bypass follow() carry no state change. If the test has
    // moved the state meanwhile, the change goes out with the next event that uses follow().
    void onConnectionReachable() { Q_EMIT m_events.connectionReachable(); }
    void onConnectionUnReachable() { Q_EMIT m_events.connectionUnreachable(); }
    void onInternalIpChanged(const std::optional<QString> &address)
    {
        Q_EMIT m_events.internalIpChanged(address);
    }
    void onVPNLatencyMeasurementResultReceived(const QString &result, qint64 protocol)
    {
        Q_EMIT m_events.latencyMeasured(result, protocol);
    }
    void onUnsecuredNetworkConnected(bool skip) { Q_EMIT m_events.unsecuredNetworkConnected(skip); }
    void onSecuredNetworkConnected() { Q_EMIT m_events.securedNetworkConnected(); }

private:
    template <typename F> void follow(F emitEvent)
    {
        // With disconnected shown and the state set to connecting, the change signal goes out
        // before the event. A second event in the same state sends the event alone.
        if (m_state != m_shown) {
            m_shown = m_state;
            Q_EMIT m_model.connectionStateChanged(m_shown);
        }
        emitEvent();
    }

    DaemonModel &m_model;
    ConnectionEvents &m_events;
    // A reference, not a copy, so the feed sees each later assignment by the test. The variable
    // must outlive the feed.
    const XQVPNConnectionState &m_state;
    // Because this starts as disconnected, a first event sent while disconnected brings no change
    // signal.
    XQVPNConnectionState m_shown = XQVPNConnectionState::disconnected;
};
