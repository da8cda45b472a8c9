/*
 * Runs single sign-on by connecting a flow controller, cached per client ID and tenant, with the
 * daemon's logout and renewal calls. The trigger, recovery and notify operations first pass
 * through runOnMain, so the shared fields stay on one thread. A re-login ends up in startReLogin,
 * whose callback marks it as in flight, begins a reauth logout or signs the user out. The reauth
 * answer comes back through handleReauthOutcome, while notifyLoginFinished settles the in-flight
 * mark.
 */
#include "services/sso/ZQSSOReLoginCoordinator.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "services/sso/ZQMSALSSOService.h"
#include "states/MainThreadQueue.h"

#include <QThreadPool>

namespace {

// A function-local static is built on first use, so it does not depend on the initialization order
// of other statics. It is returned by reference so that setServiceFactory can replace it.
ZQSSOReLoginCoordinator::ServiceFactory &serviceFactory()
{
    static ZQSSOReLoginCoordinator::ServiceFactory factory =
        [](const QString &clientId, const QString &tenant) -> std::shared_ptr<ZQMSALSSOServiceProtocol> {
        return ZQMSALSSOService::create(clientId, tenant);
    };
    return factory;
}

} // namespace

void ZQSSOReLoginCoordinator::setServiceFactory(ServiceFactory factory)
{
    // The default flow factory reads this whenever it builds a flow, so a replacement affects the
    // next build and not a controller that is already cached.
    serviceFactory() = std::move(factory);
}

std::shared_ptr<ZQSSOReLoginCoordinator> ZQSSOReLoginCoordinator::create(Hooks hooks)
{
    // The private constructor rules out make_shared. Shared ownership is required because the
    // callbacks rely on weak_from_this.
    return std::shared_ptr<ZQSSOReLoginCoordinator>(new ZQSSOReLoginCoordinator(std::move(hooks)));
}

ZQSSOReLoginCoordinator::ZQSSOReLoginCoordinator(Hooks hooks) : m_hooks(std::move(hooks))
{
    // Each default is set only where the caller left the hook empty, so one hook can be replaced
    // and the rest kept. The methods call the hooks without checking them, which relies on this
    // constructor having filled them all.
    if (!m_hooks.ssoFeatureDataProvider)
        m_hooks.ssoFeatureDataProvider = [] { return KestrovaXPC::ssoFeatureData(); };
    if (!m_hooks.logoutAction)
        m_hooks.logoutAction = [] { QThreadPool::globalInstance()->start([] { KestrovaXPC::logout(); }); };
    if (!m_hooks.reauthLogoutAction) {
        m_hooks.reauthLogoutAction = [](ReauthCompletion completion) {
            // The call runs on a pool thread, so its completion may arrive off the GUI thread;
            // performReauthLogout posts the outcome back for that reason.
            QThreadPool::globalInstance()->start(
                [completion = std::move(completion)] { KestrovaXPC::logoutForSSOReauth(completion); });
        };
    }
    if (!m_hooks.flowControllerFactory) {
        m_hooks.flowControllerFactory =
            [](const ZQSSOFeatureData &data) -> std::shared_ptr<ZQSSOFlowController> {
            const auto &factory = serviceFactory();
            // An empty factory and one that returns null end the same way: an error is logged and
            // no flow is returned.
            auto service = factory ? factory(data.clientId, data.tenant) : nullptr;
            if (!service) {
                logweave::uiLogger().error(
                    QStringLiteral("[SSO/UI] Failed to create MSAL service (invalid tenant?)"));
                return nullptr;
            }
            return ZQSSOFlowController::create(std::move(service), data);
        };
    }
    if (!m_hooks.postToMain)
        m_hooks.postToMain = [](std::function<void()> work) { postToMainThread(std::move(work)); };
    if (!m_hooks.isOnMainThread)
        m_hooks.isOnMainThread = [] { return isOnMainThread(); };
}

