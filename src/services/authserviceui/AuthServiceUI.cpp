/*
 * Turns daemon events and the application's authentication state into one sign-in UI state,
 * m_state, and has the delegate, menu and navigator follow it. After construction, changes go
 * through setAuthentificationEntityState(), which ignores repeats; refusals come through
 * presentRefusal(), which shows them again. m_signOutNote, m_sessionEndedByDaemon and
 * m_signedInUILeft remember how a session ended, and a new sign-in resets them. Much of the work
 * is scheduled for later through weak pointers, so a shared_ptr must own the object, which
 * create() ensures.
 */
#include "services/authserviceui/AuthServiceUI.h"

#include "models/settings/SettingsUserDefaults.h"
#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/authserviceui/AuthServiceUIDaemon.h"
#include "services/authserviceui/AuthServiceUIDelegate.h"
#include "services/authserviceui/AuthServiceUIMenu.h"
#include "services/authserviceui/AuthServiceUINavigator.h"
#include "services/authserviceui/NotificationPresenting.h"
#include "services/notifications/QAUINotifier.h"
#include "shared/GlobalConstants.h"
#include "shared/Scheduler.h"
#include "shared/StringExtensions.h"
#include "shared/UserDefaults.h"
#include "states/GUIAppStateManager.h"
#include "states/interfaces/UserNotificationPosting.h"
#include "states/LoginErrorCodes.h"
#include "states/ThreadCallStack.h"

#include <QMutex>
#include <QThreadPool>

#include <array>

using namespace std::chrono_literals;
using Case = AuthentificationEntityState::Case;

namespace {

// Localization keys.
constexpr int kProblemDuringLogin = 11, kLoginAgain = 12, kSdpChannelTitle = 21, kSdpChannelMsg = 22,
              kDeviceDeletedTitle = 23, kDeviceDeletedMsg = 24, kUserDeletedTitle = 25, kUserDeletedMsg = 26,
              kRevokedTitle = 27, kRevokedMsg = 28, kExpiredTitle = 29, kExpiredMsg = 30,
              kSwgFailedTitle = 178, kSwgFailedMsg = 179, kForAssistance = 347, kIdleTitle = 364,
              kIdleMsg = 365, kSiaTitle = 368, kSiaMsg = 369, kSiaButton = 370, kDpcFailedTitle = 384,
              kDpcFailedMsg = 385, kSessionExpiredNoteTitle = 453, kSessionExpiredNoteBody = 454;

constexpr int kEventLoginError = 5, kEventDpcFailure = 8, kEventSdpLoginError = 11, kEventSdpDropped = 12;

} // namespace

std::shared_ptr<AuthServiceUI> AuthServiceUI::create(GUIAppStateManager &stateManager)
{
    return create(stateManager, Environment());
}

std::shared_ptr<AuthServiceUI> AuthServiceUI::create(GUIAppStateManager &stateManager,
                                                     Environment environment)
{
    std::shared_ptr<AuthServiceUI> service(new AuthServiceUI(std::move(environment)));
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: Initialization..."));
    // Registered here and not in the constructor, because no shared_ptr owns the object until
    // construction has finished.
    stateManager.addObserver(service);
    return service;
}

// Fills in the dependencies the caller left empty, so later code uses the daemon, scheduler,
// localizer and store without a test. The navigator, the menu and the account-expired hook may
// stay unset and are tested where they are used.
AuthServiceUI::AuthServiceUI(Environment environment) : m_env(std::move(environment))
{
    if (!m_env.daemon)
        m_env.daemon = std::make_shared<KestrovaAuthServiceUIDaemon>();
    if (!m_env.notifier)
        m_env.notifier = UserNotificationPosting::notifier();
    if (!m_env.clearAllNotifications)
        m_env.clearAllNotifications = [] { QAUINotifier::clearAllNotifications(); };
    if (!m_env.runInBackground)
        m_env.runInBackground = [](std::function<void()> work) {
            QThreadPool::globalInstance()->start(std::move(work));
        };
    if (!m_env.scheduler)
        m_env.scheduler = &Scheduler::main();
    if (!m_env.localizer)
        m_env.localizer = &linguaset::Localizer::shared();
    if (!m_env.store)
        m_env.store = &SettingsUserDefaults::store();
    // Needs the store chosen just above. The first state is written directly, so no delegate is
    // told and the stored reconnect flag is not touched yet.
    m_state = SettingsUserDefaults::initialAuthentificationEntityState(*m_env.store) ==
                      InitialAuthentificationEntityState::reconnectAfterTermination
                  ? AuthentificationEntityState::reconnectAfterTermination()
                  : AuthentificationEntityState::unauthorised();
}

AuthServiceUI::~AuthServiceUI() = default;

