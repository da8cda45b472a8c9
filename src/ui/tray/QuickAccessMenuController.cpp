#include "ui/tray/QuickAccessMenuController.h"

#include "ui/router/placeholders/QuickAccessControllers.h"

QuickAccessMenuController::QuickAccessMenuController(Environment environment) : m_env(std::move(environment))
{
}

bool QuickAccessMenuController::isShown() const
{
    return appnav::QAUIMenuWindowController::isQAUIWindowShown;
}

MenuControllerProtocol *QuickAccessMenuController::menu() const
{
    return dynamic_cast<MenuControllerProtocol *>(m_env.window);
}

void QuickAccessMenuController::setDataSource(MenuControllerDataSource *dataSource)
{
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
    if (MenuControllerProtocol *target = menu())
        target->onLoggedIn();
}

void QuickAccessMenuController::onLoggedOut()
{
    if (m_env.window)
        m_env.window->showLoggedOutController();
    if (MenuControllerProtocol *target = menu())
        target->onLoggedOut();
}

void QuickAccessMenuController::updateIPAddress(const ZQPublicIPInfo &info)
{
    if (MenuControllerProtocol *target = menu())
        target->updateIPAddress(info);
}

void QuickAccessMenuController::updateConnectedTime(const QString &time)
{
    if (MenuControllerProtocol *target = menu())
        target->updateConnectedTime(time);
}

#define QUICK_ACCESS_FORWARD(name)                                                                           \
    void QuickAccessMenuController::name()                                                                   \
    {                                                                                                        \
        if (MenuControllerProtocol *target = menu())                                                         \
            target->name();                                                                                  \
    }

QUICK_ACCESS_FORWARD(openStatusBarWindow)
QUICK_ACCESS_FORWARD(reloadLastUsedLocations)
QUICK_ACCESS_FORWARD(reloadLocationLists)
QUICK_ACCESS_FORWARD(setConnectedState)
QUICK_ACCESS_FORWARD(setDisconnectedState)
QUICK_ACCESS_FORWARD(setConnectingState)
QUICK_ACCESS_FORWARD(setUpgradeState)
QUICK_ACCESS_FORWARD(updateAppMode)
QUICK_ACCESS_FORWARD(updateSelectedNetwork)
QUICK_ACCESS_FORWARD(dpcStatusUpdated)
QUICK_ACCESS_FORWARD(swgStatusUpdated)
QUICK_ACCESS_FORWARD(deselectAllQAUINetworkGroupsView)
QUICK_ACCESS_FORWARD(onExtendedAuthSucceed)
QUICK_ACCESS_FORWARD(onAuthErrorRecieved)

#undef QUICK_ACCESS_FORWARD
