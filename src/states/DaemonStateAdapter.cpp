/*
 * Turns the daemon's login, session and link callbacks into the GUI's auth state, and passes them
 * on to the authentication UI service, the SSO re-login coordinator, analytics and the user's
 * notifications. A callback logs and reads the daemon's values on the thread that calls it, then
 * queues the work on the auth state, the UI service, the navigator and the coordinator to the main
 * thread. Checks against the current auth state therefore sit inside the queued lambdas. Several
 * callbacks queue two or three steps and depend on those running in the order they were posted.
 * The object has to be owned by a shared_ptr, which create() sees to, because queued work holds it
 * through weak_from_this().
 */
#include "states/DaemonStateAdapter.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/LocalizationKey.h"
#include "shared/StringExtensions.h"
#include "states/GUIAppStateManager.h"
#include "states/interfaces/AppNavigatorStateRoutes.h"
#include "states/interfaces/AuthServiceUIDaemonEvents.h"
#include "states/interfaces/UserNotificationPosting.h"
#include "states/interfaces/ZQSSOReLoginCoordinatorProtocol.h"
#include "states/LoginErrorCodes.h"
#include "states/MainThreadQueue.h"
#include "states/SSOFailureNotifying.h"
#include "states/ThreadCallStack.h"

namespace {

constexpr int kCallStackLimit = 20;

// The default argument is evaluated at the call site, so the log entry names the callback that
// logged and not this helper. A wrapper around it would have to take and pass on its own location.
void logAuth(const QString &message, std::source_location where = std::source_location::current())
{
    logweave::uiLogger().info(message, {logweave::Tag::Authentication}, where);
}

void logWarning(const QString &message, std::source_location where = std::source_location::current())
{
    logweave::uiLogger().warning(message, {logweave::Tag::Authentication}, where);
}

void setAuth(GUIAppState &state, const AuthState &auth)
{
    state.auth = auth;
}

} // namespace

std::shared_ptr<DaemonStateAdapter>
DaemonStateAdapter::create(std::shared_ptr<GUIAppStateManager> stateManager,
                           std::shared_ptr<AnalyticsSenderProtocol> analyticsSender,
                           std::shared_ptr<ZQSSOReLoginCoordinatorProtocol> ssoReLoginCoordinator,
                           std::shared_ptr<SSOFailureNotifying> ssoFailureNotifier, Neighbours neighbours)
{
    std::shared_ptr<DaemonStateAdapter> adapter(new DaemonStateAdapter(
        std::move(stateManager), std::move(analyticsSender), std::move(ssoReLoginCoordinator),
        std::move(ssoFailureNotifier), std::move(neighbours)));
    // Runs before the adapter is handed out, so the state from before the first callback is
    // already applied or queued when the caller gets the object.
    adapter->syncInitialAuthState();
    return adapter;
}

DaemonStateAdapter::DaemonStateAdapter(std::shared_ptr<GUIAppStateManager> stateManager,
                                       std::shared_ptr<AnalyticsSenderProtocol> analyticsSender,
                                       std::shared_ptr<ZQSSOReLoginCoordinatorProtocol> ssoReLoginCoordinator,
                                       std::shared_ptr<SSOFailureNotifying> ssoFailureNotifier,
                                       Neighbours neighbours)
    : m_stateManager(std::move(stateManager)), m_analyticsSender(std::move(analyticsSender)),
      m_ssoReLoginCoordinator(std::move(ssoReLoginCoordinator)),
      m_ssoFailureNotifier(std::move(ssoFailureNotifier)), m_neighbours(std::move(neighbours))
{
    // The callbacks use notifications without a null check, so a caller that leaves it out gets
    // the shared notifier here. The other neighbours may stay empty, as they are tested at each
    // use.
    if (!m_neighbours.notifications)
        m_neighbours.notifications = UserNotificationPosting::notifier();
}

// --- helpers -------------------------------------------------------------------------------------

