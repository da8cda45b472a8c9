#include "ShotTable.h"

#include "DaemonSteps.h"
#include "StandInDaemon.h"

#include "states/DaemonModel.h"
#include "ui/router/AppNavigatorUI.h"

#include <QAbstractButton>
#include <QWidget>

namespace shots {

namespace {

using Nav = appnav::AppNavigatorUI;
using State = XQVPNConnectionState;

bool signedInAnd(const DaemonModel &model, State state)
{
    return model.isLoggedIn() && model.connectionState() == state;
}

// Settings window: the main window once the settings page shows the tab (clicked when not).
QWidget *settingsTab(Nav &nav, const QString &tabName)
{
    QWidget *window = nav.generalWindowController()->window();
    QWidget *tab = window ? window->findChild<QWidget *>(tabName) : nullptr;
    QWidget *underline = tab ? tab->findChild<QWidget *>(QStringLiteral("underlineView")) : nullptr;
    auto *title = tab ? tab->findChild<QAbstractButton *>(QStringLiteral("titleButton")) : nullptr;
    if (!underline || !title || !tab->isVisible())
        return nullptr;
    if (underline->isHidden()) {
        title->click();
        return nullptr;
    }
    return window;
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
        // Settings window: the main window on the settings page, on each tab.
        {QStringLiteral("settings-general"), [](Nav &nav) { nav.openSettingsController(); },
         [](Nav &nav) { return settingsTab(nav, QStringLiteral("generalTabView")); },
         [](Nav &nav) { nav.closeMainWindow(); }},
        {QStringLiteral("settings-network"), [](Nav &nav) { nav.openSettingsController(); },
         [](Nav &nav) { return settingsTab(nav, QStringLiteral("networkTabView")); },
         [](Nav &nav) { nav.closeMainWindow(); }},
        {QStringLiteral("settings-protocols"), [](Nav &nav) { nav.openSettingsController(); },
         [](Nav &nav) { return settingsTab(nav, QStringLiteral("protocolTabView")); },
         [](Nav &nav) { nav.closeMainWindow(); }},
        // What "check for updates" opens when the application is up to date.
        {QStringLiteral("app-info"),
         [](Nav &nav) { nav.openModalWindow(appnav::ModalViewControllerType::appInfoView); },
         [](Nav &nav) { return nav.qaUISignOutController()->window(); },
         [](Nav &nav) { nav.hideModalWindow(); }},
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
        // Settings window: Always-On in force; trusted Wi-Fi networks in use; both off.
        {QStringLiteral("always-on"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && disconnect(d) && setNetworkSetting(d, 0, true);
         },
         [](const DaemonModel &m) {
             return signedInAnd(m, State::disconnected) && m.settings() && m.settings()->alwaysOn.value;
         }},
        {QStringLiteral("trusted-networks"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && disconnect(d) &&
                    setNetworkSetting(d, 0, false) && setNetworkSetting(d, 3, true) &&
                    setTrustedNetworks(d, {QStringLiteral("Acme-Office"), QStringLiteral("Home-Lab")});
         },
         [](const DaemonModel &m) {
             return signedInAnd(m, State::disconnected) && m.settings() && !m.settings()->alwaysOn.value &&
                    m.settings()->trustedWifiStatus.value &&
                    m.settings()->trustedWifiList.networks.size() == 2;
         }},
        {QStringLiteral("limited-network"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && disconnect(d) &&
                    setNetworkSetting(d, 0, false) && setLimitedNetwork(d, true);
         },
         [](const DaemonModel &m) { return signedInAnd(m, State::disconnected); }},
        {QStringLiteral("settings-default"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && disconnect(d) &&
                    setNetworkSetting(d, 0, false) && setNetworkSetting(d, 3, false) &&
                    setLimitedNetwork(d, false);
         },
         [](const DaemonModel &m) {
             return signedInAnd(m, State::disconnected) && m.settings() && !m.settings()->alwaysOn.value &&
                    !m.settings()->trustedWifiStatus.value;
         }},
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
        // Settings window (the last state puts Always-On and trusted networks back off).
        {QStringLiteral("settings-network"), QStringLiteral("always-on")},
        {QStringLiteral("settings-network"), QStringLiteral("trusted-networks")},
        {QStringLiteral("settings-protocols"), QStringLiteral("limited-network")},
        {QStringLiteral("settings-general"), QStringLiteral("settings-default")},
        {QStringLiteral("settings-network"), QStringLiteral("settings-default")},
        {QStringLiteral("settings-protocols"), QStringLiteral("settings-default")},
        {QStringLiteral("app-info"), QStringLiteral("settings-default")},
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
