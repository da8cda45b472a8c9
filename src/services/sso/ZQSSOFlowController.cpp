/*
 * Drives a sign-on attempt from token request to delivery to the daemon, with a latch of state,
 * generation and login-check flag deciding what may happen next. trigger() claims the latch, asks
 * the token source and passes the answer to handleOutcome(). A delivered token leaves the latch in
 * flight, so that forceRefreshAndResend() can tell a first rejection from a second one. Answers
 * return through the postToMain hook and are checked against the latch before they take effect.
 * reset() puts the latch back to idle from whatever state it is in.
 */
#include "services/sso/ZQSSOFlowController.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/TextExtensions.h"
#include "states/MainThreadQueue.h"

#include <QDateTime>

namespace {

constexpr auto kSsoIdpTokenType = ZQExtendedAuthResult::TokenType::ssoIdpToken;

} // namespace

std::shared_ptr<ZQSSOFlowController>
ZQSSOFlowController::create(std::shared_ptr<ZQMSALSSOServiceProtocol> msalService,
                            const ZQSSOFeatureData &ssoFeatureData, Hooks hooks)
{
    return std::shared_ptr<ZQSSOFlowController>(
        new ZQSSOFlowController(std::move(msalService), ssoFeatureData, std::move(hooks)));
}

// Each hook left empty gets its default here, so the other methods call hooks without checking
// them. A caller can replace a single hook and keep the rest.
ZQSSOFlowController::ZQSSOFlowController(std::shared_ptr<ZQMSALSSOServiceProtocol> msalService,
                                         const ZQSSOFeatureData &data, Hooks hooks)
    : m_msalService(std::move(msalService)), m_featureData(data), m_hooks(std::move(hooks))
{
    if (!m_hooks.isLoggedInProvider)
        m_hooks.isLoggedInProvider = [] { return KestrovaXPC::isLoggedIn(); };
    if (!m_hooks.isAutoTriggerSuppressedProvider)
        m_hooks.isAutoTriggerSuppressedProvider = [] {
            return KestrovaXPC::ssoFeatureData().isAutoTriggerSuppressed;
        };
    if (!m_hooks.analyticsSender)
        m_hooks.analyticsSender = [](const AnalyticsEvent &event) { KestrovaXPC::sendAnalytics(event); };
    if (!m_hooks.deliverExternalAuth)
        m_hooks.deliverExternalAuth = [](const ZQExtendedAuthResult &result) {
            KestrovaXPC::externalAuthSuccess(result);
        };
    if (!m_hooks.postToMain)
        m_hooks.postToMain = [](std::function<void()> work) { postToMainThread(std::move(work)); };
}

// An attempt still counts as in flight after its token went to the daemon, since forwardToDaemon()
// does not change the latch.
bool ZQSSOFlowController::isInFlight() const
{
    const auto s = m_state.value().state;
    return s == LoginState::inProgress || s == LoginState::forceRefreshing;
}

bool ZQSSOFlowController::isHandedOffForReauth() const
{
    return m_state.value().state == LoginState::handedOffForReauth;
}

// Both tests are needed. Say trigger() starts generation 1 and reset() follows: the generation is
// still 1, so only the idle state exposes the old answer. If another trigger() then starts
// generation 2, the state is in flight again and only the number tells the two apart.
bool ZQSSOFlowController::isCurrent(const Latch &latch, quint64 generation) const
{
    const bool inFlight = latch.state == LoginState::inProgress || latch.state == LoginState::forceRefreshing;
    return inFlight && latch.generation == generation;
}

// Changes the state alone; the generation and the login-check flag stay as trigger() set them.
void ZQSSOFlowController::setState(LoginState state)
{
    m_state.modify([state](Latch &latch) { latch.state = state; });
}

void ZQSSOFlowController::sendFailureEvent()
{
    m_hooks.analyticsSender(
        AnalyticsEvent::silentSsoTokenAcquireFailed(std::nullopt, QDateTime::currentDateTime()));
}