void DaemonStateAdapter::syncInitialAuthState()
{
    // Both values are read once and combined: signed in with a pending posture gives
    // authenticated, while signed in with a nonCompliant one gives unauthenticated, the same rule
    // that onDaemonStateChanged() applies to later reports.
    const bool loggedIn = KestrovaXPC::isLoggedIn();
    const DPCComplianceStatus status = KestrovaXPC::dpcComplianceStatus();
    const AuthState auth = loggedIn && status != DPCComplianceStatus::nonCompliant
                               ? AuthState::authenticated()
                               : AuthState::unauthenticated();
    logAuth(QStringLiteral("Syncing initial auth state: %1 (isLoggedIn: %2, dpcComplianceStatus: %3)")
                .arg(auth.description(), boolText(loggedIn), dpcComplianceStatusName(status)));
    // On the main thread the state is set before create() returns, so the first reader already
    // finds it; a queued update would leave a gap with the old state.
    if (isOnMainThread()) {
        m_stateManager->updateState([auth](GUIAppState &state) { setAuth(state, auth); });
        return;
    }
    // Observers touch windows: never notify them from the link's thread.
    updateStateOnMain([auth](GUIAppState &state) { setAuth(state, auth); });
}

// The lambda holds its own reference to the state manager, so a queued mutation is still applied
// when the adapter is destroyed first. The mutation must carry by value whatever it needs, since
// the callback has returned by the time it runs.
void DaemonStateAdapter::updateStateOnMain(std::function<void(GUIAppState &)> mutation)
{
    postToMainThread(
        [manager = m_stateManager, mutation = std::move(mutation)] { manager->updateState(mutation); });
}

// The provider is copied and asked only on the main thread, at the time of the call, so a service
// created after the callback arrived is still reached. With no provider or no service the event is
// logged and dropped, not kept for later.
void DaemonStateAdapter::forwardToAuthServiceUI(std::function<void(AuthServiceUIDaemonEvents &)> call)
{
    postToMainThread([provider = m_neighbours.authServiceUI, call = std::move(call)] {
        AuthServiceUIDaemonEvents *service = provider ? provider() : nullptr;
        if (!service) {
            logWarning(QStringLiteral("forwardToAuthServiceUI: authServiceUI not available"));
            return;
        }
        call(*service);
    });
}

// Unlike the state updates, this work is dropped when the adapter is gone before it runs. A null
// coordinator is allowed and makes the call do nothing.
void DaemonStateAdapter::callCoordinatorOnMain(std::function<void(ZQSSOReLoginCoordinatorProtocol &)> call)
{
    postToMainThread([weak = weak_from_this(), call = std::move(call)] {
        const auto self = weak.lock();
        if (self && self->m_ssoReLoginCoordinator)
            call(*self->m_ssoReLoginCoordinator);
    });
}

void DaemonStateAdapter::sendAnalytics(AnalyticsEventType type, AnalyticsParameters parameters)
{
    m_analyticsSender->sendAnalytics(AnalyticsEvent(int(AnalyticsCategory::userInteraction), int(type),
                                                    std::nullopt, std::nullopt, std::move(parameters),
                                                    std::nullopt));
}

AppNavigatorStateRoutes *DaemonStateAdapter::appNavigator() const
{
    return m_neighbours.appNavigator ? m_neighbours.appNavigator() : nullptr;
}

