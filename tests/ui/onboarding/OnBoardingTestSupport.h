/*
 * Shared helpers for the onboarding tests. A router double counts calls that end the onboarding,
 * two inline functions read the state of an animation view, and a fixture builds the context that
 * the quick-access pages need, with time driven by a fake scheduler instead of a real clock.
 */
#pragma once

#include "platform/animation/LottieAnimationView.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "shared/Clock.h"
#include "states/DaemonModel.h"
#include "support/FakeScheduler.h"
#include "support/SettingsControllerDoubles.h"
#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/tray/MenuControllerProtocol.h"

#include <QAbstractButton>

// A window router that counts the ends of the onboarding.
class CountingNavigator : public appnav::AppNavigatorUI
{
public:
    CountingNavigator() : appnav::AppNavigatorUI(settingsdoubles::routerEnvironment()) {}
    // Does not call the base class, so the call is only counted and no window changes.
    void skipOnBoardingScreen() override { ++skips; }
    int skips = 0;
};

// Whether the page's animation runs now.
inline bool isPlaying(const ZQAnimationView *view)
{
    // A null view, or a view without an inner player, counts as not playing, so tests may ask
    // before anything is loaded.
    return view && view->animationView() && view->animationView()->isAnimationPlaying();
}

// Whether an animation is loaded, running or not; a stopped one still counts.
inline bool hasAnimation(const ZQAnimationView *view)
{
    return view && view->animationView() && view->animationView()->animation();
}

// A menu data source with nothing to say.
struct EmptyDataSource : MenuControllerDataSource
{
    bool isAppInUserAgentMode() const override { return true; }
    bool isDisconnectEnabled() const override { return true; }
    bool isInForcedUpgradeState() const override { return false; }
    bool shouldStartTenantAwarenessOnLaunch() const override { return false; }
    std::optional<ZQNetworkItem> currentNetwork() const override { return std::nullopt; }
    QList<ZQNetworkItem> publicLocations() const override { return {}; }
    QList<ZQNetworkItem> privateLocations() const override { return {}; }
    QList<ZQNetworkItem> favoriteLocations() const override { return {}; }
    QList<ZQNetworkItem> lastUsedLocations() const override { return {}; }
};

// What the quick-access window hands its controllers, with a test scheduler.
struct SectionContextFixture
{
    DaemonModel model{daemonlink::DaemonLinkHub::shared()};
    EmptyDataSource dataSource;
    FakeScheduler scheduler;
    // Built from the members above, so it must stay declared after them: members are initialised
    // in declaration order.
    QAUISectionContext context{model, dataSource, linguaset::Localizer::shared(), scheduler, Clock::system()};
};