// Starts an attempt unless a precondition fails or one is already in flight. A refusal runs the
// completion with nullopt before this method returns, on the caller's thread, whereas a started
// attempt answers later through postToMain.
void ZQSSOFlowController::trigger(bool skipLoggedInCheck, Completion completion)
{
    // Captures completion by reference, so it may be used only while this call is running and must
    // not be stored or posted.
    const auto refuse = [&completion](const QString &line, bool warning) {
        if (warning)
            logweave::uiLogger().warning(line);
        else
            logweave::uiLogger().debug(line);
        if (completion)
            completion(std::nullopt);
    };
    // Comes first and applies to skipLoggedInCheck callers too, so that flag does not override the
    // daemon's suppression.
    if (m_hooks.isAutoTriggerSuppressedProvider())
        return refuse(QStringLiteral("[SSO/Flow] Auto trigger suppressed by daemon after sign-out, skipping"),
                      false);
    if (!m_featureData.isSSOEnabled)
        return refuse(QStringLiteral("[SSO/Flow] SSO not configured, skipping"), false);
    if (m_featureData.clientId.isEmpty() || m_featureData.tenant.isEmpty())
        return refuse(QStringLiteral("[SSO/Flow] SSO configured but ssoClientID or ssoTenant is empty"),
                      true);
    if (!skipLoggedInCheck && m_hooks.isLoggedInProvider())
        return refuse(QStringLiteral("[SSO/Flow] Already logged in, skipping SSO"), false);

    // The test and the claim share one modify() call, so two competing triggers cannot both start.
    // From idle at generation 4, the first one sets inProgress and gets 5; the second sees
    // inProgress and gets nullopt. A latch handed off for reauthentication can be claimed just
    // like an idle one.
    const std::optional<quint64> generation =
        m_state.modify([skipLoggedInCheck](Latch &latch) -> std::optional<quint64> {
            if (latch.state != LoginState::idle && latch.state != LoginState::handedOffForReauth)
                return std::nullopt;
            ++latch.generation;
            latch.state = LoginState::inProgress;
            // Stored because the answer handlers and a later forced refresh must follow the same
            // login rule as this trigger.
            latch.skipLoggedInCheck = skipLoggedInCheck;
            return latch.generation;
        });
    if (!generation)
        return refuse(QStringLiteral("[SSO/Flow] SSO flow already in progress, skipping"), false);

    logweave::uiLogger().debug(QStringLiteral("[SSO/Flow] Starting SSO flow (ssoClientID: ") +
                               oqutilities::SHA256(m_featureData.clientId) + QStringLiteral(", tenant: ") +
                               oqutilities::SHA256(m_featureData.tenant) + QLatin1Char(')'));
    std::weak_ptr<ZQSSOFlowController> weak = weak_from_this();
    const quint64 g = *generation;
    const Post post = m_hooks.postToMain;
    // The browser fallback is allowed exactly when skipLoggedInCheck is false. A caller that skips
    // the login check gets a silent attempt, which may end as interactionRequired.
    m_msalService->acquireToken(!skipLoggedInCheck,
                                [weak, completion, g, post](const ZQMSALOutcome &outcome) {
                                    // Posts through the hook whatever thread the token source
                                    // answers on, so an injected postToMain also governs when the
                                    // latch is examined. The outcome is copied because the
                                    // reference may not outlive the callback.
                                    post([weak, completion, g, outcome] {
                                        auto self = weak.lock();
                                        if (!self) {
                                            if (completion)
                                                completion(std::nullopt);
                                            return;
                                        }
                                        // A stale answer is dropped without running this trigger's
                                        // completion, so callers must not wait on it after a
                                        // reset() or a newer attempt.
                                        if (!self->isCurrent(self->m_state.value(), g)) {
                                            logweave::uiLogger().debug(QStringLiteral(
                                                "[SSO/Flow] MSAL acquire result for a superseded flow — "
                                                "dropping, a newer flow owns the outcome"));
                                            return;
                                        }
                                        // The latch is updated before the completion runs. After a
                                        // failed outcome, for example, the completion already sees
                                        // idle and may call trigger() again.
                                        self->handleOutcome(outcome, g);
                                        if (completion)
                                            completion(outcome);
                                    });
                                });
}