QString AuthServiceUI::text(int key) const
{
    return m_env.localizer->text(key);
}

AuthServiceUINavigator *AuthServiceUI::navigator() const
{
    // Looked up anew on each call, and null while there is no provider or the provider has nothing
    // to give, so callers must test the result.
    return m_env.navigator ? m_env.navigator() : nullptr;
}

AuthServiceUIMenu *AuthServiceUI::menu() const
{
    return m_env.menu ? m_env.menu() : nullptr;
}

// Returns a title and message for one kind of failure, looked up on first use and then served from
// a cache shared by all instances. The first localizer asked therefore fixes the text of that pair
// for the rest of the run.
AuthServiceUI::TextPair AuthServiceUI::pair(Pair which, linguaset::Localizer &localizer)
{
    static QMutex mutex;
    static std::array<std::optional<TextPair>, 6> cache;
    // Indexed by the numeric value of Pair, so both must keep the same order and length.
    static constexpr std::array<std::pair<int, int>, 6> keys{{{kProblemDuringLogin, kLoginAgain},
                                                              {kSdpChannelTitle, kSdpChannelMsg},
                                                              {kDeviceDeletedTitle, kDeviceDeletedMsg},
                                                              {kUserDeletedTitle, kUserDeletedMsg},
                                                              {kRevokedTitle, kRevokedMsg},
                                                              {kExpiredTitle, kExpiredMsg}}};
    const auto index = std::size_t(which);
    // The lock is still held while the localizer is asked below, so the localizer must not call
    // back into pair().
    QMutexLocker lock(&mutex);
    std::optional<TextPair> &slot = cache[index];
    if (slot)
        return *slot;
    return slot.emplace(TextPair{localizer.text(keys[index].first), localizer.text(keys[index].second)});
}

void AuthServiceUI::setAuthentificationEntityState(const AuthentificationEntityState &state)
{
    // The old state is copied first and the new one stored before onStateUpdated() runs, so
    // whatever that calls already sees the new state.
    const AuthentificationEntityState old = m_state;
    m_state = state;
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI authentificationEntityState update = ") +
                              m_state.description() + QStringLiteral(" from ") + old.description());
    onStateUpdated(old);
}

void AuthServiceUI::onStateUpdated(const AuthentificationEntityState &oldValue)
{
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: State will changed to ") +
                              m_state.description());
    // A repeated state ends here without a UI update. presentRefusal() has its own delegate call
    // for exactly this reason.
    if (m_state == oldValue) {
        logweave::uiLogger().info(QStringLiteral("AuthServiceUI: State is not changed ") +
                                  m_state.description());
        return;
    }
    // Leaving reconnectAfterTermination by any route clears the stored flag. A repeated loading
    // state does not get this far, because the equality check above has returned.
    if (oldValue.kind() == Case::reconnectAfterTermination)
        m_env.store->setBool(SettingsUserDefaults::appWillReconnect, false);
    // A posture check that falls back to unauthorised updates the UI a second later instead of at
    // once, and the return skips the immediate update. The delegate is tested when the task runs,
    // since it may be unset by then.
    if (oldValue.kind() == Case::dpcCheckStart && m_state.kind() == Case::unauthorised) {
        std::weak_ptr<AuthServiceUI> weak = weak_from_this();
        m_env.scheduler->scheduleAfter(1s, [weak] {
            logweave::uiLogger().info(QStringLiteral("AuthServiceUI: UI state will update after 1 second"));
            if (auto self = weak.lock(); self && self->m_delegate)
                self->m_delegate->updateStatedUI();
        });
        return;
    }
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: force update the UI state"));
    if (m_delegate)
        m_delegate->updateStatedUI();
}

