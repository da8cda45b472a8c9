#include "ShotTable.h"

#include "DaemonSteps.h"
#include "StandInDaemon.h"

#include "states/DaemonModel.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/support/SupportSubController.h"
#include "ui/support/TroubleshootingPopover.h"
#include "ui/tenantawareness/FullUITenantAwarenessViewController.h"

namespace shots {

namespace {

using Nav = appnav::AppNavigatorUI;
using State = XQVPNConnectionState;

bool signedInAnd(const DaemonModel &model, State state)
{
    return model.isLoggedIn() && model.connectionState() == state;
}

// Support tab and troubleshooting popover.
void openSupportTab(Nav &nav)
{
    nav.openMainWindow();
    nav.changeAppMode(AppMode::fullApplication);
    nav.generalWindowContentController()->selectTab(
        appnav::GeneralMenuBarModel::MenuBar::topTab(appnav::GeneralMenuBarModel::TopTab::support));
}

::SupportSubController *supportPage(Nav &nav)
{
    return dynamic_cast<::SupportSubController *>(nav.supportSubController());
}

// The tenant-awareness window, as the router shows it to a signed-out user when the daemon asks.
void openTenantAwareness(Nav &nav)
{
    nav.setAuthWindowAppearance(appnav::AuthWindowAppearance::tenantAwareness);
    nav.openAuthWindow(false);
}

void closeTenantAwareness(Nav &nav)
{
    nav.closeAuthWindow();
    nav.setAuthWindowAppearance(appnav::AuthWindowAppearance::signIn);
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
        // The main window on its support tab.
        {QStringLiteral("support"), openSupportTab,
         [](Nav &nav) { return nav.generalWindowController()->window(); },
         [](Nav &nav) { nav.closeMainWindow(); }},
        // The troubleshooting popover, opened from the support tab's last row.
        {QStringLiteral("troubleshooting"),
         [](Nav &nav) {
             openSupportTab(nav);
             if (auto *page = supportPage(nav))
                 page->onSupportTableClicked(int(page->supportTabsInOrder().size()) - 1);
         },
         [](Nav &nav) -> QWidget * {
             auto *page = supportPage(nav);
             return page ? page->troubleshootingPopover().dialog() : nullptr;
         },
         [](Nav &nav) {
             if (auto *page = supportPage(nav))
                 page->troubleshootingPopover().dismiss();
             nav.closeMainWindow();
         }},
        {QStringLiteral("tenant-awareness"), openTenantAwareness,
         [](Nav &nav) { return nav.fullUITenantAwarenessWindowController()->window(); },
         closeTenantAwareness},
        {QStringLiteral("tenant-awareness-support"),
         [](Nav &nav) {
             openTenantAwareness(nav);
             if (auto *content = dynamic_cast<appnav::SupportTabSelectableProtocol *>(
                     nav.fullUITenantAwarenessWindowController()->contentViewController()))
                 content->selectSupportTab();
         },
         [](Nav &nav) { return nav.fullUITenantAwarenessWindowController()->window(); },
         closeTenantAwareness},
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
        // Log collection: the daemon's next answer, with and without the local-logs flag.
        {QStringLiteral("logs-collecting"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && disconnect(d) &&
                    setLocalLogsCollection(d, true) && answerNextLogsCollection(d, LogsAnswer::never);
         },
         [](const DaemonModel &m) { return signedInAnd(m, State::disconnected); }},
        {QStringLiteral("logs-collected"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && disconnect(d) &&
                    setLocalLogsCollection(d, true) && answerNextLogsCollection(d, LogsAnswer::success);
         },
         [](const DaemonModel &m) { return signedInAnd(m, State::disconnected); }},
        {QStringLiteral("logs-failed"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && disconnect(d) &&
                    setLocalLogsCollection(d, true) && answerNextLogsCollection(d, LogsAnswer::failure);
         },
         [](const DaemonModel &m) { return signedInAnd(m, State::disconnected); }},
        {QStringLiteral("logs-collecting-no-folder"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && disconnect(d) &&
                    setLocalLogsCollection(d, false) && answerNextLogsCollection(d, LogsAnswer::never);
         },
         [](const DaemonModel &m) { return signedInAnd(m, State::disconnected); }},
        {QStringLiteral("logs-collected-no-folder"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && disconnect(d) &&
                    setLocalLogsCollection(d, false) && answerNextLogsCollection(d, LogsAnswer::success);
         },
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
        // Support tab, troubleshooting popover, tenant-awareness window.
        {QStringLiteral("support"), QStringLiteral("connected")},
        {QStringLiteral("troubleshooting"), QStringLiteral("logs-collecting")},
        {QStringLiteral("troubleshooting"), QStringLiteral("logs-collected")},
        {QStringLiteral("troubleshooting"), QStringLiteral("logs-failed")},
        {QStringLiteral("troubleshooting"), QStringLiteral("logs-collecting-no-folder")},
        {QStringLiteral("troubleshooting"), QStringLiteral("logs-collected-no-folder")},
        {QStringLiteral("support"), QStringLiteral("logs-collected-no-folder")},
        {QStringLiteral("tenant-awareness"), QStringLiteral("signed-out")},
        {QStringLiteral("tenant-awareness-support"), QStringLiteral("signed-out")},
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
