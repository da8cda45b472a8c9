#include "app/TrustedNetworkBannerRouter.h"

#include "platform/logging/Logger.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/router/AppNavigatorUIProtocol.h"

#include <QPointer>

TrustedNetworkBannerRouter::TrustedNetworkBannerRouter(
    std::function<appnav::AppNavigatorUIProtocol *()> navigator, std::function<bool()> isLoggedIn,
    QObject *parent)
    : QObject(parent), m_navigator(std::move(navigator)), m_isLoggedIn(std::move(isLoggedIn))
{
}

void TrustedNetworkBannerRouter::presentStandaloneTrustedNetworkBanner(StandaloneTrustedNetworkController &)
{
    QPointer<TrustedNetworkBannerRouter> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            appnav::AppNavigatorUIProtocol *navigator = self->m_navigator ? self->m_navigator() : nullptr;
            auto *home =
                navigator ? dynamic_cast<::MainSubController *>(navigator->mainSubController()) : nullptr;
            if (home && self->m_isLoggedIn && self->m_isLoggedIn()) {
                home->showStandaloneTrustedNetworkBanner();
                return;
            }
            logweave::uiLogger().info(
                QStringLiteral("MainSubController: no Tenant Awareness Full UI to show TN banner"));
        },
        Qt::QueuedConnection);
}

void TrustedNetworkBannerRouter::dismissStandaloneTrustedNetworkBanner(StandaloneTrustedNetworkController &)
{
    QPointer<TrustedNetworkBannerRouter> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            appnav::AppNavigatorUIProtocol *navigator = self->m_navigator ? self->m_navigator() : nullptr;
            if (auto *home =
                    navigator ? dynamic_cast<::MainSubController *>(navigator->mainSubController()) : nullptr)
                home->hideStandaloneTrustedNetworkBannerIfNeeded();
        },
        Qt::QueuedConnection);
}
