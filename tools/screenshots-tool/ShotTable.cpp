#include "ShotTable.h"

#include "DaemonSteps.h"
#include "StandInDaemon.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/locations/LocationsListView.h"
#include "ui/mainwindow/locations/LocationsSubController.h"
#include "ui/mainwindow/locations/NetworkSearchBarView.h"
#include "ui/router/AppNavigatorUI.h"

namespace shots {

namespace {

using Nav = appnav::AppNavigatorUI;
using State = XQVPNConnectionState;

bool signedInAnd(const DaemonModel &model, State state)
{
    return model.isLoggedIn() && model.connectionState() == state;
}

// Locations tab: the main window on it, with a search typed or an empty list when asked.
void openLocations(Nav &nav, const QString &search = {}, bool empty = false)
{
    nav.openMainWindow();
    nav.changeAppMode(AppMode::fullApplication);
    nav.generalWindowContentController()->selectTab(
        appnav::GeneralMenuBarModel::MenuBar::topTab(appnav::GeneralMenuBarModel::TopTab::networks));
    auto *tab = dynamic_cast<::LocationsSubController *>(nav.locationsSubController());
    if (!tab || !tab->pageView())
        return;
    if (empty)
        tab->networksListUpdated(ZQNetworksModel(QList<ZQNetworkItem>{}));
    if (!search.isEmpty())
        tab->pageView()->searchBarView()->searchField()->setText(search);
}

// The pointer over the current location's row: the disconnect button.
void hoverCurrentLocation(Nav &nav)
{
    auto *tab = dynamic_cast<::LocationsSubController *>(nav.locationsSubController());
    if (!tab || !tab->pageView())
        return;
    const int row = tab->networksModel().currentNetworkRow();
    tab->pageView()->networksTableView()->setHoveredRow(row);
}

void closeLocations(Nav &nav, bool refill = false)
{
    auto *tab = dynamic_cast<::LocationsSubController *>(nav.locationsSubController());
    if (refill && tab) {
        const auto networks = KestrovaXPC::networks();
        tab->networksListUpdated(networks ? *networks : ZQNetworksModel());
    }
    nav.closeMainWindow();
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
         [](Nav &nav) { nav.hideQAUI(); }, true},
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
        // Locations tab: the list, a search with results, a search without, no location at all.
        {QStringLiteral("locations"), [](Nav &nav) { openLocations(nav); },
         [](Nav &nav) { return nav.generalWindowController()->window(); },
         [](Nav &nav) { closeLocations(nav); }},
        {QStringLiteral("locations-hover"),
         [](Nav &nav) {
             openLocations(nav);
             hoverCurrentLocation(nav);
         },
         [](Nav &nav) { return nav.generalWindowController()->window(); },
         [](Nav &nav) { closeLocations(nav); }},
        {QStringLiteral("locations-search"), [](Nav &nav) { openLocations(nav, QStringLiteral("an")); },
         [](Nav &nav) { return nav.generalWindowController()->window(); },
         [](Nav &nav) { closeLocations(nav); }},
        {QStringLiteral("locations-notfound"),
         [](Nav &nav) { openLocations(nav, QStringLiteral("Atlantis")); },
         [](Nav &nav) { return nav.generalWindowController()->window(); },
         [](Nav &nav) { closeLocations(nav); }},
        {QStringLiteral("locations-empty"), [](Nav &nav) { openLocations(nav, {}, true); },
         [](Nav &nav) { return nav.generalWindowController()->window(); },
         [](Nav &nav) { closeLocations(nav, true); }},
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
        // Locations tab.
        {QStringLiteral("locations"), QStringLiteral("connected")},
        {QStringLiteral("locations-hover"), QStringLiteral("connected")},
        {QStringLiteral("locations-search"), QStringLiteral("connected")},
        {QStringLiteral("locations-notfound"), QStringLiteral("connected")},
        {QStringLiteral("locations-empty"), QStringLiteral("connected")},
        {QStringLiteral("locations"), QStringLiteral("forced-update")},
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
