#include "ShotTable.h"

#include "DaemonSteps.h"
#include "StandInDaemon.h"

#include "states/DaemonModel.h"
#include "ui/quickaccess/QAUILoggedInViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUINetworkGroupsView.h"
#include "ui/quickaccess/QAUINetworksWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/router/AppNavigatorUI.h"

namespace shots {

namespace {

using Nav = appnav::AppNavigatorUI;
using State = XQVPNConnectionState;

// The quick-access panel shown with a group's submenu open.
void openQuickAccessSubmenu(Nav &nav, QAUINetworkGroupsViewItem group)
{
    auto *window = dynamic_cast<::QAUIMenuWindowController *>(nav.generalQAUIWindowViewController());
    if (!window)
        return;
    window->showLoggedInController();
    window->showWindow();
    QAUINetworkGroupsView *groups = window->loggedInController()->qauiNetworksView();
    groups->reloadGroups();
    groups->activateRow(int(groups->groups().indexOf(group)));
}

QWidget *quickAccessSubmenu(Nav &nav)
{
    auto *window = dynamic_cast<::QAUIMenuWindowController *>(nav.generalQAUIWindowViewController());
    return window ? window->networksWindowController()->window() : nullptr;
}

bool signedInAnd(const DaemonModel &model, State state)
{
    return model.isLoggedIn() && model.connectionState() == state;
}

} // namespace

// Add a window here, with the router's routes that open, find and close it.
const QList<WindowRoute> &windowRoutes()
{
    static const QList<WindowRoute> routes{
        {QStringLiteral("signin"), [](Nav &nav) { nav.openAuthWindow(false); },
         [](Nav &nav) { return nav.authWindowController()->window(); },
         [](Nav &nav) { nav.closeAuthWindow(); }},
        // What a click on the tray icon opens.
        {QStringLiteral("quickaccess"), [](Nav &nav) { nav.generalQAUIWindowViewController()->showWindow(); },
         [](Nav &nav) { return nav.generalQAUIWindowViewController()->window(); },
         [](Nav &nav) { nav.hideQAUI(); }},
        // What an activation does once signed in: the main window, in full-application mode.
        {QStringLiteral("main"),
         [](Nav &nav) {
             nav.openMainWindow();
             nav.changeAppMode(AppMode::fullApplication);
         },
         [](Nav &nav) { return nav.generalWindowController()->window(); },
         [](Nav &nav) { nav.closeMainWindow(); }},
        // The main window on its statistics tab.
        {QStringLiteral("statistics"),
         [](Nav &nav) {
             nav.openMainWindow();
             nav.changeAppMode(AppMode::fullApplication);
             nav.generalWindowContentController()->selectTab(appnav::GeneralMenuBarModel::MenuBar::topTab(
                 appnav::GeneralMenuBarModel::TopTab::statistics));
         },
         [](Nav &nav) { return nav.generalWindowController()->window(); },
         [](Nav &nav) { nav.closeMainWindow(); }},
        // The prompts of quit and sign-out, as the organisation's policy asks them.
        {QStringLiteral("quit-prompt"),
         [](Nav &nav) { nav.openModalWindow(appnav::ModalViewControllerType::quit); },
         [](Nav &nav) { return nav.qaUISignOutController()->window(); },
         [](Nav &nav) { nav.hideModalWindow(); }},
        {QStringLiteral("signout-prompt"),
         [](Nav &nav) { nav.openModalWindow(appnav::ModalViewControllerType::signOut); },
         [](Nav &nav) { return nav.qaUISignOutController()->window(); },
         [](Nav &nav) { nav.hideModalWindow(); }},
        // Quick-access window: the panel with a group's submenu open, the submenu itself, and the
        // panel's other contents.
        {QStringLiteral("quickaccess-shared-open"),
         [](Nav &nav) { openQuickAccessSubmenu(nav, QAUINetworkGroupsViewItem::sharedNetworks); },
         [](Nav &nav) { return nav.generalQAUIWindowViewController()->window(); },
         [](Nav &nav) { nav.hideQAUI(); }},
        {QStringLiteral("quickaccess-shared-submenu"),
         [](Nav &nav) { openQuickAccessSubmenu(nav, QAUINetworkGroupsViewItem::sharedNetworks); },
         [](Nav &nav) { return quickAccessSubmenu(nav); }, [](Nav &nav) { nav.hideQAUI(); }},
        {QStringLiteral("quickaccess-private-submenu"),
         [](Nav &nav) { openQuickAccessSubmenu(nav, QAUINetworkGroupsViewItem::privateNetworks); },
         [](Nav &nav) { return quickAccessSubmenu(nav); }, [](Nav &nav) { nav.hideQAUI(); }},
        {QStringLiteral("quickaccess-onboarding"),
         [](Nav &nav) {
             nav.generalQAUIWindowViewController()->routeToOnBoardingController();
             nav.generalQAUIWindowViewController()->showWindow();
         },
         [](Nav &nav) { return nav.generalQAUIWindowViewController()->window(); },
         [](Nav &nav) {
             nav.hideQAUI();
             nav.generalQAUIWindowViewController()->showLoggedInController();
         },
         true},
        {QStringLiteral("quickaccess-signedout"),
         [](Nav &nav) {
             nav.generalQAUIWindowViewController()->showLoggedOutController();
             nav.generalQAUIWindowViewController()->showWindow();
         },
         [](Nav &nav) { return nav.generalQAUIWindowViewController()->window(); },
         [](Nav &nav) { nav.hideQAUI(); }, true},
    };
    return routes;
}

// Add a daemon state here: the steps from any state, and what the state model then shows.
const QList<DaemonState> &daemonStates()
{
    using namespace steps;
    static const QList<DaemonState> states{
        {QStringLiteral("signed-out"),
         [](StandInDaemon &d) { return setForcedUpdate(d, false) && signOut(d); },
         [](const DaemonModel &m) { return !m.isLoggedIn(); }},
        {QStringLiteral("disconnected"),
         [](StandInDaemon &d) { return setForcedUpdate(d, false) && signIn(d) && disconnect(d); },
         [](const DaemonModel &m) { return signedInAnd(m, State::disconnected); }},
        {QStringLiteral("connecting"),
         [](StandInDaemon &d) { return setForcedUpdate(d, false) && signIn(d) && holdConnecting(d); },
         [](const DaemonModel &m) { return signedInAnd(m, State::connecting); }},
        {QStringLiteral("connected"),
         [](StandInDaemon &d) { return setForcedUpdate(d, false) && signIn(d) && connect(d); },
         [](const DaemonModel &m) { return signedInAnd(m, State::connected); }},
        // A connection that failed: the daemon's error event, then disconnected.
        {QStringLiteral("error"),
         [](StandInDaemon &d) { return setForcedUpdate(d, false) && signIn(d) && failToConnect(d); },
         [](const DaemonModel &m) { return signedInAnd(m, State::disconnected); }},
        {QStringLiteral("forced-update"),
         [](StandInDaemon &d) { return signIn(d) && disconnect(d) && setForcedUpdate(d, true); },
         [](const DaemonModel &m) { return signedInAnd(m, State::disconnected); }},
    };
    return states;
}

// Add the shots of a window here: one line per state it is seen in.
const QList<Shot> &shotList()
{
    static const QList<Shot> shots{
        {QStringLiteral("signin"), QStringLiteral("signed-out")},
        {QStringLiteral("quickaccess"), QStringLiteral("disconnected")},
        {QStringLiteral("main"), QStringLiteral("disconnected")},
        {QStringLiteral("quickaccess"), QStringLiteral("connecting")},
        {QStringLiteral("main"), QStringLiteral("connecting")},
        {QStringLiteral("quickaccess"), QStringLiteral("connected")},
        {QStringLiteral("main"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess"), QStringLiteral("error")},
        {QStringLiteral("main"), QStringLiteral("error")},
        {QStringLiteral("quickaccess"), QStringLiteral("forced-update")},
        {QStringLiteral("main"), QStringLiteral("forced-update")},
        {QStringLiteral("statistics"), QStringLiteral("connected")},
        {QStringLiteral("quit-prompt"), QStringLiteral("connected")},
        {QStringLiteral("signout-prompt"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-shared-open"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-shared-submenu"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-private-submenu"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-onboarding"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-signedout"), QStringLiteral("signed-out")},
    };
    return shots;
}

const WindowRoute *findWindow(const QString &name)
{
    for (const WindowRoute &route : windowRoutes()) {
        if (route.name == name)
            return &route;
    }
    return nullptr;
}

const DaemonState *findState(const QString &name)
{
    for (const DaemonState &state : daemonStates()) {
        if (state.name == name)
            return &state;
    }
    return nullptr;
}

} // namespace shots