// The fixed offset in the text is right only because the date is converted to UTC first: 14:30 at
// two hours ahead of UTC reads 12:30:00 +0000. Callers test isValid() beforehand and write nil
// themselves.
QString DaemonStateAdapter::dateText(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

// Ends a login attempt for everyone who follows it: the auth state is queued first, then the UI
// service, then the coordinator, so the later two find the failure already stored. Reached from
// onLoginError() directly or after a recovery that did not help.
void DaemonStateAdapter::surfaceTerminalLoginError(const ZQError &error)
{
    logAuth(QStringLiteral("Setting auth = .authenticationFailed(%1)").arg(error.description()));
    updateStateOnMain(
        [error](GUIAppState &state) { setAuth(state, AuthState::authenticationFailed(error)); });
    forwardToAuthServiceUI([error](AuthServiceUIDaemonEvents &service) { service.onLoginError(error); });
    callCoordinatorOnMain(
        [](ZQSSOReLoginCoordinatorProtocol &coordinator) { coordinator.notifyLoginFinished(false); });
    // Only these two SSO codes from the daemon also post a native notification; other login errors
    // show through the auth state and the UI service alone.
    if (LoginErrorCodes::isDaemonCode(error, LoginErrorCodes::ssoLoginFailed) ||
        LoginErrorCodes::isDaemonCode(error, LoginErrorCodes::ssoRefreshRequired)) {
        logAuth(QStringLiteral("SSO terminal failure — posting native notification"));
        m_ssoFailureNotifier->notifySSOLoginFailed();
    }
}

// --- callbacks -----------------------------------------------------------------------------------

void DaemonStateAdapter::onExtendedAuthSucceed()
{
    // Decided against the state current when the queued work runs.
    updateStateOnMain([](GUIAppState &state) {
        // A renewal while signed in must not throw the user back to authenticating. From any other
        // state this is an intermediate step, and onSDPLoginSuccess() or onDaemonStateChanged()
        // later moves it to authenticated.
        if (state.auth.isAuthenticated())
            return;
        logAuth(QStringLiteral("Setting auth = .authenticating"));
        setAuth(state, AuthState::authenticating());
    });
}

void DaemonStateAdapter::onLoginError(const ZQError &error)
{
    // Every error but ssoRefreshRequired is final and surfaces at once. That one is held back,
    // with the auth state untouched, until the navigator has had its chance to recover.
    if (!LoginErrorCodes::isDaemonCode(error, LoginErrorCodes::ssoRefreshRequired)) {
        surfaceTerminalLoginError(error);
        return;
    }
    // The router lives on the main thread: ask it there whether a forced refresh can cure this.
    postToMainThread([weak = weak_from_this(), error] {
        const auto self = weak.lock();
        if (!self)
            return;
        AppNavigatorStateRoutes *navigator = self->appNavigator();
        // Without a navigator nobody can try the refresh, so the error surfaces now; otherwise the
        // login would stay unfinished with no message.
        if (!navigator) {
            self->surfaceTerminalLoginError(error);
            return;
        }
        // The error is shown only if the navigator runs this callback. It holds the adapter
        // weakly, so a recovery that outlasts the adapter neither keeps it alive nor touches it
        // afterwards.
        navigator->recoverWithForcedRefresh([weak, error] {
            if (const auto adapter = weak.lock())
                adapter->surfaceTerminalLoginError(error);
        });
    });
}

void DaemonStateAdapter::onAccountExpired()
{
    logAuth(QStringLiteral("Setting auth = .sessionExpired(nil)"));
    updateStateOnMain([](GUIAppState &state) { setAuth(state, AuthState::sessionExpired()); });
    forwardToAuthServiceUI([](AuthServiceUIDaemonEvents &service) { service.onAccountExpired(); });
}

void DaemonStateAdapter::onLogoutFinished()
{
    logAuth(QStringLiteral("Setting auth = .unauthenticated"));
    // Whoever asked for it (the tray, the command line, the organisation, another client), the
    // sign-out ends the signed-in UI; the authentication UI service skips what it has done already.
    auto signedOut = std::make_shared<bool>(false);
    // The flag is shared because both lambdas outlive this call: this one fills it on the main
    // thread and the next one reads it there. Swapping the two posts would make the service see
    // false each time.
    updateStateOnMain([signedOut](GUIAppState &state) {
        *signedOut = state.auth.isSignedIn();
        // Has to follow the reading of isSignedIn(), since it overwrites the very state that is
        // being asked about.
        setAuth(state, AuthState::unauthenticated());
    });
    forwardToAuthServiceUI([signedOut](AuthServiceUIDaemonEvents &service) {
        if (*signedOut)
            service.onSignedOutByDaemon();
    });
    // Told whatever the flag says, so a coordinator waiting for the logout hears of it even when
    // the GUI was not showing a signed-in user.
    callCoordinatorOnMain(
        [](ZQSSOReLoginCoordinatorProtocol &coordinator) { coordinator.notifyLogoutFinished(); });
}

void DaemonStateAdapter::onDPCResultChanged(const DPCResult &result)
{
    forwardToAuthServiceUI(
        [result](AuthServiceUIDaemonEvents &service) { service.onDPCResultChanged(result); });
}

void DaemonStateAdapter::onSWGConfigValidationStarted()
{
    forwardToAuthServiceUI(
        [](AuthServiceUIDaemonEvents &service) { service.onSWGConfigValidationStarted(); });
}

void DaemonStateAdapter::onSwgConfigVerificationFailed()
{
    forwardToAuthServiceUI(
        [](AuthServiceUIDaemonEvents &service) { service.onSwgConfigVerificationFailed(); });
}

void DaemonStateAdapter::onSWGStatusChanged()
{
    forwardToAuthServiceUI([](AuthServiceUIDaemonEvents &service) { service.onSWGStatusChanged(); });
}

void DaemonStateAdapter::onExtendedAuthFailed(const ZQError &error)
{
    // The daemon's login decides here, not the GUI's auth state: a failed renewal leaves a
    // signed-in user signed in, while a failed first login becomes authenticationFailed.
    if (KestrovaXPC::isLoggedIn()) {
        logAuth(QStringLiteral("Web auth failed while signed in - keeping the authenticated state"));
        // A refused callback URL carries its own domain and is never a renewal failure.
        if (LoginErrorCodes::isDaemonCode(error, LoginErrorCodes::sessionRenewalFailed))
            onSessionRenewalFailed();
    } else {
        logAuth(QStringLiteral("Setting auth = .authenticationFailed(%1) (extended auth failed)")
                    .arg(error.description()));
        updateStateOnMain(
            [error](GUIAppState &state) { setAuth(state, AuthState::authenticationFailed(error)); });
    }
    // Sent in both cases. A missing error code goes out as an empty string, and the call stack is
    // taken here, on the thread that delivered the callback, before anything is queued.
    AnalyticsParameters parameters;
    parameters.insert(AnalyticsParameter::errorCode, error.errorCode.value_or(QString()));
    parameters.insert(AnalyticsParameter::errorMessage, error.description());
    parameters.insert(AnalyticsParameter::callStackString, threadCallStack(kCallStackLimit));
    sendAnalytics(AnalyticsEventType::extendedAuthFailed, std::move(parameters));
}

void DaemonStateAdapter::onDeviceRegisterStart()
{
    logAuth(QStringLiteral("onDeviceRegisterStart received"));
    sendAnalytics(AnalyticsEventType::deviceRegisterStart);
}

// Leaves the auth state alone: this step precedes the SDP login, and promoting it here would show
// a signed-in UI before onSDPLoginSuccess() confirms the session.
void DaemonStateAdapter::onLoginSuccess()
{
    logAuth(QStringLiteral("onLoginSuccess received (device cert obtained — awaiting onSDPLoginSuccess)"));
    sendAnalytics(AnalyticsEventType::loginSuccess);
}

void DaemonStateAdapter::onSDPLoginStarted()
{
    sendAnalytics(AnalyticsEventType::sdpLoginStarted);
}

void DaemonStateAdapter::onSDPLoginSuccess()
{
    logAuth(QStringLiteral("Setting auth = .authenticated (via onSDPLoginSuccess)"));
    // Notices of an earlier failed or expired session no longer hold once this login succeeds, so
    // they are withdrawn.
    m_neighbours.notifications->removeNotifications(QAUINotificationCategory::ssoLoginFailed);
    m_neighbours.notifications->removeNotifications(QAUINotificationCategory::sessionExpired);
    postToMainThread([weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            if (AppNavigatorStateRoutes *navigator = self->appNavigator())
                navigator->resetSSOReLogin();
        }
    });
    // Queued after the navigator's reset and before the coordinator's notice, so whoever reacts to
    // the finished login already finds the state authenticated.
    updateStateOnMain([](GUIAppState &state) { setAuth(state, AuthState::authenticated()); });
    sendAnalytics(AnalyticsEventType::sdpLoginSuccess);
    callCoordinatorOnMain(
        [](ZQSSOReLoginCoordinatorProtocol &coordinator) { coordinator.notifyLoginFinished(true); });
}

