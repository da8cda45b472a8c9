/*
 * Looks up the tray's tenant-awareness objects through its navigator anew on each call, so tests
 * need not hold pointers.
 */
#pragma once

#include "SimTray.h"

#include "ui/mainwindow/tenantawareness/TenantAwarenessHomeSubController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/tenantawareness/FullUITenantAwarenessViewController.h"

// The tenant-awareness window of a tray, its content and its home page.
namespace tenantawarenesswindows {

inline appnav::FullUIBaseWindowController *windowController(SimTray &tray)
{
    return tray.navigator().fullUITenantAwarenessWindowController();
}

inline ::FullUITenantAwarenessViewController *window(SimTray &tray)
{
    // Needs an existing window controller; gives null when its content is of another class.
    return dynamic_cast<::FullUITenantAwarenessViewController *>(
        windowController(tray)->contentViewController());
}

inline ::TenantAwarenessHomeSubController *home(SimTray &tray)
{
    // Null unless the navigator holds this class, so callers can poll it while waiting.
    return dynamic_cast<::TenantAwarenessHomeSubController *>(tray.navigator().tenantAwarenessController());
}

} // namespace tenantawarenesswindows
