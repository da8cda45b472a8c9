#include "states/DaemonModel.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/StateMirror.h"
#include "states/ConnectionEvents.h"

using daemonlink::MirrorChange;
using daemonlink::StateMirror;

namespace {

// Mirror fields the model shows.
const QString kLoggedIn = QStringLiteral("isLoggedIn");
const QString kConnectionState = QStringLiteral("connectionState");
const QString kNetworks = QStringLiteral("networks");
const QString kCurrentNetwork = QStringLiteral("currentNetwork");
const QString kSettings = QStringLiteral("settings");
const QString kPosture = QStringLiteral("dpcComplianceStatus");
const QString kWebGateway = QStringLiteral("siaFeatureData");
const QString kStatisticsPage = QStringLiteral("isStatisticsPageEnabled");
const QString kForcedUpdate = QStringLiteral("isForcedUpdateAvailable");

// Stores value unless it equals the stored one (always on the first snapshot).
template <class T, class V> bool take(T &stored, const std::optional<V> &value, bool force)
{
    if (!value || (!force && stored == *value))
        return false;
    stored = *value;
    return true;
}

bool isLinkLoss(const DaemonModel::Change &change)
{
    return change.reachable && !*change.reachable;
}

// The later value where the later change has one.
template <class T> void overlay(std::optional<T> &into, const std::optional<T> &later)
{
    if (later)
        into = later;
}

// `later` applied after `into`, as one change: each field takes its newest value.
void merge(DaemonModel::Change &into, const DaemonModel::Change &later)
{
    into.isSnapshot = into.isSnapshot || later.isSnapshot;
    overlay(into.reachable, later.reachable);
    overlay(into.loggedIn, later.loggedIn);
    overlay(into.connectionState, later.connectionState);
    if (later.locations) {
        into.locations = later.locations;
        into.locationsUnchanged = later.locationsUnchanged;
    }
    overlay(into.currentLocation, later.currentLocation);
    // Settings without an object change nothing.
    if (later.settings && *later.settings)
        into.settings = later.settings;
    overlay(into.posture, later.posture);
    overlay(into.webGateway, later.webGateway);
    overlay(into.statisticsPageEnabled, later.statisticsPageEnabled);
    overlay(into.forcedUpdateAvailable, later.forcedUpdateAvailable);
}

} // namespace

DaemonModel::DaemonModel(daemonlink::DaemonLinkHub &hub, int agentType, QObject *parent)
    : QObject(parent), m_hub(hub), m_agentType(agentType)
{
    // Runs on the link's thread (or the writer's); the model is gone only after removal.
    m_token = m_hub.addMirrorObserver([this](const MirrorChange &change) {
        if (change.agentType != m_agentType)
            return;
        Change read = readChange(change);
        const std::lock_guard lock(m_readMutex);
        // A change read while the last one still waits for the GUI thread is merged into it, so a
        // daemon that reports faster than the GUI applies fills no queue. Not across a lost
        // connection (its going and coming back both show), nor across anything else the link
        // queued since (a connection event finds the state that came before it).
        const quint64 hops = s_otherHops.load();
        const bool hop = m_pending.empty() || m_pending.back().otherHops != hops ||
                         isLinkLoss(m_pending.back().change) || isLinkLoss(read);
        if (hop)
            m_pending.push_back({Change(), m_lastRead, hops});
        Pending &pending = m_pending.back();
        if (read.locations) {
            // A long list is compared here, not on the GUI thread, with the list the model holds
            // before the pending change.
            const std::shared_ptr<ZQNetworksModel> &next = *read.locations;
            const std::shared_ptr<ZQNetworksModel> &before = pending.locationsBefore;
            read.locationsUnchanged = next == before || (next && before && *next == *before);
            m_lastRead = next;
        }
        merge(pending.change, read);
        // Posted under the lock: the changes reach applyNext() in the order they were read.
        if (hop)
            QMetaObject::invokeMethod(
                this, [this] { applyNext(); }, Qt::QueuedConnection);
    });
}

DaemonModel::~DaemonModel()
{
    m_hub.removeMirrorObserver(m_token);
}

DaemonModel::Change DaemonModel::readChange(const MirrorChange &change)
{
    Change read;
    if (change.kind == MirrorChange::Kind::LinkLost) {
        // Without the daemon nobody vouches for a tunnel: the state reads disconnected until a
        // snapshot says otherwise. The other values stay as they were.
        read.reachable = false;
        read.connectionState = XQVPNConnectionState::disconnected;
        return read;
    }
    const StateMirror &mirror = change.mirror;
    const bool all = change.kind == MirrorChange::Kind::Snapshot;
    read.isSnapshot = all;
    if (all)
        read.reachable = true;
    auto has = [&](const QString &key) { return all || change.keys.contains(key); };

    if (has(kLoggedIn))
        read.loggedIn = mirror.boolValue(kLoggedIn);
    if (has(kConnectionState))
        read.connectionState = xqVPNConnectionStateFromRaw(int(mirror.intValue(kConnectionState)));
    // The link's shared objects: decoded once per report, here on the link's thread.
    if (has(kNetworks)) {
        read.locations = mirror.object<ZQNetworksModel>(kNetworks, true);
        // The lists the windows ask for are derived here, off the GUI thread.
        if (*read.locations)
            (*read.locations)->buildIndex();
    }
    if (has(kCurrentNetwork)) {
        const auto current = mirror.object<ZQNetworkItem>(kCurrentNetwork, true);
        read.currentLocation = current ? std::optional<ZQNetworkItem>(*current) : std::nullopt;
    }
    if (has(kSettings))
        read.settings = mirror.object<ZQSettings>(kSettings, false);
    if (has(kPosture))
        read.posture = dpcComplianceStatusFromRaw(int(mirror.intValue(kPosture)));
    if (has(kWebGateway))
        read.webGateway = *mirror.object<SIAFeatureData>(kWebGateway, false);
    // An absent flag changes nothing.
    if (has(kStatisticsPage))
        read.statisticsPageEnabled = mirror.optionalBool(kStatisticsPage);
    if (has(kForcedUpdate))
        read.forcedUpdateAvailable = mirror.boolValue(kForcedUpdate);
    return read;
}