void AuthServiceUI::appStateDidChange(const GUIAppState &state)
{
    const auto tag = logweave::Tag::GUIState;
    logweave::uiLogger().info(QStringLiteral("State changed - auth: ") + state.auth.description(), {tag});
    // Kept before it is overwritten, because the sessionExpired case must know whether the user
    // was signed in until now.
    const AuthState previous = m_authState;
    m_authState = state.auth;
    switch (state.auth.kind()) {
    case AuthState::Case::loading:
        logweave::uiLogger().info(QStringLiteral("Translation: .loading -> .reconnectAfterTermination"),
                                  {tag});
        setAuthentificationEntityState(AuthentificationEntityState::reconnectAfterTermination());
        break;
    case AuthState::Case::unauthenticated:
        // The sign-out the daemon reports after an idle sign-out or an ended session keeps the
        // note that says why, until the user signs in again.
        if (m_signOutNote && m_state == *m_signOutNote) {
            logweave::uiLogger().info(
                QStringLiteral("Translation: .unauthenticated -> keeps ") + m_state.description(), {tag});
            // Passing the current state changes nothing: onStateUpdated() sees equal values, logs
            // and returns, so the note stays on screen.
            setAuthentificationEntityState(m_state);
            break;
        }
        logweave::uiLogger().info(QStringLiteral("Translation: .unauthenticated -> .unauthorised"), {tag});
        setAuthentificationEntityState(AuthentificationEntityState::unauthorised());
        break;
    case AuthState::Case::authenticating:
        logweave::uiLogger().info(QStringLiteral("Translation: .authenticating -> .webAuthPassed"), {tag});
        // A new sign-in is under way: a sign-out from now on is one of its own.
        m_signedInUILeft = false;
        m_sessionEndedByDaemon = false;
        m_signOutNote.reset();
        setAuthentificationEntityState(AuthentificationEntityState::webAuthPassed());
        break;
    case AuthState::Case::authenticated:
        logweave::uiLogger().info(QStringLiteral("Translation: .authenticated -> .sdpAuthDone"), {tag});
        // The same reset as for authenticating, so it also takes place when a signed-in state
        // arrives without that step before it.
        m_signedInUILeft = false;
        m_sessionEndedByDaemon = false;
        m_signOutNote.reset();
        setAuthentificationEntityState(AuthentificationEntityState::sdpAuthDone());
        break;
    case AuthState::Case::loggingOut:
        logweave::uiLogger().info(QStringLiteral("Translation: .loggingOut -> .unauthorised"), {tag});
        setAuthentificationEntityState(AuthentificationEntityState::unauthorised());
        break;
    case AuthState::Case::authenticationFailed:
        logweave::uiLogger().info(
            QStringLiteral("Translation: .authenticationFailed -> no-op (UI via forwarding)"), {tag});
        // The state is left alone here; the refusal and its texts come through onLoginError().
        break;
    case AuthState::Case::sessionExpired: {
        const auto reason = state.auth.sessionEndReason();
        if (!reason) {
            logweave::uiLogger().info(
                QStringLiteral(
                    "Translation: .sessionExpired(nil) -> no-op (UI via onAccountExpired forward)"),
                {tag});
            break;
        }
        logweave::uiLogger().info(QStringLiteral("Translation: .sessionExpired(") +
                                      AuthState::reasonText(reason) +
                                      QStringLiteral(") -> showSessionTimeoutError"),
                                  {tag});
        // The daemon ended the session: the signed-in UI ends with it, whether or not a sign-out
        // is reported after it, and before the reason's state, whose banner it would clear.
        m_sessionEndedByDaemon = true;
        // The flag keeps the move to the signed-out screens to one per session, in case
        // performLogout() or onSignedOutByDaemon() has already made it.
        if (previous.isSignedIn() && !m_signedInUILeft) {
            logweave::uiLogger().info(
                QStringLiteral("AuthServiceUI: Session ended by the daemon, showing the signed-out UI"));
            leaveSignedInUI();
        }
        // Remembered so that the test further down can tell whether the reason changed anything.
        const AuthentificationEntityState before = m_state;
        showSessionTimeoutError(reason);
        // Only a state that carries an explanation becomes the note which the unauthenticated case
        // preserves. Reason -3 ends in plain unauthorised and sets no note.
        if (m_state.kind() == Case::dpcCheckFailed)
            m_signOutNote = m_state;
        const int raw = int(*reason);
        // The general "session expired" notification is skipped for reasons that have their own
        // text or none, and for a repeat. For example, reason 1 posts it the first time; reported
        // again, it produces an equal state and posts nothing.
        if (raw == -3 || raw == 3 || raw == 4 || raw == 5 || m_state == before)
            break;
        const QString title = text(kSessionExpiredNoteTitle);
        const QString body =
            m_env.localizer->text(kSessionExpiredNoteBody, {GlobalConstants::appProductName()});
        // The task holds the notifier and the finished texts rather than this object, so it still
        // works if the service has gone by then.
        auto notifier = m_env.notifier;
        m_env.scheduler->scheduleAfter(0ms, [notifier, title, body] {
            if (notifier)
                notifier->showNotification(title, body, QAUINotificationCategory::sessionExpired);
        });
        break;
    }
    }
}

