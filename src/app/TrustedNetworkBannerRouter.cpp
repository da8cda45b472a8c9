/*
 * Turns show and hide reports into calls on whichever banner surfaces exist at that moment. Both
 * reports are queued to this object's thread, where present() picks one surface by sign-in state
 * and dismiss() clears both. The surfaces are looked up again for each report, so a window made or
 * closed in between is taken into account.
 */
#include "app/TrustedNetworkBannerRouter.h"

#include "platform/logging/Logger.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/router/AppNavigatorUIProtocol.h"
#include "ui/tenantawareness/FullUITenantAwarenessViewController.h"

#include <QPointer>

TrustedNetworkBannerRouter::Surfaces
TrustedNetworkBannerRouter::surfacesOf(appnav::AppNavigatorUIProtocol *navigator)
{
    Surfaces surfaces;
    if (!navigator)
        return surfaces;
    // A missing controller, or one of another type, fails the cast and leaves both home functions
    // empty, which callers read as no home surface.
    if (auto *home = dynamic_cast<::MainSubController *>(navigator->mainSubController())) {
        // The lambdas can outlive the controller. QPointer turns null when it is destroyed, so a
        // late call does nothing.
        QPointer<::MainSubController> weak(home);
        surfaces.showOnHome = [weak] {
            if (weak)
                weak->showStandaloneTrustedNetworkBanner();
        };
        surfaces.hideOnHome = [weak] {
            if (weak)
                weak->hideStandaloneTrustedNetworkBannerIfNeeded();
        };
    }
    appnav::FullUIBaseWindowController *window = navigator->fullUITenantAwarenessWindowController();
    // The window is tested before its content is asked for; the tenant functions are set only if
    // that content is the tenant-awareness view.
    if (auto *tenant =
            window ? dynamic_cast<::FullUITenantAwarenessViewController *>(window->contentViewController())
                   : nullptr) {
        QPointer<::FullUITenantAwarenessViewController> weak(tenant);
        surfaces.showOnTenantAwareness = [weak] {
            if (weak)
                weak->showStandaloneTrustedNetworkBanner();
        };
        surfaces.hideOnTenantAwareness = [weak] {
            if (weak)
                weak->hideStandaloneTrustedNetworkBannerIfNeeded();
        };
    }
    return surfaces;
}

TrustedNetworkBannerRouter::TrustedNetworkBannerRouter(std::function<Surfaces()> surfaces,
                                                       std::function<bool()> isLoggedIn, QObject *parent)
    : QObject(parent), m_surfaces(std::move(surfaces)), m_isLoggedIn(std::move(isLoggedIn))
{
}

// Wraps the navigator lookup as a surfaces function and delegates to the other constructor. The
// navigator is asked for at each report, not here, so it may still be null at construction.
TrustedNetworkBannerRouter::TrustedNetworkBannerRouter(
    std::function<appnav::AppNavigatorUIProtocol *()> navigator, std::function<bool()> isLoggedIn,
    QObject *parent)
    : TrustedNetworkBannerRouter(
          [navigator = std::move(navigator)] { return surfacesOf(navigator ? navigator() : nullptr); },
          std::move(isLoggedIn), parent)
{
}

void TrustedNetworkBannerRouter::presentStandaloneTrustedNetworkBanner(StandaloneTrustedNetworkController &)
{
    QPointer<TrustedNetworkBannerRouter> self(this);
    // Queued even when the caller is already on this object's thread, so the banner never changes
    // inside the caller's own call. The object must live on the GUI thread, as the lambda runs
    // where it lives.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->present();
        },
        Qt::QueuedConnection);
}

void TrustedNetworkBannerRouter::dismissStandaloneTrustedNetworkBanner(StandaloneTrustedNetworkController &)
{
    QPointer<TrustedNetworkBannerRouter> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->dismiss();
        },
        Qt::QueuedConnection);
}

void TrustedNetworkBannerRouter::present()
{
    const Surfaces surfaces = m_surfaces ? m_surfaces() : Surfaces();
    // An empty sign-in function counts as signed out.
    const bool loggedIn = m_isLoggedIn && m_isLoggedIn();
    // There is no fallback to the other surface: signed in with only the tenant-awareness window
    // present, nothing is shown and the missing home tab is logged.
    if (loggedIn && surfaces.showOnHome) {
        surfaces.showOnHome();
        return;
    }
    if (!loggedIn && surfaces.showOnTenantAwareness) {
        surfaces.showOnTenantAwareness();
        return;
    }
    logweave::uiLogger().info(
        loggedIn ? QStringLiteral("MainSubController: no home tab to show TN banner")
                 : QStringLiteral("MainSubController: no Tenant Awareness Full UI to show TN banner"));
}

void TrustedNetworkBannerRouter::dismiss()
{
    const Surfaces surfaces = m_surfaces ? m_surfaces() : Surfaces();
    // Sign-in state is not asked here, because it may have changed since the banner was shown; a
    // banner shown while signed out must still go after sign-in.
    if (surfaces.hideOnHome)
        surfaces.hideOnHome();
    if (surfaces.hideOnTenantAwareness)
        surfaces.hideOnTenantAwareness();
}
