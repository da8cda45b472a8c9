/*
 * Turns daemon state updates into interface changes for the trusted-network policy. Each update
 * takes a fresh snapshot and compares it with the last one; a difference refreshes the status
 * display and may then announce a pause or withdraw the banner. m_lastSnapshot suppresses repeats,
 * and m_didAnnouncePause links a withdrawal to an earlier announcement. The predicates take their
 * own snapshot instead of using the stored one, so they can be ahead of the last transition.
 */
#include "services/trustednetwork/StandaloneTrustedNetworkController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "shared/LocalizationKey.h"

StandaloneTrustedNetworkController::StandaloneTrustedNetworkController(
    std::shared_ptr<StandaloneTrustedNetworkSnapshotProviding> snapshotProvider,
    RefreshStatusUI refreshStatusUI, ShowNotification showNotification,
    NotificationCenter &notificationCenter)
    : m_snapshotProvider(std::move(snapshotProvider)), m_refreshStatusUI(std::move(refreshStatusUI)),
      m_showNotification(std::move(showNotification)), m_notificationCenter(notificationCenter)
{
    if (!m_snapshotProvider)
        m_snapshotProvider = std::make_shared<DaemonSnapshotProvider>();
}

StandaloneTrustedNetworkController::~StandaloneTrustedNetworkController()
{
    // The observer holds a bare this, so it must be gone before the object is. A token of 0 means
    // that startObserving was not called.
    if (m_observerToken)
        m_notificationCenter.removeObserver(m_observerToken);
}

void StandaloneTrustedNetworkController::startObserving()
{
    if (!m_observerToken) {
        m_observerToken = m_notificationCenter.addObserver(
            settingsUpdatedNotification, nullptr, [this](const QVariantMap &) { onDaemonStateUpdated(); });
    }
    logweave::uiLogger().info(
        QStringLiteral("StandaloneTrustedNetworkController: observing daemon state updates"));
    // The first call has no earlier snapshot and so counts as a transition, which catches a pause
    // that began before observing started.
    handleSnapshotTransition();
}

void StandaloneTrustedNetworkController::onDaemonStateUpdated()
{
    handleSnapshotTransition();
}

void StandaloneTrustedNetworkController::handleSnapshotTransition()
{
    const Snapshot current = currentSnapshot();
    const std::optional<Snapshot> previous = m_lastSnapshot;
    if (previous && *previous == current)
        return;
    // Stored before the callbacks run: one that leads back here with unchanged flags stops at the
    // comparison above instead of recursing.
    m_lastSnapshot = current;

    logweave::uiLogger().info(
        QStringLiteral("StandaloneTrustedNetworkController: %1 -> %2")
            .arg(previous ? previous->description() : QStringLiteral("nil"), current.description()));
    if (m_refreshStatusUI)
        m_refreshStatusUI();

    if (current.isPausedUnderPolicy()) {
        // A pause already under way, or one that follows a state without the web gateway, is
        // not announced (again).
        if (previous &&
            (!previous->isSecurityEngineEnabled || (previous->isConnected && previous->isSwgPausedByPolicy)))
            return;
        // Reached at start-up, or when the gateway was enabled before and the connected and paused
        // flags were not both set. The test above uses those raw flags, so a pause that was merely
        // hidden by Always-On is not announced when Always-On goes off.
        m_didAnnouncePause = true;
        const auto &localizer = linguaset::Localizer::shared();
        if (m_showNotification) {
            m_showNotification(localizer.text(LocalizationKey::trustedNetworkOnTitle),
                               localizer.text(LocalizationKey::trustedNetworkIaDisabledMsg));
        }
        if (auto *delegate = uiDelegate())
            delegate->presentStandaloneTrustedNetworkBanner(*this);
        return;
    }

    if (!m_didAnnouncePause)
        return;
    // Cleared so that the next pause can be announced again. Changes outside a pause that was not
    // announced return above and leave the banner alone.
    m_didAnnouncePause = false;
    if (auto *delegate = uiDelegate())
        delegate->dismissStandaloneTrustedNetworkBanner(*this);
}

StandaloneTrustedNetworkController::Snapshot StandaloneTrustedNetworkController::currentSnapshot() const
{
    return m_snapshotProvider->currentSnapshot();
}

bool StandaloneTrustedNetworkController::isPolicyActive() const
{
    return currentSnapshot().isPolicyActive();
}

bool StandaloneTrustedNetworkController::isConnectedUnderPolicy() const
{
    // One snapshot serves both tests, so they judge the same reading.
    const Snapshot snapshot = currentSnapshot();
    return snapshot.isConnected && snapshot.isPolicyActive();
}

bool StandaloneTrustedNetworkController::hasApplicablePolicy() const
{
    const Snapshot snapshot = currentSnapshot();
    // Unlike isPolicyActive, this ignores the legacy wired network: a policy overridden by it
    // still counts as applicable.
    return snapshot.hasPolicy && !snapshot.alwaysOnEnabled;
}

bool StandaloneTrustedNetworkController::isPauseAnnounced() const
{
    return currentSnapshot().isPausedUnderPolicy() && m_didAnnouncePause;
}

void StandaloneTrustedNetworkController::setUiDelegate(StandaloneTrustedNetworkUIDelegate *delegate,
                                                       QObject *owner)
{
    m_uiDelegate = delegate;
    m_uiDelegateOwner = owner;
    // Kept separately because a QPointer whose object died looks the same as one that was given no
    // owner.
    m_uiDelegateHasOwner = owner != nullptr;
}

StandaloneTrustedNetworkUIDelegate *StandaloneTrustedNetworkController::uiDelegate() const
{
    if (m_uiDelegateHasOwner && !m_uiDelegateOwner)
        return nullptr;
    return m_uiDelegate;
}