void AuthServiceUI::updateUIForFastLoginIfNeeded()
{
    // The daemon is asked now, and the answer is applied in a scheduled task. Yes leads to
    // webAuthPassed; no leads to sdpAuthDone and also informs the menu.
    const bool fastLogin = m_env.daemon->shouldLaunchFastLogin();
    std::weak_ptr<AuthServiceUI> weak = weak_from_this();
    m_env.scheduler->scheduleAfter(0ms, [weak, fastLogin] {
        if (fastLogin) {
            logweave::uiLogger().info(QStringLiteral("AuthServiceUI: set state to ") +
                                      AuthentificationEntityState::webAuthPassed().description());
            if (auto self = weak.lock())
                self->setAuthentificationEntityState(AuthentificationEntityState::webAuthPassed());
            return;
        }
        logweave::uiLogger().info(QStringLiteral("AuthServiceUI: set state to ") +
                                  AuthentificationEntityState::sdpAuthDone().description());
        if (auto self = weak.lock()) {
            self->setAuthentificationEntityState(AuthentificationEntityState::sdpAuthDone());
            if (auto *menu = self->menu())
                menu->onAuthErrorRecieved();
        }
    });
}

void AuthServiceUI::showDPCCheckFailed(const QString &title, const QString &message)
{
    // Through presentRefusal(), so the same title and message given twice are shown twice.
    presentRefusal(AuthentificationEntityState::dpcCheckFailed(title, message));
}

void AuthServiceUI::leaveSignedInUI()
{
    // Set before the navigation below, so a sign-out reported in the meantime finds the work
    // already taken on and does not start it again.
    m_signedInUILeft = true;
    m_env.clearAllNotifications();
    logweave::uiLogger().info(QStringLiteral("TA: ta is enabled second property: ") +
                              boolText(m_env.daemon->shouldStartTenantAwarenessOnLaunch()));
    if (auto *nav = navigator()) {
        // The mode is set before navigating, so that it is in place when the signed-out screen
        // comes up.
        nav->setLoggedOutControllerMode(m_env.daemon->shouldStartTenantAwarenessOnLaunch());
        // Fetched again rather than reused, in case the call above changed what the provider
        // returns.
        if (auto *again = navigator())
            again->navigateOnLogout();
    }
}

// Ends the signed-in UI and, where needed, the daemon's session. A user sign-out after the daemon
// ended the session itself only tidies the UI. An inactivity time-out leaves an idle note and a
// notification, then asks the daemon to sign out, even if a soft logout was reported. Any other
// sign-out asks the daemon unless the logout was soft.
void AuthServiceUI::performLogout(UILogoutReason reason)
{
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: Start logout from UI.."));
    // The sign-out that follows a session the daemon ended (its data-loading time-out): the
    // daemon has no session left to end, and the signed-in UI ended with it. A daemon that still
    // holds a session is asked to end it.
    if (reason == UILogoutReason::userInitiated && m_sessionEndedByDaemon && !m_env.daemon->isLoggedIn()) {
        // Only that one sign-out: a later one is carried out.
        m_sessionEndedByDaemon = false;
        // The sessionExpired case has normally done this already; a second run would navigate and
        // clear notifications again.
        if (!m_signedInUILeft)
            leaveSignedInUI();
        logweave::uiLogger().info(
            QStringLiteral("AuthServiceUI: Session ended by the daemon (userInitiated) -> skip logout."));
        return;
    }
    leaveSignedInUI();
    // Asked for every reason that gets here, although the answer decides only when the reason is
    // not inactivity.
    const bool isSoft = m_env.daemon->softLogoutPerformed();
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: performLogout: isSoft = ") + boolText(isSoft));
    if (reason == UILogoutReason::userInactivityTimeout) {
        setAuthentificationEntityState(
            AuthentificationEntityState::idleSignOut(text(kIdleTitle), text(kIdleMsg)));
        // Copied after the state is set, because the unauthenticated case keeps the idle text only
        // while the two are equal.
        m_signOutNote = m_state;
        postInactivityNotification();
    } else if (isSoft) {
        logweave::uiLogger().info(
            QStringLiteral("AuthServiceUI: Soft logout (userInitiated) -> skip logout."));
        return;
    }
    // The background task owns a share of the daemon link and does not touch this object, so the
    // sign-out completes even if the service is destroyed meanwhile. The caller does not wait for
    // it.
    auto daemon = m_env.daemon;
    m_env.runInBackground([daemon] {
        logweave::uiLogger().info(QStringLiteral("AuthServiceUI: Start logout via XPC.."));
        daemon->logout();
    });
}

void AuthServiceUI::postInactivityNotification()
{
    logweave::uiLogger().info(QStringLiteral("Posting inactivity logout notification"));
    // The texts are read before scheduling, so the task needs neither the localizer nor this
    // object.
    const QString title = text(kIdleTitle);
    const QString body = text(kIdleMsg);
    auto notifier = m_env.notifier;
    m_env.scheduler->scheduleAfter(0ms, [notifier, title, body] {
        if (notifier)
            notifier->showNotification(title, body, QAUINotificationCategory::idleSignOut);
    });
}

