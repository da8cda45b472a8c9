#pragma once

#include "services/trustednetwork/StandaloneTrustedNetworkUIDelegate.h"

#include <QObject>

#include <functional>

namespace appnav {
class AppNavigatorUIProtocol;
}

// Shows the standalone trusted-network banner on the surface the user has: the home tab when
// signed in, the tenant-awareness window when signed out (only a log line when that window does
// not exist); hides it on every surface that exists, signed in or not. Reports may come from any
// thread; the work runs on the GUI thread.
class TrustedNetworkBannerRouter : public QObject, public StandaloneTrustedNetworkUIDelegate
{
    Q_OBJECT

public:
    // What each surface does with the banner; an empty function is a surface that is not there.
    struct Surfaces
    {
        std::function<void()> showOnHome;
        std::function<void()> hideOnHome;
        std::function<void()> showOnTenantAwareness;
        std::function<void()> hideOnTenantAwareness;
    };

    // The home tab and the tenant-awareness window of a window router (none without one).
    static Surfaces surfacesOf(appnav::AppNavigatorUIProtocol *navigator);

    TrustedNetworkBannerRouter(std::function<Surfaces()> surfaces, std::function<bool()> isLoggedIn,
                               QObject *parent = nullptr);
    TrustedNetworkBannerRouter(std::function<appnav::AppNavigatorUIProtocol *()> navigator,
                               std::function<bool()> isLoggedIn, QObject *parent = nullptr);

    void presentStandaloneTrustedNetworkBanner(StandaloneTrustedNetworkController &controller) override;
    void dismissStandaloneTrustedNetworkBanner(StandaloneTrustedNetworkController &controller) override;

private:
    void present();
    void dismiss();

    std::function<Surfaces()> m_surfaces;
    std::function<bool()> m_isLoggedIn;
};
