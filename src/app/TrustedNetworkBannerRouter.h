#pragma once

#include "services/trustednetwork/StandaloneTrustedNetworkUIDelegate.h"

#include <QObject>

#include <functional>

namespace appnav {
class AppNavigatorUIProtocol;
}

// Shows the standalone trusted-network banner on the surface the user has: the home tab when
// signed in; hides it on every surface. Reports may come from any thread; the work runs on the
// GUI thread.
class TrustedNetworkBannerRouter : public QObject, public StandaloneTrustedNetworkUIDelegate
{
    Q_OBJECT

public:
    TrustedNetworkBannerRouter(std::function<appnav::AppNavigatorUIProtocol *()> navigator,
                               std::function<bool()> isLoggedIn, QObject *parent = nullptr);

    void presentStandaloneTrustedNetworkBanner(StandaloneTrustedNetworkController &controller) override;
    void dismissStandaloneTrustedNetworkBanner(StandaloneTrustedNetworkController &controller) override;

private:
    std::function<appnav::AppNavigatorUIProtocol *()> m_navigator;
    std::function<bool()> m_isLoggedIn;
};
