#include "ui/tray/QuickAccessMenuController.h"

#include "ui/router/placeholders/QuickAccessControllers.h"

QuickAccessMenuController::QuickAccessMenuController(Environment environment) : m_env(std::move(environment))
{
}

bool QuickAccessMenuController::isShown() const
{
    return appnav::QAUIMenuWindowController::isQAUIWindowShown;
}

void QuickAccessMenuController::didClickStatusItem()
{
    if (m_env.isLoggedIn && !m_env.isLoggedIn()) {
        if (m_env.openSignIn)
            m_env.openSignIn();
        return;
    }
    if (!m_env.window)
        return;
    if (isShown())
        m_env.window->close();
    else
        m_env.window->showWindow();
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
