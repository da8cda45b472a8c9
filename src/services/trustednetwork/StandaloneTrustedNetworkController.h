#pragma once

#include "platform/utilities/NotificationCenter.h"
#include "services/trustednetwork/StandaloneTrustedNetworkSnapshot.h"
#include "services/trustednetwork/StandaloneTrustedNetworkUIDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Follows the daemon's trusted-network policy: refreshes the status displays on every change of
// the six flags, announces a web-gateway pause under the policy once (notification and banner)
// and withdraws the banner when the pause ends. Transitions run on the thread that posts
// "settingsUpdated" (the main thread); the predicates read the link afresh from any thread.
class StandaloneTrustedNetworkController
{
public:
    using Snapshot = StandaloneTrustedNetworkSnapshot;
    using RefreshStatusUI = std::function<void()>;
    using ShowNotification = std::function<void(const QString &title, const QString &description)>;

    StandaloneTrustedNetworkController(
        std::shared_ptr<StandaloneTrustedNetworkSnapshotProviding> snapshotProvider,
        RefreshStatusUI refreshStatusUI, ShowNotification showNotification,
        NotificationCenter &notificationCenter = NotificationCenter::defaultCenter());
    ~StandaloneTrustedNetworkController();
    StandaloneTrustedNetworkController(const StandaloneTrustedNetworkController &) = delete;
    StandaloneTrustedNetworkController &operator=(const StandaloneTrustedNetworkController &) = delete;

    // Observes "settingsUpdated" and evaluates the current snapshot once. Repeated calls
    // register once.
    void startObserving();
    void onDaemonStateUpdated();
    void handleSnapshotTransition();

    Snapshot currentSnapshot() const;
    bool isPolicyActive() const;
    bool isConnectedUnderPolicy() const;
    bool hasApplicablePolicy() const;
    bool isPauseAnnounced() const;

    // The delegate is not owned. With an owner, the delegate counts as absent once the owner is
    // destroyed (the home controller passes itself); without one it must be reset before it dies.
    void setUiDelegate(StandaloneTrustedNetworkUIDelegate *delegate, QObject *owner = nullptr);
    StandaloneTrustedNetworkUIDelegate *uiDelegate() const;

    std::optional<Snapshot> lastSnapshot() const { return m_lastSnapshot; }
    bool didAnnouncePause() const { return m_didAnnouncePause; }

private:
    std::shared_ptr<StandaloneTrustedNetworkSnapshotProviding> m_snapshotProvider;
    RefreshStatusUI m_refreshStatusUI;
    ShowNotification m_showNotification;
    StandaloneTrustedNetworkUIDelegate *m_uiDelegate = nullptr;
    QPointer<QObject> m_uiDelegateOwner;
    bool m_uiDelegateHasOwner = false;
    std::optional<Snapshot> m_lastSnapshot;
    bool m_didAnnouncePause = false;

    NotificationCenter &m_notificationCenter;
    NotificationCenter::Token m_observerToken = 0;
};