std::atomic<quint64> DaemonModel::s_otherHops{0};

void DaemonModel::otherLinkHopQueued()
{
    ++s_otherHops;
}

void DaemonModel::applyNext()
{
    Change next;
    {
        const std::lock_guard lock(m_readMutex);
        if (m_pending.empty())
            return;
        next = std::move(m_pending.front().change);
        m_pending.pop_front();
    }
    apply(next);
}

void DaemonModel::apply(const Change &change)
{
    const bool first = change.isSnapshot && !m_hasSnapshot;
    if (change.isSnapshot)
        m_hasSnapshot = true;

    const bool reachable = take(m_reachable, change.reachable, first);
    const bool loggedIn = take(m_loggedIn, change.loggedIn, first);
    // Any report of the daemon ends a user's disconnect shown ahead of it.
    if (change.connectionState || (change.reachable && !*change.reachable)) {
        m_intentionalDisconnectShown = false;
        if (change.connectionState)
            m_reportedConnectionState = *change.connectionState;
    }
    const bool connectionState = take(m_connectionState, change.connectionState, first);
    bool locations = false;
    if (change.locations) {
        const std::shared_ptr<ZQNetworksModel> &shared = *change.locations;
        // The link keeps its decoded list while the daemon reports the same one: the same object
        // is no change, and another object was compared by value when the change was read.
        const bool same = shared == m_locations || change.locationsUnchanged;
        locations = first || !same;
        m_locations = shared; // the link's current object, as KestrovaXPC::networks() gives it
    }
    const bool currentLocation = take(m_currentLocation, change.currentLocation, first);
    bool settings = false;
    if (change.settings && *change.settings) {
        settings = take(m_settingsValue, std::optional<ZQSettings>(**change.settings), first);
        m_settings = *change.settings; // the link's current object, as KestrovaXPC::settings()
    }
    const bool posture = take(m_posture, change.posture, first);
    const bool webGateway = take(m_webGateway, change.webGateway, first);
    // The first snapshot announces the flag even when the daemon leaves it out (read as false).
    const bool statisticsPage = take(m_statisticsPageEnabled, change.statisticsPageEnabled, first) ||
                                (first && !change.statisticsPageEnabled);
    const bool forcedUpdate = take(m_forcedUpdateAvailable, change.forcedUpdateAvailable, first);

    // Every value is stored before the first signal, so a receiver reads a consistent model.
    if (reachable)
        Q_EMIT daemonReachableChanged(m_reachable);
    if (loggedIn)
        Q_EMIT loggedInChanged(m_loggedIn);
    if (connectionState)
        Q_EMIT connectionStateChanged(m_connectionState);
    if (locations)
        Q_EMIT locationsChanged(m_locations);
    if (currentLocation)
        Q_EMIT currentLocationChanged(m_currentLocation);
    if (settings)
        Q_EMIT settingsChanged(m_settings);
    if (posture)
        Q_EMIT postureChanged(m_posture);
    if (webGateway)
        Q_EMIT webGatewayChanged(m_webGateway);
    if (statisticsPage)
        Q_EMIT statisticsPageEnabledChanged(m_statisticsPageEnabled);
    if (forcedUpdate)
        Q_EMIT forcedUpdateAvailableChanged(m_forcedUpdateAvailable);
}

#include "moc_DaemonModel.cpp"

void DaemonModel::followUserDisconnects(ConnectionEvents &events)
{
    connect(&events, &ConnectionEvents::intentionalDisconnectRequested, this, [this] {
        if (!m_reachable || m_connectionState == XQVPNConnectionState::disconnected)
            return;
        m_intentionalDisconnectShown = true;
        m_connectionState = XQVPNConnectionState::disconnected;
        Q_EMIT connectionStateChanged(m_connectionState);
    });
    connect(&events, &ConnectionEvents::intentionalDisconnectRefused, this, [this] {
        if (!m_intentionalDisconnectShown)
            return;
        m_intentionalDisconnectShown = false;
        if (take(m_connectionState, std::optional(m_reportedConnectionState), false))
            Q_EMIT connectionStateChanged(m_connectionState);
    });
}