void AuthServiceUI::onBrowserSignInStarted()
{
    // From here on a user sign-out belongs to the new attempt, so performLogout() must no longer
    // skip the daemon.
    m_sessionEndedByDaemon = false;
    if (m_state.kind() == Case::idleSignOut) {
        logweave::uiLogger().info(
            QStringLiteral("AuthServiceUI: Browser sign-in started, idle note cleared"));
        m_signOutNote.reset();
        setAuthentificationEntityState(AuthentificationEntityState::unauthorised());
        return;
    }
    // A refused sign-in ends with the next attempt, so that its refusal shows as a change; the
    // note of a session the daemon ended stays until the sign-in.
    const bool refused = m_state.kind() == Case::dpcCheckFailed || m_state.kind() == Case::swgCheckFailed;
    // The kind alone is not enough, since a refused check and an ended session both use
    // dpcCheckFailed. A posture refusal differs from m_signOutNote and is cleared; the state set
    // for an expired session equals it and stays.
    if (!refused || (m_signOutNote && m_state == *m_signOutNote))
        return;
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: Browser sign-in started, refusal cleared"));
    setAuthentificationEntityState(AuthentificationEntityState::unauthorised());
}

void AuthServiceUI::presentRefusal(const AuthentificationEntityState &state)
{
    // A different refusal takes the normal route, where onStateUpdated() informs the delegate. An
    // equal one would be dropped there, so the delegate is called directly below.
    if (state != m_state) {
        setAuthentificationEntityState(state);
        return;
    }
    // The same refusal again (its banner may have been closed since): shown again.
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: Refusal repeated, shown again ") +
                              state.description());
    if (m_delegate)
        m_delegate->updateStatedUI();
}

void AuthServiceUI::stopTenantAwareness()
{
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: stop Tenant Awareness SDPv2"));
    m_env.daemon->stopTenantAwareness();
}

// ---- daemon events ----

void AuthServiceUI::showLater(std::chrono::milliseconds delay, const AuthentificationEntityState &state,
                              bool thenMenu)
{
    std::weak_ptr<AuthServiceUI> weak = weak_from_this();
    // The refusal is copied into the task, so it is the one shown even if m_state changes during
    // the delay. If the service is gone by then, nothing happens.
    m_env.scheduler->scheduleAfter(delay, [weak, state, thenMenu] {
        auto self = weak.lock();
        if (!self)
            return;
        self->presentRefusal(state);
        // The menu is told after the refusal is in place, so it does not react while the earlier
        // state is still set.
        if (thenMenu) {
            if (auto *menu = self->menu())
                menu->onAuthErrorRecieved();
        }
    });
}

bool AuthServiceUI::loginScreenQuestion()
{
    auto *nav = navigator();
    // With no navigator the answer counts as yes, so callers show the refusal without informing
    // the menu.
    return nav ? nav->navigateToLoginControllerIfNeeded() : true;
}

void AuthServiceUI::sendErrorEvent(int type, const QString &errorCode, const QString &errorMessage)
{
    // Collects the protocol and the call stack at this point, so the helper belongs directly in
    // the failing callback; from a scheduled task it would record the scheduler's stack instead.
    AnalyticsParameters parameters;
    parameters.insert(AnalyticsParameter::vpnProtocol, m_env.daemon->vpnProtocolAnalyticsValue());
    parameters.insert(AnalyticsParameter::errorCode, errorCode);
    parameters.insert(AnalyticsParameter::errorMessage, errorMessage);
    parameters.insert(AnalyticsParameter::callStackString, threadCallStack(20));
    m_env.daemon->sendAnalytics(AnalyticsEvent(0, type, std::nullopt, std::nullopt, parameters));
}

void AuthServiceUI::onLoginError(const ZQError &error)
{
    logweave::uiLogger().error(
        QStringLiteral("AuthServiceUI: Login (Device registration) failed with error ") +
        error.description());
    // The texts are chosen in rising order of precedence: the general login pair, then the channel
    // pair for errors of that domain, then the error's own texts. The last apply only when title
    // and message are both present, so the two sources are not mixed.
    TextPair texts = pair(Pair::loginError, *m_env.localizer);
    const bool channelError = error.errorDomain == ZQError::SDP_CHANNEL_ERROR_DOMAIN;
    if (channelError)
        texts = pair(Pair::sdpChannel, *m_env.localizer);
    if (error.displayTitle && error.displayMessage)
        texts = TextPair{*error.displayTitle, *error.displayMessage};
    const auto state = AuthentificationEntityState::dpcCheckFailed(texts.title, texts.message);
    // A login the posture check refused (46) asks the login-screen question; 44 is single sign-on.
    if (LoginErrorCodes::isDaemonCode(error, LoginErrorCodes::loginPostureCheckFailed) || channelError) {
        // A yes ends the handling here, with the refusal after one second and neither menu call
        // nor analytics event. A no falls through to the general path: half a second, menu
        // informed and event sent.
        if (loginScreenQuestion()) {
            logweave::uiLogger().info(QStringLiteral("AuthServiceUI: DPC check was failed."));
            showLater(1000ms, state, false);
            return;
        }
    }
    showLater(500ms, state, true);
    sendErrorEvent(kEventLoginError, error.errorCode.value_or(QString()), error.description());
}

