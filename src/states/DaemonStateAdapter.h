#pragma once

#include "platform/daemonlink/delegates/ZQLoginDelegate.h"
#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "states/AuthState.h"
#include "states/GUIAppState.h"

#include <functional>
#include <memory>

class AppNavigatorStateRoutes;
class AuthServiceUIDaemonEvents;
class GUIAppStateManager;
class SSOFailureNotifying;
class UserNotificationPosting;
class ZQSSOReLoginCoordinatorProtocol;

// The daemon link's login delegate: turns sign-in, session and posture callbacks into the
// application's AuthState, forwards the sign-in screens' events to the authentication UI
// service, drives the single-sign-on re-login coordinator, posts the session notifications and
// sends analytics events.
//
// Callbacks arrive on the link's thread. State changes, calls into the authentication UI service,
// the window router and the coordinator are queued on the main thread in callback order; link
// reads, logging, analytics and notifications stay on the callback's thread.
// Make it with create() and keep the shared_ptr: the link's delegate slot holds it weakly.
class DaemonStateAdapter final : public ZQLoginDelegate,
                                 public std::enable_shared_from_this<DaemonStateAdapter>
{
public:
    // Neighbours reached at the time of a call; a provider that is unset or answers null means
    // the neighbour is absent.
    struct Neighbours
    {
        std::function<AuthServiceUIDaemonEvents *()> authServiceUI;
        std::function<AppNavigatorStateRoutes *()> appNavigator;
        // Default: the program-wide notifier.
        std::shared_ptr<UserNotificationPosting> notifications;
    };

    // Stores the collaborators and synchronises the initial state before returning.
    static std::shared_ptr<DaemonStateAdapter>
    create(std::shared_ptr<GUIAppStateManager> stateManager,
           std::shared_ptr<AnalyticsSenderProtocol> analyticsSender,
           std::shared_ptr<ZQSSOReLoginCoordinatorProtocol> ssoReLoginCoordinator,
           std::shared_ptr<SSOFailureNotifying> ssoFailureNotifier, Neighbours neighbours = {});

    // Sets authenticated when the daemon is logged in and its posture is not non-compliant,
    // else unauthenticated. On the main thread the observers hear of it before this returns;
    // from another thread the update is queued on the main thread.
    void syncInitialAuthState();
    // Queues the mutation on the main thread; the queued work keeps the manager alive.
    void updateStateOnMain(std::function<void(GUIAppState &)> mutation);
    void surfaceTerminalLoginError(const ZQError &error);
    // The link stands again after a loss: the daemon's new snapshot goes the way of a change.
    // Logged in: onDaemonStateChanged(). Logged out: a signed-in, signing-in or signing-out
    // application ends as after onLogoutFinished() and the authentication UI service takes the
    // windows to their signed-out state; error states stay. Any thread.
    void onDaemonReconnected();

    // ZQLoginDelegate
    void onExtendedAuthSucceed() override;
    void onLoginError(const ZQError &error) override;
    void onAccountExpired() override;
    // unauthenticated; an application that was signed in, signing in or signing out has the
    // authentication UI service end its signed-in UI (onSignedOutByDaemon).
    void onLogoutFinished() override;
    void onDPCResultChanged(const DPCResult &result) override;
    void onSWGConfigValidationStarted() override;
    void onSwgConfigVerificationFailed() override;
    void onSWGStatusChanged() override;
    void onExtendedAuthFailed(const ZQError &error) override;
    void onDeviceRegisterStart() override;
    void onLoginSuccess() override;
    void onSDPLoginStarted() override;
    void onSDPLoginSuccess() override;
    void onSDPLoginError(const ZQError &error) override;
    void onSDPDropped() override;
    void onSDPClosed() override;
    void onDaemonStateChanged() override;
    void onRefreshTokenExpirationReceived(const std::optional<QDateTime> &date) override;
    void onSessionExpiryNotice(double thresholdLeadSeconds, const QDateTime &sessionEnd) override;
    void onSessionTimeout(int reason) override;
    void onSSOReLoginRequired() override;
    void onSessionRenewalFailed() override;
    // Every callback but onSessionRenewed.
    bool respondsTo(Callback callback) const override;

    // The textual form of a date in log lines ("2024-01-01 12:00:00 +0000").
    static QString dateText(const QDateTime &date);

private:
    DaemonStateAdapter(std::shared_ptr<GUIAppStateManager> stateManager,
                       std::shared_ptr<AnalyticsSenderProtocol> analyticsSender,
                       std::shared_ptr<ZQSSOReLoginCoordinatorProtocol> ssoReLoginCoordinator,
                       std::shared_ptr<SSOFailureNotifying> ssoFailureNotifier, Neighbours neighbours);

    void forwardToAuthServiceUI(std::function<void(AuthServiceUIDaemonEvents &)> call);
    // Queues a coordinator call on the main thread; skipped when the adapter is gone by then.
    void callCoordinatorOnMain(std::function<void(ZQSSOReLoginCoordinatorProtocol &)> call);
    void sendAnalytics(AnalyticsEventType type, AnalyticsParameters parameters = {});
    AppNavigatorStateRoutes *appNavigator() const;

    std::shared_ptr<GUIAppStateManager> m_stateManager;
    std::shared_ptr<AnalyticsSenderProtocol> m_analyticsSender;
    std::shared_ptr<ZQSSOReLoginCoordinatorProtocol> m_ssoReLoginCoordinator;
    std::shared_ptr<SSOFailureNotifying> m_ssoFailureNotifier;
    Neighbours m_neighbours;
};