// Returns false without running work when already on the GUI thread, so the caller continues with
// its own body. Returns true once the work is queued, and the caller must then return at once. The
// queued work calls the same method again, which this time passes the check.
bool ZQSSOReLoginCoordinator::runOnMain(std::function<void(ZQSSOReLoginCoordinator &)> work)
{
    if (m_hooks.isOnMainThread())
        return false;
    std::weak_ptr<ZQSSOReLoginCoordinator> weak = weak_from_this();
    m_hooks.postToMain([weak, work = std::move(work)] {
        // Work still queued when the coordinator is destroyed is dropped instead of keeping it
        // alive.
        if (auto self = weak.lock())
            work(*self);
    });
    return true;
}

// Does not move itself to the GUI thread, since it has to return a value; callers must already be
// there.
std::shared_ptr<ZQSSOFlowController> ZQSSOReLoginCoordinator::currentFlowController()
{
    const ZQSSOFeatureData data = m_hooks.ssoFeatureDataProvider();
    // Only client ID and tenant decide on reuse. With the same client ID but a tenant changed from
    // "a" to "b", a new controller replaces the cached one.
    if (m_ssoFlowController && m_ssoFlowController->ssoClientID() == data.clientId &&
        m_ssoFlowController->ssoTenant() == data.tenant)
        return m_ssoFlowController;
    // A null result is stored too, so the old flow is let go and the next call tries the factory
    // again.
    m_ssoFlowController = m_hooks.flowControllerFactory(data);
    return m_ssoFlowController;
}

void ZQSSOReLoginCoordinator::triggerIfNeeded()
{
    if (runOnMain([](ZQSSOReLoginCoordinator &self) { self.triggerIfNeeded(); }))
        return;
    // Unlike startReLogin, this neither checks isSSOEnabled nor signs the user out when no flow
    // can be built; it only logs the error.
    if (auto flow = currentFlowController())
        flow->trigger(false);
    else
        logweave::uiLogger().error(QStringLiteral("[SSO/UI] Failed to create SSO flow controller"));
}

void ZQSSOReLoginCoordinator::triggerReLogin()
{
    if (runOnMain([](ZQSSOReLoginCoordinator &self) { self.triggerReLogin(); }))
        return;
    if (m_ssoFlowController && m_ssoFlowController->isInFlight()) {
        logweave::uiLogger().warning(QStringLiteral(
            "[SSO/UI] Daemon requested re-login while a UI flow is in progress — resetting the stale flow"));
        // The mark belongs to the abandoned attempt. Left set, a failed login result arriving
        // before the new flow has its token would sign the user out. The reset has to precede
        // startReLogin, which ignores a request while a flow is in progress.
        m_isSSOReLoginInFlight = false;
        m_ssoFlowController->reset();
    }
    startReLogin();
}

void ZQSSOReLoginCoordinator::startReLogin()
{
    if (runOnMain([](ZQSSOReLoginCoordinator &self) { self.startReLogin(); }))
        return;
    std::shared_ptr<ZQSSOFlowController> flow;
    // The enabled flag must be tested here, because currentFlowController compares only client ID
    // and tenant and would still hand out a cached flow after single sign-on was disabled.
    if (m_hooks.ssoFeatureDataProvider().isSSOEnabled)
        flow = currentFlowController();
    if (!flow) {
        logweave::uiLogger().warning(
            QStringLiteral("[SSO/UI] SSO re-login requested but SSO unavailable — logging out"));
        m_hooks.logoutAction();
        return;
    }
    logweave::uiLogger().debug(QStringLiteral("[SSO/UI] SSO re-login requested by daemon, re-running MSAL"));
    std::weak_ptr<ZQSSOReLoginCoordinator> weak = weak_from_this();
    // The callback is handed to the flow itself, so a strong pointer in it could keep the flow
    // alive through its own callback.
    std::weak_ptr<ZQSSOFlowController> weakFlow = flow;
    flow->trigger(true, [weak, weakFlow](const std::optional<ZQMSALOutcome> &outcome) {
        auto self = weak.lock();
        if (!self)
            return;
        // Without an outcome there are two cases: a flow that is still running is left to finish,
        // while a flow that is not running will answer nobody, so the user is signed out.
        if (!outcome) {
            auto f = weakFlow.lock();
            if (f && f->isInFlight()) {
                logweave::uiLogger().debug(
                    QStringLiteral("[SSO/UI] SSO flow already in progress, re-login request ignored"));
            } else {
                logweave::uiLogger().warning(
                    QStringLiteral("[SSO/UI] SSO re-login could not start — logging out"));
                self->m_hooks.logoutAction();
            }
            return;
        }
        switch (outcome->kind) {
        case ZQMSALOutcome::Kind::acquired:
            // Having the token is not the end: the daemon's login result is still awaited, and
            // notifyLoginFinished uses this mark to sign out if it fails.
            self->m_isSSOReLoginInFlight = true;
            break;
        case ZQMSALOutcome::Kind::interactionRequired:
            logweave::uiLogger().debug(QStringLiteral(
                "[SSO/UI] SSO re-login needs interaction — reauth logout, sign-in window takes over"));
            self->performReauthLogout(true);
            break;
        case ZQMSALOutcome::Kind::failed:
        case ZQMSALOutcome::Kind::notIdpUser:
            logweave::uiLogger().warning(QStringLiteral("[SSO/UI] SSO re-login failed — logging out"));
            self->m_hooks.logoutAction();
            break;
        }
    });
}

