#pragma once

#include "platform/daemonlink/MirrorObservers.h"
#include "platform/daemonlink/types/DPCResult.h"
#include "platform/daemonlink/types/FeatureData.h"
#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "platform/vpnapi/XQVPNConnectionState.h"

#include <QObject>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace daemonlink {
class DaemonLinkHub;
}
class ConnectionEvents;

// The daemon's state for the GUI: one object on the GUI thread over the link's mirror of one
// connection (the tray client by default). It observes the mirror (no delegate slot), reads what
// changed on the link's thread, hops to its own thread and emits typed signals.
//
// - A change read while the one before still waits for the model's thread is merged into it: the
//   model applies the newest value of each field, and a daemon that reports faster than the GUI
//   applies queues one hop, whatever its rate. A lost connection is never merged with what comes
//   before or after it, nor a change with one read before another hop of the link (a connection,
//   login or daemon event: otherLinkHopQueued), so that each event still finds the state that came before it.
// - Each signal is emitted once per real change of its value and never for an equal one.
// - The first snapshot after the model starts (or the current state, when the link is already
//   up) emits every signal once; a snapshot after a reconnect emits only what differs.
// - A lost connection emits daemonReachableChanged(false), and connectionStateChanged(disconnected)
//   when it was not: nobody vouches for a tunnel without the daemon. The other values stay.
// - Within one change the signals come in the order they are declared below.
// Before the first snapshot the getters answer the daemon's defaults (docs/daemon-protocol.md §3)
// and null objects. locations() and settings() are the link's current shared objects (what
// KestrovaXPC::networks() and settings() give); a report of an equal value re-points them
// without a signal.
class DaemonModel : public QObject
{
    Q_OBJECT

public:
    // Observes the connection of agentType (0 the tray client) from now on.
    explicit DaemonModel(daemonlink::DaemonLinkHub &hub, int agentType = 0, QObject *parent = nullptr);
    ~DaemonModel() override;

    // A snapshot of the daemon's state has been applied.
    bool hasSnapshot() const { return m_hasSnapshot; }
    bool isDaemonReachable() const { return m_reachable; }
    bool isLoggedIn() const { return m_loggedIn; }
    XQVPNConnectionState connectionState() const { return m_connectionState; }
    // The user's disconnect shows as disconnected from the tap until the daemon reports its
    // state (or refuses the request), so every view agrees at once: see followUserDisconnects.
    bool isIntentionalDisconnectShown() const { return m_intentionalDisconnectShown; }
    // Shows the user's disconnects that `events` announces (the composition root wires it).
    void followUserDisconnects(ConnectionEvents &events);
    // The link's shared object (null until the daemon reported locations).
    std::shared_ptr<ZQNetworksModel> locations() const { return m_locations; }
    std::optional<ZQNetworkItem> currentLocation() const { return m_currentLocation; }
    // The link's shared object of the applied settings.
    std::shared_ptr<ZQSettings> settings() const { return m_settings; }
    DPCComplianceStatus posture() const { return m_posture; }
    SIAFeatureData webGateway() const { return m_webGateway; }
    bool isStatisticsPageEnabled() const { return m_statisticsPageEnabled; }
    // The daemon demands an update before anything else (isForcedUpdateAvailable).
    bool isForcedUpdateAvailable() const { return m_forcedUpdateAvailable; }

    // What one mirror change carries to the GUI thread; fields left empty did not change.
    struct Change
    {
        bool isSnapshot = false;
        std::optional<bool> reachable;
        std::optional<bool> loggedIn;
        std::optional<XQVPNConnectionState> connectionState;
        std::optional<std::shared_ptr<ZQNetworksModel>> locations;
        // locations holds the value of the list the model holds before it (compared off the GUI
        // thread).
        bool locationsUnchanged = false;
        std::optional<std::optional<ZQNetworkItem>> currentLocation;
        std::optional<std::shared_ptr<ZQSettings>> settings;
        std::optional<DPCComplianceStatus> posture;
        std::optional<SIAFeatureData> webGateway;
        std::optional<bool> statisticsPageEnabled;
        std::optional<bool> forcedUpdateAvailable;
    };
    // Reads a mirror change into a Change (on the thread that tells it).
    static Change readChange(const daemonlink::MirrorChange &change);
    // The link's thread queued something else to the GUI thread (a connection, login or daemon
    // event): a change read from now on is not merged into one read before. Any thread.
    static void otherLinkHopQueued();

Q_SIGNALS:
    void daemonReachableChanged(bool reachable);
    void loggedInChanged(bool loggedIn);
    void connectionStateChanged(XQVPNConnectionState state);
    void locationsChanged(std::shared_ptr<ZQNetworksModel> locations);
    void currentLocationChanged(std::optional<ZQNetworkItem> location);
    void settingsChanged(std::shared_ptr<ZQSettings> settings);
    void postureChanged(DPCComplianceStatus status);
    void webGatewayChanged(SIAFeatureData webGateway);
    void statisticsPageEnabledChanged(bool enabled);
    void forcedUpdateAvailableChanged(bool available);

private:
    void apply(const Change &change);
    // Applies the oldest pending change (the model's thread; one hop each).
    void applyNext();

    // A change waiting for its hop: the list the model holds before it (to compare a merged list
    // with) and the other hops queued when it was read.
    struct Pending
    {
        Change change;
        std::shared_ptr<ZQNetworksModel> locationsBefore;
        quint64 otherHops = 0;
    };
    static std::atomic<quint64> s_otherHops;

    daemonlink::DaemonLinkHub &m_hub;
    const int m_agentType;
    daemonlink::MirrorObservers::Token m_token = 0;
    // The list the last change carried, kept where changes are read to compare the next one with.
    std::mutex m_readMutex;
    std::shared_ptr<ZQNetworksModel> m_lastRead;
    // Read but not yet applied, oldest first, one hop queued for each.
    std::deque<Pending> m_pending;

    bool m_hasSnapshot = false;
    bool m_reachable = false;
    bool m_loggedIn = false;
    XQVPNConnectionState m_connectionState = XQVPNConnectionState::disconnected;
    // The state the daemon last reported (m_connectionState but for a user's disconnect shown).
    XQVPNConnectionState m_reportedConnectionState = XQVPNConnectionState::disconnected;
    bool m_intentionalDisconnectShown = false;
    // Read-only once decoded: compared by identity, then by value.
    std::shared_ptr<ZQNetworksModel> m_locations;
    std::optional<ZQNetworkItem> m_currentLocation;
    std::shared_ptr<ZQSettings> m_settings;
    ZQSettings m_settingsValue;
    DPCComplianceStatus m_posture = DPCComplianceStatus::pending;
    SIAFeatureData m_webGateway;
    bool m_statisticsPageEnabled = false;
    bool m_forcedUpdateAvailable = false;
};