void ZQSSOFlowController::handleOutcome(const ZQMSALOutcome &outcome, quint64 generation)
{
    const Latch latch = m_state.value();
    // Login is asked about again because it may have changed while the token was being fetched; a
    // user who is logged in by now gets no second delivery. Flows started with skipLoggedInCheck
    // are exempt, as they may run while logged in.
    if (!isCurrent(latch, generation) || (!latch.skipLoggedInCheck && m_hooks.isLoggedInProvider())) {
        logweave::uiLogger().debug(
            QStringLiteral("[SSO/Flow] MSAL acquire result for a superseded flow — ignoring"));
        return;
    }
    switch (outcome.kind) {
    case ZQMSALOutcome::Kind::acquired:
        // The latch stays inProgress on purpose: forceRefreshAndResend() takes that state as the
        // sign of a first rejection. Setting idle here would turn the first rejection into a
        // terminal failure with no refresh.
        forwardToDaemon(outcome.idToken);
        break;
    case ZQMSALOutcome::Kind::failed:
        logweave::uiLogger().error(QStringLiteral("[SSO/Flow] MSAL token acquisition failed: ") +
                                   outcome.error.localizedDescription);
        setState(LoginState::idle);
        sendFailureEvent();
        break;
    case ZQMSALOutcome::Kind::interactionRequired:
        logweave::uiLogger().debug(QStringLiteral(
            "[SSO/Flow] Silent acquisition needs interaction — ending flow, coordinator decides"));
        // Differs from idle in how a late rejection is treated: forceRefreshAndResend() ignores it
        // here, but would report a terminal failure from idle. A new trigger() is accepted from
        // both.
        setState(LoginState::handedOffForReauth);
        logLocalFaultIfNeeded(outcome);
        break;
    case ZQMSALOutcome::Kind::notIdpUser:
        logweave::uiLogger().debug(
            QStringLiteral("[SSO/Flow] Device/user not enrolled in Azure AD, showing regular Sign In"));
        // Ends like a failure but sends no failure event, since having no identity-provider user
        // is an ordinary result.
        setState(LoginState::idle);
        break;
    }
}

void ZQSSOFlowController::logLocalFaultIfNeeded(const ZQMSALOutcome &outcome)
{
    // The other causes are normal reasons to ask the user to sign in, so they are not logged as
    // errors. Call this only for interactionRequired outcomes, because cause has no meaning in the
    // other kinds.
    if (outcome.cause != ZQMSALOutcome::InteractionCause::accountQueryFailed)
        return;
    logweave::uiLogger().error(
        QStringLiteral("[SSO/Flow] Account cache unreadable — handing off to the sign-in window: ") +
        outcome.error.domain + QLatin1Char('(') + QString::number(outcome.error.code) + QLatin1Char(')'));
}

void ZQSSOFlowController::forwardToDaemon(const QString &token)
{
    logweave::uiLogger().debug(QStringLiteral("[SSO/Flow] Entra token acquired, sending to daemon via XPC"));
    // The tenant is sent as the unresolvedTenant marker, not as the configured one. The hook
    // returns nothing, so acceptance or rejection has to arrive through a later call to this
    // controller.
    m_hooks.deliverExternalAuth(
        ZQExtendedAuthResult(QString(ZQExtendedAuthResult::unresolvedTenant), token, kSsoIdpTokenType));
}