// Changes no auth state here; what the error means for the user is left to the UI service, as with
// onSDPDropped().
void DaemonStateAdapter::onSDPLoginError(const ZQError &error)
{
    forwardToAuthServiceUI([error](AuthServiceUIDaemonEvents &service) { service.onSDPLoginError(error); });
}

void DaemonStateAdapter::onSDPDropped()
{
    forwardToAuthServiceUI([](AuthServiceUIDaemonEvents &service) { service.onSDPDropped(); });
}

void DaemonStateAdapter::onSDPClosed()
{
    logAuth(QStringLiteral("onSDPClosed received — SDP session closed, no automatic reconnect expected"));
}

// Can only promote the auth state, never sign out: a daemon that is not logged in ends the method
// after the service was told. Signing out is left to onLogoutFinished() and onDaemonReconnected().
void DaemonStateAdapter::onDaemonStateChanged()
{
    forwardToAuthServiceUI([](AuthServiceUIDaemonEvents &service) { service.onDaemonStateChanged(); });
    if (!KestrovaXPC::isLoggedIn())
        return;
    if (KestrovaXPC::dpcComplianceStatus() == DPCComplianceStatus::nonCompliant) {
        logAuth(QStringLiteral("onDaemonStateChanged: daemon is logged in but DPC is non-compliant — "
                               "skipping .authenticated promotion"));
        return;
    }
    // Login and posture were read when the callback came, but the GUI's state is examined when the
    // queued work runs, so a failure or logout queued earlier is seen and respected.
    updateStateOnMain([](GUIAppState &state) {
        switch (state.auth.kind()) {
        case AuthState::Case::authenticated:
            logAuth(QStringLiteral("onDaemonStateChanged: already authenticated — skipping"));
            return;
        // No outcome has been shown to the user in these states, so the daemon's login may fill
        // them in: a GUI still loading beside a signed-in, compliant daemon becomes authenticated.
        case AuthState::Case::loading:
        case AuthState::Case::unauthenticated:
        case AuthState::Case::authenticating:
            logAuth(QStringLiteral(
                "onDaemonStateChanged: daemon is logged in, syncing auth state to .authenticated"));
            setAuth(state, AuthState::authenticated());
            return;
        // These states stand for an outcome or a logout under way, and a general state report must
        // not wipe them out. onSDPLoginSuccess() does replace them, as it sets authenticated
        // unconditionally.
        case AuthState::Case::authenticationFailed:
        case AuthState::Case::sessionExpired:
        case AuthState::Case::loggingOut:
            logAuth(QStringLiteral("onDaemonStateChanged: terminal state (%1) — skipping promotion")
                        .arg(state.auth.description()));
            return;
        }
    });
}