void AuthServiceUI::showSessionTimeoutError(std::optional<SDPStateReasonCodeType> reason)
{
    Pair which = Pair::sessionExpired;
    // A missing reason reads as 0 and, like any number without a case, keeps the sessionExpired
    // texts. Reason 4, for example, selects networkDeviceDeleted.
    switch (reason ? int(*reason) : 0) {
    case 3:
        which = Pair::userDeleted;
        break;
    case 4:
        which = Pair::networkDeviceDeleted;
        break;
    case 5:
        which = Pair::sessionRevoked;
        break;
    case -3:
        logweave::uiLogger().info(QStringLiteral(
            "AuthServiceUI: SSO reauth handoff — plain Sign In screen, no session-expired error"));
        // Returns before any texts are chosen, so this reason shows no banner.
        setAuthentificationEntityState(AuthentificationEntityState::unauthorised());
        return;
    default:
        break;
    }
    const TextPair texts = pair(which, *m_env.localizer);
    // Uses the plain setter, so the same reason given twice makes an equal state and the UI is not
    // updated again.
    setAuthentificationEntityState(AuthentificationEntityState::dpcCheckFailed(texts.title, texts.message));
}

void AuthServiceUI::onAccountExpired()
{
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: Account expired"));
    // Runs at once, ahead of the delayed menu update. The UI state itself is not changed in this
    // callback.
    if (m_env.serviceLayerAccountExpired)
        m_env.serviceLayerAccountExpired();
    std::weak_ptr<AuthServiceUI> weak = weak_from_this();
    m_env.scheduler->scheduleAfter(500ms, [weak] {
        logweave::uiLogger().info(QStringLiteral("onAccountExpired() called -> hide QAUI login animation"));
        if (auto self = weak.lock()) {
            if (auto *menu = self->menu())
                menu->onAuthErrorRecieved();
        }
    });
}

void AuthServiceUI::onSDPLoginError(const ZQError &error)
{
    logweave::uiLogger().error(QStringLiteral("AuthServiceUI: SDP login failed with error ") +
                               error.description());
    // Only reported to analytics; m_state and the menu stay as they are.
    sendErrorEvent(kEventSdpLoginError, error.errorCode.value_or(QString()), error.description());
}

void AuthServiceUI::onSDPDropped()
{
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: SDP session was dropped"));
    // No error object comes with this event, so placeholders fill the code and message.
    sendErrorEvent(kEventSdpDropped, QStringLiteral("N/A"), QStringLiteral("N/A"));
}

void AuthServiceUI::onDPCResultChanged(const DPCResult &result)
{
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: onDPCResultChanged ") + result.description());
    // The menu and navigator hear of each result before the state changes, including those that
    // lead to no change below.
    if (auto *m = menu())
        m->dpcStatusUpdated();
    if (auto *nav = navigator())
        nav->applyDPCResult(result);
    // Statuses 0 and 1 set the state at once, while 2 shows its refusal after a delay. Any other
    // number counts as disabled and leaves m_state alone.
    switch (int(result.complianceStatus)) {
    case 0:
        setAuthentificationEntityState(AuthentificationEntityState::dpcCheckStart());
        break;
    case 1:
        setAuthentificationEntityState(AuthentificationEntityState::dpcCheckPassed());
        break;
    case 2:
        handleDPCFailure(result);
        break;
    default:
        logweave::uiLogger().info(QStringLiteral("AuthServiceUI: DPC disabled"));
        break;
    }
}

// Swaps the advice in a posture error for a fixed closing line. The text is cut at full stops, and
// pieces with "Please consult" or of at most two characters are dropped, the latter including the
// empty piece after the last stop. "Disk not encrypted. Please consult IT." thus keeps "Disk not
// encrypted." and gets the assistance line below it.
QString AuthServiceUI::postureFailureMessage(const QString &errorMessage)
{
    QString kept;
    const QStringList pieces = errorMessage.split(QLatin1Char('.'));
    for (const QString &piece : pieces) {
        if (!piece.contains(QLatin1String("Please consult")) && piece.size() > 2)
            kept += piece + QLatin1Char('.');
    }
    return kept + QStringLiteral("\nFor assistance, please contact your workspace administrator.");
}

