#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "shared/Scheduler.h"
#include "states/AuthState.h"
#include "states/GUIAppStateObserver.h"

#include <chrono>
#include <functional>
#include <memory>

class AppNavigatorStateRoutes;
class AppRouterSilentUpdate;
class ServiceLayerStateServices;

// Moves the user between windows on changes of the sign-in state: the main window and idle
// sign-out once signed in, the quick-access window shortly after the browser step, idle
// sign-out stopped on sign-out. Acts only on changes against the last state it saw.
// Called on the main thread. Keep it in a shared_ptr (the state manager holds it weakly).
class UINavigationObserver final : public GUIAppStateObserver,
                                   public std::enable_shared_from_this<UINavigationObserver>
{
public:
    static constexpr std::chrono::milliseconds statusBarWindowDelay{300};

    // Neighbours reached at the time of a call; a provider that is unset or answers null means
    // the neighbour is absent (the service layer is always expected).
    struct Neighbours
    {
        std::function<ServiceLayerStateServices *()> serviceLayer;
        std::function<AppNavigatorStateRoutes *()> appNavigator;
        std::function<AppRouterSilentUpdate *()> appRouter;
        // Default: the daemon link (XPCAnalyticsSender).
        std::shared_ptr<AnalyticsSenderProtocol> analytics;
        // Default: Scheduler::main().
        Scheduler *scheduler = nullptr;
    };

    explicit UINavigationObserver(Neighbours neighbours);

    void appStateDidChange(const GUIAppState &state) override;

    const AuthState &authState() const { return m_authState; }

private:
    void handleLoginSuccess();
    void handleExtendedAuthSucceed();
    void handleLogoutFinished();
    ServiceLayerStateServices *serviceLayer() const;
    AppNavigatorStateRoutes *appNavigator() const;

    Neighbours m_neighbours;
    AuthState m_authState = AuthState::unauthenticated();
};