void DaemonStateAdapter::onDaemonReconnected()
{
    const bool loggedIn = KestrovaXPC::isLoggedIn();
    logAuth(QStringLiteral("Daemon link re-established, isLoggedIn: %1").arg(boolText(loggedIn)));
    // Runs for both outcomes, so the UI service always hears of the reconnect; the promotion
    // inside it applies only to a signed-in daemon.
    onDaemonStateChanged();
    if (loggedIn)
        return;
    // The daemon restarted signed out: no onLogoutFinished comes, the snapshot says it.
    auto signedOut = std::make_shared<bool>(false);
    updateStateOnMain([signedOut](GUIAppState &state) {
        // A GUI that was not signed in keeps its present state, and the flag stays false, which
        // turns both steps queued below into no-ops.
        if (!state.auth.isSignedIn())
            return;
        logAuth(QStringLiteral(
            "Daemon reports no signed-in user after reconnect. Setting auth = .unauthenticated"));
        setAuth(state, AuthState::unauthenticated());
        *signedOut = true;
    });
    forwardToAuthServiceUI([signedOut](AuthServiceUIDaemonEvents &service) {
        if (*signedOut)
            service.onSignedOutByDaemon();
    });
    // Unlike in onLogoutFinished(), the coordinator hears of a logout only if this reconnect
    // really ended a signed-in state. An ordinary reconnect while signed out must not look like a
    // finished logout.
    callCoordinatorOnMain([signedOut](ZQSSOReLoginCoordinatorProtocol &coordinator) {
        if (*signedOut)
            coordinator.notifyLogoutFinished();
    });
}