void AuthServiceUI::handleDPCFailure(const DPCResult &result)
{
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: DPC processing failed, result ") +
                              result.description());
    QString title;
    QString message;
    // Both parts must be present to use the daemon's own text; with either missing, title and
    // message both come from the localizer.
    if (result.errorTitle && result.errorMessage) {
        title = *result.errorTitle;
        message = postureFailureMessage(*result.errorMessage);
    } else {
        title = text(kDpcFailedTitle);
        message = text(kDpcFailedMsg) + QLatin1Char('\n') + text(kForAssistance);
    }
    // Reports the texts as the daemon sent them, empty where missing, not the shortened or
    // localized ones shown to the user.
    AnalyticsParameters parameters;
    parameters.insert(AnalyticsParameter::errorCode, result.errorTitle.value_or(QString()));
    parameters.insert(AnalyticsParameter::errorMessage, result.errorMessage.value_or(QString()));
    m_env.daemon->sendAnalytics(AnalyticsEvent(0, kEventDpcFailure, std::nullopt, std::nullopt, parameters));

    const auto state = AuthentificationEntityState::dpcCheckFailed(title, message);
    // Both answers wait one second; they differ only in whether the menu is informed afterwards.
    if (loginScreenQuestion()) {
        logweave::uiLogger().info(QStringLiteral("AuthServiceUI: call to show LoginScreen on DPC failed"));
        showLater(1000ms, state, false);
    } else {
        showLater(1000ms, state, true);
    }
}

void AuthServiceUI::onSWGConfigValidationStarted()
{
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: SWG components verification start"));
}

void AuthServiceUI::onSwgConfigVerificationFailed()
{
    logweave::uiLogger().error(QStringLiteral("AuthServiceUI: SWG components verification failed"));
    const auto state =
        AuthentificationEntityState::swgCheckFailed(text(kSwgFailedTitle), text(kSwgFailedMsg));
    // Asked now and carried into the task, so the question is put once and its answer still
    // decides about the menu a second later.
    const bool answer = loginScreenQuestion();
    if (answer)
        logweave::uiLogger().info(
            QStringLiteral("AuthServiceUI: call to show LoginScreen on SWG check config failed"));
    std::weak_ptr<AuthServiceUI> weak = weak_from_this();
    // Scheduled here rather than through showLater(), because the guide has to open after the
    // refusal is set and before the menu is informed.
    m_env.scheduler->scheduleAfter(1000ms, [weak, state, answer] {
        auto self = weak.lock();
        if (!self) {
            logweave::uiLogger().info(QStringLiteral("AuthServiceUI: self is absent"));
            return;
        }
        self->presentRefusal(state);
        self->openInstallSwgGuide();
        if (!answer) {
            if (auto *menu = self->menu())
                menu->onAuthErrorRecieved();
        }
    });
}

void AuthServiceUI::openInstallSwgGuide()
{
    const QUrl url(m_env.installGuideAddress, QUrl::StrictMode);
    // An address such as "guide/install" parses as a valid relative URL, so the scheme is tested
    // separately. A refused address is logged and nothing opens.
    if (m_env.installGuideAddress.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        logweave::uiLogger().error(QStringLiteral("AuthServiceUI: How to install SWG URL is missed"));
        return;
    }
    if (auto *nav = navigator())
        nav->openExternalLink(url);
}

void AuthServiceUI::onSWGStatusChanged()
{
    // A strong reference, unlike the weak ones in the other callbacks: the service stays alive
    // until the task has run. shared_from_this() throws if no shared_ptr owns the object.
    auto self = shared_from_this();
    m_env.scheduler->scheduleAfter(0ms, [self] {
        logweave::uiLogger().info(QStringLiteral("AuthServiceUI: SWG status updated"));
        // Comes before the navigator test, so the menu is updated even when there is no navigator.
        if (auto *menu = self->menu())
            menu->swgStatusUpdated();
        auto *nav = self->navigator();
        if (!nav) {
            logweave::uiLogger().info(QStringLiteral("globalAppNavigatorUI is nil"));
            return;
        }
        nav->onSwgStatusUpdated();
        const auto presenters = nav->notificationPresenters();
        for (NotificationPresenting *presenter : presenters) {
            if (!presenter)
                continue;
            // Read for each presenter in turn, so each decision uses the daemon's current answer.
            const SIAFeatureData sia = self->m_env.daemon->siaFeatureData();
            // Only "enabled but not protected" shows the notification; the other combinations
            // remove it by its fixed id. Once protection is on, the next status change therefore
            // takes it away.
            if (sia.isSWGEnabled && !sia.isProtectionEnabled) {
                logweave::uiLogger().info(
                    QStringLiteral("Presenting SIA certificate installation notification"));
                NotificationData data;
                data.id = siaCertificateInstallationNotificationId;
                data.title = self->text(kSiaTitle);
                data.message = self->m_env.localizer->text(kSiaMsg, {GlobalConstants::appProductName()});
                data.buttonTitle = self->text(kSiaButton);
                // The action is stored with the notification and may outlive this call, so it
                // holds the daemon weakly. If the daemon link has gone by then, pressing the
                // button does nothing more than log.
                std::weak_ptr<AuthServiceUIDaemon> daemon = self->m_env.daemon;
                data.action = [daemon] {
                    logweave::uiLogger().info(QStringLiteral("User chose to install SIA certificate"));
                    if (auto link = daemon.lock())
                        link->installSiaCertificate();
                };
                presenter->presentNotification(data);
            } else {
                logweave::uiLogger().info(
                    QStringLiteral("Removing SIA certificate installation notification"));
                presenter->removeNotification(siaCertificateInstallationNotificationId);
            }
        }
    });
}

