#pragma once

#include "platform/daemonlink/types/FeatureData.h"
#include "platform/daemonlink/types/Outcomes.h"
#include "services/sso/ZQSSOFlowController.h"
#include "states/interfaces/ZQSSOReLoginCoordinatorProtocol.h"

#include <functional>
#include <memory>

// The single entry point for single sign-on: owns the flow for the current configuration, runs
// daemon-requested silent re-logins, recovers expired tokens and hands over to the sign-in window
// through a reauth logout, or signs the user out. Its fields are touched on the GUI thread only;
// calls from other threads are moved there.
class ZQSSOReLoginCoordinator : public ZQSSOReLoginCoordinatorProtocol,
                                public std::enable_shared_from_this<ZQSSOReLoginCoordinator>
{
public:
    using FeatureDataProvider = std::function<ZQSSOFeatureData()>;
    using ReauthCompletion = std::function<void(SSOReauthLogoutOutcome)>;
    using FlowFactory = std::function<std::shared_ptr<ZQSSOFlowController>(const ZQSSOFeatureData &)>;
    using ServiceFactory = std::function<std::shared_ptr<ZQMSALSSOServiceProtocol>(const QString &clientId,
                                                                                   const QString &tenant)>;

    struct Hooks
    {
        FeatureDataProvider ssoFeatureDataProvider;
        std::function<void()> logoutAction;
        std::function<void(ReauthCompletion)> reauthLogoutAction;
        FlowFactory flowControllerFactory;
        ZQSSOFlowController::Post postToMain;
        // True on the GUI thread.
        std::function<bool()> isOnMainThread;
    };

    // The token source the default flow factory builds for a configuration; none: no single sign-on.
    static void setServiceFactory(ServiceFactory factory);

    static std::shared_ptr<ZQSSOReLoginCoordinator> create(Hooks hooks = {});

    bool isSSOAvailable() const { return m_hooks.ssoFeatureDataProvider().isSSOEnabled; }
    bool isAutoTriggerSuppressed() const { return m_hooks.ssoFeatureDataProvider().isAutoTriggerSuppressed; }
    bool isSSOReLoginInFlight() const { return m_isSSOReLoginInFlight; }
    std::shared_ptr<ZQSSOFlowController> ssoFlowController() const { return m_ssoFlowController; }

    void triggerReLogin() override;
    void notifyLoginFinished(bool success) override;
    void notifyLogoutFinished() override;

    void triggerIfNeeded();
    void startReLogin();
    void resumeReLoginIfPending();
    void recoverWithForcedRefresh(std::function<void()> onTerminalFailure);
    void resetSSOReLogin();
    void performReauthLogout(bool allowInteractiveRetry);
    std::shared_ptr<ZQSSOFlowController> currentFlowController();

private:
    explicit ZQSSOReLoginCoordinator(Hooks hooks);
    // Runs work now on the GUI thread, else queues it there (coordinator held weakly).
    bool runOnMain(std::function<void(ZQSSOReLoginCoordinator &)> work);
    void handleReauthOutcome(SSOReauthLogoutOutcome outcome, bool allowInteractiveRetry);

    std::shared_ptr<ZQSSOFlowController> m_ssoFlowController;
    bool m_isSSOReLoginInFlight = false;
    Hooks m_hooks;
};