// Answers a rejected token with one forced refresh per attempt. With generation 3 in inProgress,
// the first call moves to forceRefreshing and asks for a new token; a second call moves to idle
// and reports terminal failure. The next trigger() allows a refresh again.
void ZQSSOFlowController::forceRefreshAndResend(std::function<void()> onTerminalFailure,
                                                std::function<void()> onInteractionRequired)
{
    enum class Step { refresh, giveUp, idle, handedOff };
    struct Decision
    {
        Step step;
        bool flag;
        quint64 generation;
    };
    // The modify() call just changes the latch and returns a decision; logging, analytics and
    // callbacks follow outside it. A callback can therefore call trigger() or reset() and meet a
    // latch that is already settled.
    const Decision d = m_state.modify([](Latch &latch) -> Decision {
        switch (latch.state) {
        case LoginState::inProgress:
            latch.state = LoginState::forceRefreshing;
            // The refresh keeps the generation of its attempt, so a reset() or a new trigger()
            // invalidates it just as it would the first request.
            return {Step::refresh, latch.skipLoggedInCheck, latch.generation};
        case LoginState::forceRefreshing:
            latch.state = LoginState::idle;
            return {Step::giveUp, latch.skipLoggedInCheck, latch.generation};
        case LoginState::idle:
            return {Step::idle, false, latch.generation};
        case LoginState::handedOffForReauth:
            break;
        }
        return {Step::handedOff, false, latch.generation};
    });
    switch (d.step) {
    // No attempt is running, so there is nothing to refresh. The caller is told of the failure,
    // but no analytics event is sent.
    case Step::idle:
        if (onTerminalFailure)
            onTerminalFailure();
        return;
    case Step::handedOff:
        logweave::uiLogger().debug(QStringLiteral(
            "[SSO/Flow] Late VRX signal after the reauth handoff — ignoring, the logout owns the outcome"));
        return;
    case Step::giveUp:
        logweave::uiLogger().error(
            QStringLiteral("[SSO/Flow] Entra token still rejected after a forced refresh — giving up"));
        sendFailureEvent();
        if (onTerminalFailure)
            onTerminalFailure();
        return;
    case Step::refresh:
        break;
    }
    logweave::uiLogger().warning(QStringLiteral(
        "[SSO/Flow] Daemon reported Entra token expired at VRX — forcing a fresh token and resending"));
    std::weak_ptr<ZQSSOFlowController> weak = weak_from_this();
    const Post post = m_hooks.postToMain;
    const quint64 g = d.generation;
    // Interaction follows the rule of the original trigger: it is allowed only if that one did not
    // skip the login check. Moving the callbacks is fine here, because the branches above that use
    // them have returned.
    m_msalService->forceRefreshToken(!d.flag, [weak, post, g,
                                               onTerminalFailure = std::move(onTerminalFailure),
                                               onInteractionRequired = std::move(onInteractionRequired)](
                                                  const ZQMSALOutcome &outcome) {
        post([weak, g, outcome, onTerminalFailure, onInteractionRequired] {
            auto self = weak.lock();
            // Without a controller nothing can deliver the new token, so the caller hears of a
            // terminal failure instead of waiting for a resend.
            if (!self) {
                logweave::uiLogger().warning(
                    QStringLiteral("[SSO/Flow] Forced-refresh result arrived after the flow "
                                   "controller was released — failing closed"));
                if (onTerminalFailure)
                    onTerminalFailure();
                return;
            }
            const Latch latch = self->m_state.value();
            // The same test as in handleOutcome(). Neither callback runs for a stale answer, so a
            // refresh ended by reset() reports nothing to its caller.
            if (!self->isCurrent(latch, g) ||
                (!latch.skipLoggedInCheck && self->m_hooks.isLoggedInProvider())) {
                logweave::uiLogger().debug(
                    QStringLiteral("[SSO/Flow] Forced-refresh result for a superseded flow — ignoring"));
                return;
            }
            switch (outcome.kind) {
            case ZQMSALOutcome::Kind::acquired:
                // The state remains forceRefreshing, which makes another rejection give up and so
                // prevents an endless cycle of refresh and resend.
                self->forwardToDaemon(outcome.idToken);
                break;
            case ZQMSALOutcome::Kind::failed:
            case ZQMSALOutcome::Kind::notIdpUser:
                logweave::uiLogger().error(QStringLiteral(
                    "[SSO/Flow] Forced Entra re-acquisition failed — surfacing terminal SSO failure"));
                // Set before the callback, so that onTerminalFailure may start a new attempt. Here
                // notIdpUser counts as a failure, unlike in handleOutcome(), because a token was
                // already obtained earlier in this attempt.
                self->setState(LoginState::idle);
                self->sendFailureEvent();
                if (onTerminalFailure)
                    onTerminalFailure();
                break;
            case ZQMSALOutcome::Kind::interactionRequired:
                logweave::uiLogger().debug(QStringLiteral(
                    "[SSO/Flow] Forced re-mint needs interaction — ending renewal flow for reauth handoff"));
                self->setState(LoginState::handedOffForReauth);
                self->logLocalFaultIfNeeded(outcome);
                // At most one callback runs. Callers that pass no onInteractionRequired, which is
                // empty by default, get the terminal failure instead.
                if (onInteractionRequired)
                    onInteractionRequired();
                else if (onTerminalFailure)
                    onTerminalFailure();
                break;
            }
        });
    });
}

void ZQSSOFlowController::reset()
{
    logweave::uiLogger().debug(
        QStringLiteral("[SSO/Flow] reset() — flow controller latch cleared (state → .idle)"));
    // A pending token request is not cancelled. Its answer still arrives, but isCurrent() rejects
    // it because idle is not an in-flight state.
    setState(LoginState::idle);
}