void AuthServiceUI::onDaemonStateChanged()
{
    logweave::uiLogger().info(QStringLiteral("AuthServiceUI: On Daemon State changed"));
    std::weak_ptr<AuthServiceUI> weak = weak_from_this();
    // The menu is informed after a second and a half; m_state is not touched.
    m_env.scheduler->scheduleAfter(1500ms, [weak] {
        auto self = weak.lock();
        if (!self) {
            logweave::uiLogger().info(QStringLiteral("AuthServiceUI: self is absent"));
            return;
        }
        logweave::uiLogger().info(QStringLiteral("onDaemonStateChanged called -> hide animation"));
        if (auto *menu = self->menu())
            menu->onAuthErrorRecieved();
    });
}

void AuthServiceUI::onSignedOutByDaemon()
{
    // The daemon is signed out already: no sign-out request goes to it.
    if (m_signedInUILeft) {
        logweave::uiLogger().info(QStringLiteral(
            "AuthServiceUI: Daemon has no signed-in user, the signed-out UI is shown already"));
        return;
    }
    logweave::uiLogger().info(
        QStringLiteral("AuthServiceUI: Daemon has no signed-in user, showing the signed-out UI"));
    // Sets m_signedInUILeft, so further reports take the return above until a new sign-in resets
    // the flag.
    leaveSignedInUI();
}

// ---- legacy callbacks ----

void AuthServiceUI::onExtendedAuthFailed(const ZQError &)
{
    // This callback and those after it, up to onLogoutFinished(), only log. Authentication state
    // arrives through appStateDidChange(), and setting it here as well would give m_state two
    // competing sources.
    logweave::uiLogger().warning(
        QStringLiteral("Dead legacy code executed: AuthServiceUI.onExtendedAuthFailed — should "
                       "only fire from DaemonStateAdapter"));
}
void AuthServiceUI::onExtendedAuthSucceed()
{
    logweave::uiLogger().warning(
        QStringLiteral("Dead legacy code executed: AuthServiceUI.onExtendedAuthSucceed — state "
                       "managed by DaemonStateAdapter"));
}
void AuthServiceUI::onDeviceRegisterStart()
{
    logweave::uiLogger().warning(
        QStringLiteral("Dead legacy code executed: AuthServiceUI.onDeviceRegisterStart — analytics "
                       "owned by DaemonStateAdapter"));
}
void AuthServiceUI::onLoginSuccess()
{
    logweave::uiLogger().warning(QStringLiteral(
        "Dead legacy code executed: AuthServiceUI.onLoginSuccess — analytics owned by DaemonStateAdapter"));
}
void AuthServiceUI::onSDPLoginStarted()
{
    logweave::uiLogger().warning(
        QStringLiteral("Dead legacy code executed: AuthServiceUI.onSDPLoginStarted — analytics "
                       "owned by DaemonStateAdapter"));
}
void AuthServiceUI::onSDPLoginSuccess()
{
    logweave::uiLogger().warning(
        QStringLiteral("Dead legacy code executed: AuthServiceUI.onSDPLoginSuccess — "
                       "navigation/state managed by GUIAppState observer"));
}
void AuthServiceUI::onLogoutFinished()
{
    logweave::uiLogger().warning(QStringLiteral(
        "Dead legacy code executed: AuthServiceUI.onLogoutFinished — state managed by GUIAppState observer"));
}

// Answers no for the listed callbacks and yes for all others, the ones that only log included. A
// callback added to the enum therefore counts as handled until it is listed here.
bool AuthServiceUI::respondsTo(Callback callback) const
{
    switch (callback) {
    case Callback::onSDPClosed:
    case Callback::onRefreshTokenExpirationReceived:
    case Callback::onSessionExpiryNotice:
    case Callback::onSessionTimeout:
    case Callback::onSSOReLoginRequired:
    case Callback::onSessionRenewed:
    case Callback::onSessionRenewalFailed:
        return false;
    default:
        return true;
    }
}
