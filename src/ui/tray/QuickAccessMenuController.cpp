/*
 * Presents the quick-access window as a menu controller. Clicks, sign-in and sign-out act on the
 * window directly, while the data source, delegate, public address and authentication results go
 * on to its menu side, fetched again for each call. Window and callbacks may be missing: a call
 * then does nothing, or works with an empty rectangle or a zero point.
 */
#include "ui/tray/QuickAccessMenuController.h"

#include "ui/router/screens/QuickAccessScreens.h"

QuickAccessMenuController::QuickAccessMenuController(Environment environment) : m_env(std::move(environment))
{
}

bool QuickAccessMenuController::isShown() const
{
    // Read from the screen class, not through m_env.window, so it can be asked without a window.
    return appnav::QuickAccessWindowScreen::isQAUIWindowShown;
}

void QuickAccessMenuController::close()
{
    if (m_env.window)
        m_env.window->close();
}

MenuControllerProtocol *QuickAccessMenuController::menu() const
{
    return m_env.menu ? m_env.menu() : nullptr;
}

void QuickAccessMenuController::setDataSource(MenuControllerDataSource *dataSource)
{
    // Kept here too, so dataSource() answers even while menu() is null. A menu side that appears
    // later is not handed this pointer by itself; the setter has to be called again.
    m_dataSource = dataSource;
    if (MenuControllerProtocol *target = menu())
        target->setDataSource(dataSource);
}

void QuickAccessMenuController::setDelegate(MenuControllerDelegate *delegate)
{
    m_delegate = delegate;
    if (MenuControllerProtocol *target = menu())
        target->setDelegate(delegate);
}

void QuickAccessMenuController::didClickStatusItem()
{
    if (!m_env.window)
        return;
    m_env.window->didClickStatusItem(m_env.statusItemGeometry ? m_env.statusItemGeometry() : QRect(),
                                     m_env.clickPosition ? m_env.clickPosition() : QPoint());
}

void QuickAccessMenuController::onLoggedIn()
{
    if (m_env.window)
        m_env.window->showLoggedInController();
}

void QuickAccessMenuController::onLoggedOut()
{
    if (m_env.window)
        m_env.window->showLoggedOutController();
}

void QuickAccessMenuController::openStatusBarWindow()
{
    // Unlike didClickStatusItem, this leaves a shown window alone, so a repeated request cannot
    // close it.
    if (m_env.window && !isShown())
        m_env.window->openNearStatusItem(m_env.statusItemGeometry ? m_env.statusItemGeometry() : QRect());
}

void QuickAccessMenuController::setUpgradeState() {}

void QuickAccessMenuController::updateAppMode() {}

void QuickAccessMenuController::updateIPAddress(const ZQPublicIPInfo &info)
{
    if (MenuControllerProtocol *target = menu())
        target->updateIPAddress(info);
}

void QuickAccessMenuController::deselectAllQAUINetworkGroupsView()
{
    if (MenuControllerProtocol *target = menu())
        target->deselectAllQAUINetworkGroupsView();
}

void QuickAccessMenuController::onExtendedAuthSucceed()
{
    if (MenuControllerProtocol *target = menu())
        target->onExtendedAuthSucceed();
}

void QuickAccessMenuController::onAuthErrorRecieved()
{
    if (MenuControllerProtocol *target = menu())
        target->onAuthErrorRecieved();
}