void ZQSSOReLoginCoordinator::resumeReLoginIfPending()
{
    if (runOnMain([](ZQSSOReLoginCoordinator &self) { self.resumeReLoginIfPending(); }))
        return;
    if (m_hooks.ssoFeatureDataProvider().isRenewalPending) {
        logweave::uiLogger().debug(
            QStringLiteral("[SSO/UI] Daemon reports a pending SSO renewal — resuming re-login"));
        // Calls startReLogin and not triggerReLogin, so a flow already in progress is not reset
        // when the daemon connects.
        startReLogin();
    } else {
        logweave::uiLogger().info(QStringLiteral("[SSO/UI] No pending SSO renewal on daemon connect"));
    }
}

void ZQSSOReLoginCoordinator::recoverWithForcedRefresh(std::function<void()> onTerminalFailure)
{
    // Arrives on the link's thread: the flow field is read on the GUI thread only.
    if (runOnMain([onTerminalFailure](ZQSSOReLoginCoordinator &self) {
            self.recoverWithForcedRefresh(onTerminalFailure);
        }))
        return;
    // Works only with the flow that already exists and builds none. Without one the failure
    // callback, which may be empty, is called at once.
    if (!m_ssoFlowController) {
        logweave::uiLogger().error(
            QStringLiteral("[SSO/UI] No SSO flow controller — cannot recover expired Entra token"));
        if (onTerminalFailure)
            onTerminalFailure();
        return;
    }
    std::weak_ptr<ZQSSOReLoginCoordinator> weak = weak_from_this();
    m_ssoFlowController->forceRefreshAndResend(std::move(onTerminalFailure), [weak] {
        logweave::uiLogger().debug(QStringLiteral(
            "[SSO/UI] Forced re-mint needs interaction — reauth logout, sign-in window takes over"));
        if (auto self = weak.lock())
            self->performReauthLogout(false);
    });
}

void ZQSSOReLoginCoordinator::performReauthLogout(bool allowInteractiveRetry)
{
    if (runOnMain([allowInteractiveRetry](ZQSSOReLoginCoordinator &self) {
            self.performReauthLogout(allowInteractiveRetry);
        }))
        return;
    // Cleared before the logout is requested, so that a failed login result arriving meanwhile
    // does not cause a second logout in notifyLoginFinished.
    m_isSSOReLoginInFlight = false;
    std::weak_ptr<ZQSSOReLoginCoordinator> weak = weak_from_this();
    // Copied so that the completion can post its answer without touching the coordinator, which
    // may be gone by then.
    const auto post = m_hooks.postToMain;
    m_hooks.reauthLogoutAction([weak, post, allowInteractiveRetry](SSOReauthLogoutOutcome outcome) {
        post([weak, outcome, allowInteractiveRetry] {
            if (auto self = weak.lock())
                self->handleReauthOutcome(outcome, allowInteractiveRetry);
        });
    });
}

