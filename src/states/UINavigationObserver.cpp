/*
 * Compares each notified sign-in state with the one recorded before and runs a handler only on a
 * change, so repeated notifications of an equal state do nothing. The handlers reach the menu
 * service, navigator and router through providers asked at the moment of use, and skip those that
 * are absent. Idle sign-out monitoring is started by the signed-in handler and stopped by the
 * signed-out one. One step is delayed: the status bar window opens through the scheduler after the
 * browser step.
 */
#include "states/UINavigationObserver.h"

#include "platform/logging/Logger.h"
#include "states/interfaces/AppNavigatorStateRoutes.h"
#include "states/interfaces/AppRouterSilentUpdate.h"
#include "states/interfaces/MenuServiceStateReactions.h"
#include "states/interfaces/ServiceLayerStateServices.h"
#include "states/interfaces/StatisticsPostureResetting.h"
#include "states/XPCAnalyticsSender.h"

namespace {

// The default argument is evaluated at the call, so the log entry carries the calling handler's
// position rather than this helper's.
void logNavigation(const QString &message, std::source_location where = std::source_location::current())
{
    logweave::uiLogger().info(message, {logweave::Tag::GUIState}, where);
}

} // namespace

UINavigationObserver::UINavigationObserver(Neighbours neighbours) : m_neighbours(std::move(neighbours))
{
    // Filled in here because handleExtendedAuthSucceed() uses both the sender and the scheduler
    // without a null check.
    if (!m_neighbours.analytics)
        m_neighbours.analytics = std::make_shared<XPCAnalyticsSender>();
    if (!m_neighbours.scheduler)
        m_neighbours.scheduler = &Scheduler::main();
    logNavigation(QStringLiteral("UINavigationObserver: Initialized"));
}

ServiceLayerStateServices *UINavigationObserver::serviceLayer() const
{
    return m_neighbours.serviceLayer ? m_neighbours.serviceLayer() : nullptr;
}

AppNavigatorStateRoutes *UINavigationObserver::appNavigator() const
{
    return m_neighbours.appNavigator ? m_neighbours.appNavigator() : nullptr;
}

void UINavigationObserver::appStateDidChange(const GUIAppState &state)
{
    logNavigation(QStringLiteral("State changed - auth: %1").arg(state.auth.description()));
    const AuthState newState = state.auth;
    const AuthState oldState = m_authState;
    // The record starts as unauthenticated, so a first notification with that state counts as no
    // change and stops no monitoring.
    const bool changed = !(newState == oldState);
    // Recorded first: a handler that leads to another notification compares against this one.
    m_authState = newState;
    if (!changed)
        return;
    switch (newState.kind()) {
    case AuthState::Case::authenticated:
        handleLoginSuccess();
        break;
    case AuthState::Case::authenticating:
        handleExtendedAuthSucceed();
        break;
    case AuthState::Case::unauthenticated:
        // Falling back from a loading state skips the handler; coming from authenticated, for
        // example, runs it.
        if (!oldState.isLoading())
            handleLogoutFinished();
        break;
    // Other states trigger nothing but have been recorded above, so going from authenticated to
    // one of them and back runs handleLoginSuccess() again.
    default:
        break;
    }
}

void UINavigationObserver::handleLoginSuccess()
{
    logNavigation(QStringLiteral("Navigating to main window"));
    ServiceLayerStateServices *services = serviceLayer();
    if (services)
        services->menuService().dpcStatusUpdated();
    // Each neighbour is checked on its own: without a navigator, the silent update and idle
    // monitoring still start.
    if (AppNavigatorStateRoutes *navigator = appNavigator()) {
        if (StatisticsPostureResetting *statistics = navigator->statisticsSubController())
            statistics->resetPostureFailure();
        navigator->navigateToMainWindowIfNeeded();
    }
    if (AppRouterSilentUpdate *router = m_neighbours.appRouter ? m_neighbours.appRouter() : nullptr)
        router->startSilentUpdate();
    if (services)
        services->startIdleSignoutMonitoring();
}

void UINavigationObserver::handleExtendedAuthSucceed()
{
    logNavigation(QStringLiteral("Changing app mode, opening QAUI"));
    if (AppNavigatorStateRoutes *navigator = appNavigator())
        navigator->changeAppMode(AppMode::userAgent);
    if (ServiceLayerStateServices *services = serviceLayer())
        services->menuService().onExtendedAuthSucceed();
    // The weak reference lets the observer be destroyed during the 300 ms wait, in which case the
    // task does nothing. The service layer is looked up again when the task runs, since a pointer
    // taken now might no longer be valid.
    m_neighbours.scheduler->scheduleAfter(statusBarWindowDelay, [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self)
            return;
        if (ServiceLayerStateServices *services = self->serviceLayer())
            services->menuService().openStatusBarWindow();
    });
    m_neighbours.analytics->sendAnalytics(
        AnalyticsEvent(int(AnalyticsCategory::userInteraction), int(AnalyticsEventType::browserStepDone)));
}

void UINavigationObserver::handleLogoutFinished()
{
    logNavigation(QStringLiteral("Stopping idle monitoring"));
    if (ServiceLayerStateServices *services = serviceLayer())
        services->stopIdleSignoutMonitoring();
}