// Only logs the date; a missing date and an invalid one both read nil.
void DaemonStateAdapter::onRefreshTokenExpirationReceived(const std::optional<QDateTime> &date)
{
    logAuth(QStringLiteral("onRefreshTokenExpirationReceived — refresh token expiration received, date: %1")
                .arg(date && date->isValid() ? dateText(*date) : QStringLiteral("nil")));
}

void DaemonStateAdapter::onSessionExpiryNotice(double thresholdLeadSeconds, const QDateTime &sessionEnd)
{
    logAuth(QStringLiteral("[SessionExpiry] Notice received, lead=%1s, session ends %2")
                .arg(QString::number(thresholdLeadSeconds),
                     sessionEnd.isValid() ? dateText(sessionEnd) : QStringLiteral("nil")));
    const auto &localizer = linguaset::Localizer::shared();
    // The texts carry neither the lead time nor the end of the session; both appear only in the
    // log. The auth state stays as it is, since the session is still running.
    m_neighbours.notifications->showNotification(
        localizer.text(LocalizationKey::sessionExpiringNotificationTitle),
        localizer.text(LocalizationKey::sessionExpiringNotificationBody),
        QAUINotificationCategory::sessionExpiring);
}

// Keeps the daemon's reason in the expired state, where onAccountExpired() stores none. It also
// tells neither the UI service nor the coordinator, so observers of the auth state are the ones to
// react.
void DaemonStateAdapter::onSessionTimeout(int reason)
{
    const auto code = static_cast<SDPStateReasonCodeType>(reason);
    logAuth(QStringLiteral("Setting auth = .sessionExpired(%1)").arg(AuthState::reasonText(code)));
    updateStateOnMain([code](GUIAppState &state) { setAuth(state, AuthState::sessionExpired(code)); });
}

void DaemonStateAdapter::onSSOReLoginRequired()
{
    logAuth(QStringLiteral("onSSOReLoginRequired — silent SSO re-login, no auth state change"));
    callCoordinatorOnMain([](ZQSSOReLoginCoordinatorProtocol &coordinator) { coordinator.triggerReLogin(); });
}

// Also called by onExtendedAuthFailed() for a daemon error with the renewal code. It only notifies
// the user: the present session goes on, so the auth state must not change.
void DaemonStateAdapter::onSessionRenewalFailed()
{
    logAuth(QStringLiteral("[SessionExpiry] Renewal failed, session stays signed in"));
    const auto &localizer = linguaset::Localizer::shared();
    m_neighbours.notifications->showNotification(
        localizer.text(LocalizationKey::sessionRenewalFailedNotificationTitle),
        localizer.text(LocalizationKey::sessionRenewalFailedNotificationBody),
        QAUINotificationCategory::sessionRenewalFailed);
}

// Names the one callback this adapter does not take. A value added to Callback counts as handled
// unless it is excluded here as well.
bool DaemonStateAdapter::respondsTo(Callback callback) const
{
    return callback != Callback::onSessionRenewed;
}