void ZQSSOReLoginCoordinator::handleReauthOutcome(SSOReauthLogoutOutcome outcome, bool allowInteractiveRetry)
{
    switch (outcome) {
    case SSOReauthLogoutOutcome::handedOff:
        logweave::uiLogger().debug(
            QStringLiteral("[SSO/UI] Reauth logout handed off — the sign-in window re-runs SSO"));
        return;
    // The flow may have changed while the daemon was answering, so a retry needs both permission
    // and a flow that still reports the handoff. If the flow no longer reports it, nothing is
    // started, which avoids disturbing whatever replaced it.
    case SSOReauthLogoutOutcome::noActiveSession:
        if (!allowInteractiveRetry) {
            logweave::uiLogger().debug(QStringLiteral(
                "[SSO/UI] No session to end on the forced-refresh path — leaving the flow parked"));
        } else if (m_ssoFlowController && m_ssoFlowController->isHandedOffForReauth()) {
            logweave::uiLogger().debug(
                QStringLiteral("[SSO/UI] No session to end — re-running SSO with interaction allowed"));
            triggerIfNeeded();
        } else {
            logweave::uiLogger().debug(QStringLiteral(
                "[SSO/UI] Reauth handoff superseded while the daemon answered — not re-running SSO"));
        }
        return;
    case SSOReauthLogoutOutcome::softLogoutInEffect:
        logweave::uiLogger().debug(QStringLiteral(
            "[SSO/UI] Reauth logout refused — soft logout in effect, not prompting for sign-in"));
        return;
    case SSOReauthLogoutOutcome::daemonUnavailable:
        logweave::uiLogger().warning(QStringLiteral(
            "[SSO/UI] Reauth logout could not be sent to the daemon — falling back to sign-out"));
        // No sign-in window will take over in this case, so the flow is reset before the ordinary
        // sign-out.
        if (m_ssoFlowController)
            m_ssoFlowController->reset();
        m_hooks.logoutAction();
        return;
    case SSOReauthLogoutOutcome::refusedDowngradeInFlight:
    case SSOReauthLogoutOutcome::timedOut:
        break;
    }
    // Unknown values are treated like an unconfirmed logout: the flow stays parked.
    logweave::uiLogger().warning(QStringLiteral("[SSO/UI] Reauth logout not confirmed (") +
                                 ssoReauthLogoutOutcomeName(outcome) +
                                 QStringLiteral(") — leaving the flow parked"));
}

void ZQSSOReLoginCoordinator::notifyLoginFinished(bool success)
{
    if (runOnMain([success](ZQSSOReLoginCoordinator &self) { self.notifyLoginFinished(success); }))
        return;
    if (m_ssoFlowController) {
        // Resetting a parked flow here would make a later noActiveSession answer look superseded,
        // and the interactive retry would be skipped.
        if (m_ssoFlowController->isHandedOffForReauth())
            logweave::uiLogger().debug(QStringLiteral(
                "[SSO/UI] Login result during a reauth handoff — leaving the parked flow alone"));
        else
            m_ssoFlowController->reset();
    }
    if (!m_isSSOReLoginInFlight)
        return;
    // Cleared before acting, so each re-login is settled once: a first failure signs the user out,
    // and a repeated one returns at the check above.
    m_isSSOReLoginInFlight = false;
    if (success)
        return;
    logweave::uiLogger().warning(QStringLiteral("[SSO/UI] SSO re-login failed in daemon — logging out"));
    m_hooks.logoutAction();
}

void ZQSSOReLoginCoordinator::notifyLogoutFinished()
{
    if (runOnMain([](ZQSSOReLoginCoordinator &self) { self.notifyLogoutFinished(); }))
        return;
    m_isSSOReLoginInFlight = false;
    // Without suppression the flow is kept after a logout, including one parked for a reauth
    // handoff.
    if (m_hooks.ssoFeatureDataProvider().isAutoTriggerSuppressed && m_ssoFlowController)
        m_ssoFlowController->reset();
}

void ZQSSOReLoginCoordinator::resetSSOReLogin()
{
    if (runOnMain([](ZQSSOReLoginCoordinator &self) { self.resetSSOReLogin(); }))
        return;
    m_isSSOReLoginInFlight = false;
    if (m_ssoFlowController)
        m_ssoFlowController->reset();
}
