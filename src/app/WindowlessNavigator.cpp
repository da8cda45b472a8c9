/*
 * Stands in for a window router by writing a debug line for the steps it defines here, and changes
 * no state. Callers can thus run the same start-up and quit steps whether or not windows exist.
 */
#include "app/WindowlessNavigator.h"

#include "platform/logging/Logger.h"
#include "shared/StringExtensions.h"

void WindowlessNavigator::changeAppMode(AppMode mode)
{
    // Any mode other than userAgent is logged as fullApplication.
    logweave::uiLogger().debug(
        QStringLiteral("AppNavigatorUI: app mode ") +
        (mode == AppMode::userAgent ? QStringLiteral("userAgent") : QStringLiteral("fullApplication")));
}

void WindowlessNavigator::setLoggedOutControllerMode(bool tenantAwarenessState)
{
    logweave::uiLogger().debug(QStringLiteral("AppNavigatorUI: signed-out mode, tenant awareness ") +
                               boolText(tenantAwarenessState));
}

void WindowlessNavigator::navigateToInitialUIOnLaunch()
{
    logweave::uiLogger().debug(QStringLiteral("AppNavigatorUI: no windows to show on launch"));
}

void WindowlessNavigator::selectExitTab()
{
    logweave::uiLogger().debug(QStringLiteral("AppNavigatorUI: no quit confirmation without windows"));
}

// The flag is ignored, since there is no window to reopen either way.
void WindowlessNavigator::openLastClosedWindow(bool)
{
    logweave::uiLogger().debug(QStringLiteral("AppNavigatorUI: no window to reopen"));
}
