#include "ShotTable.h"

#include "DaemonSteps.h"
#include "StandInDaemon.h"

#include "states/DaemonModel.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/router/AppNavigatorUI.h"

#include <QApplication>

namespace shots {

namespace {

using Nav = appnav::AppNavigatorUI;
using State = XQVPNConnectionState;

bool signedInAnd(const DaemonModel &model, State state)
{
    return model.isLoggedIn() && model.connectionState() == state;
}

// Home tab banners: the main window once its home tab shows a banner of the kind.
::MainSubController *homeTab(Nav &nav)
{
    return dynamic_cast<::MainSubController *>(nav.mainSubController());
}

void openMain(Nav &nav)
{
    nav.openMainWindow();
    nav.changeAppMode(AppMode::fullApplication);
    nav.generalWindowContentController()->selectTab(
        appnav::GeneralMenuBarModel::MenuBar::topTab(appnav::GeneralMenuBarModel::TopTab::home));
}

std::function<QWidget *(Nav &)> mainWithBanner(NotificationPopupType::Kind kind)
{
    return [kind](Nav &nav) -> QWidget * {
        ::MainSubController *home = homeTab(nav);
        MainErrorView *banner = home ? home->errorView() : nullptr;
        if (!banner || banner->isHidden() || banner->notificationType().kind != kind)
            return nullptr;
        return nav.generalWindowController()->window();
    };
}

// A banner the home tab is told to show, as the application delegate tells it.
WindowRoute bannerRoute(const QString &name, NotificationPopupType::Kind kind,
                        std::function<void(::MainSubController &)> show)
{
    return {name,
            [show](Nav &nav) {
                openMain(nav);
                if (::MainSubController *home = homeTab(nav)) {
                    home->view();
                    show(*home);
                }
            },
            mainWithBanner(kind),
            [](Nav &nav) {
                if (::MainSubController *home = homeTab(nav))
                    home->hideErrorView();
                nav.closeMainWindow();
            }};
}

QWidget *topLevelNamed(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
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
        // Home tab banners. The update offer comes from the daemon's configuration after a
        // sign-in; the others are what the application delegate tells the home tab.
        {QStringLiteral("main-update-banner"), openMain, mainWithBanner(NotificationPopupType::Kind::update),
         [](Nav &nav) {
             if (::MainSubController *home = homeTab(nav))
                 home->hideErrorView();
             nav.closeMainWindow();
         }},
        bannerRoute(QStringLiteral("main-error-banner"), NotificationPopupType::Kind::error,
                    [](::MainSubController &home) {
                        home.showErrorView(
                            QStringLiteral("Connection failed"),
                            QStringLiteral("The gateway did not answer. Check your network and "
                                           "try again."));
                    }),
        bannerRoute(QStringLiteral("main-daemon-connecting"), NotificationPopupType::Kind::daemonConnecting,
                    [](::MainSubController &home) { home.showDaemonConnectingMessage(); }),
        bannerRoute(QStringLiteral("main-daemon-failed"), NotificationPopupType::Kind::daemonConnectionFailed,
                    [](::MainSubController &home) { home.showDaemonConnectionFailedMessage(); }),
        bannerRoute(QStringLiteral("main-trusted-network"), NotificationPopupType::Kind::trustedNetwork,
                    [](::MainSubController &home) { home.showStandaloneTrustedNetworkBanner(); }),
        // The update window over the main window, as the banner's update action opens it.
        {QStringLiteral("update"),
         [](Nav &nav) {
             openMain(nav);
             nav.mainSubController()->routeToUpdate();
         },
         [](Nav &) { return topLevelNamed(QStringLiteral("AutoUpdateViewController")); },
         [](Nav &nav) {
             if (QWidget *sheet = topLevelNamed(QStringLiteral("AutoUpdateViewController")))
                 sheet->hide();
             nav.closeMainWindow();
         }},
        // The tenant-awareness home tab on its own.
        {QStringLiteral("tenant-awareness-home"),
         [](Nav &nav) {
             QWidget *tab = nav.tenantAwarenessController()->view();
             if (tab && !tab->parentWidget()) {
                 tab->resize(720, 560);
                 tab->setAutoFillBackground(true);
                 QPalette palette = tab->palette();
                 palette.setColor(QPalette::Window, QColor(0x16, 0x1E, 0x2C));
                 tab->setPalette(palette);
             }
             nav.tenantAwarenessController()->viewWillAppear();
             if (tab)
                 tab->show();
         },
         [](Nav &nav) { return nav.tenantAwarenessController()->view(); },
         [](Nav &nav) {
             if (QWidget *tab = nav.tenantAwarenessController()->view(); tab && !tab->parentWidget())
                 tab->hide();
         }},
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
        // A fresh sign-in: the application checks the daemon's update offer again.
        {QStringLiteral("update-offer"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signOut(d) && signIn(d) && disconnect(d);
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
        // Home tab banners, the update window and the tenant-awareness home tab.
        // The offer first: it signs in again, and its banner comes 4 s later.
        {QStringLiteral("main-update-banner"), QStringLiteral("update-offer")},
        {QStringLiteral("update"), QStringLiteral("update-offer")},
        {QStringLiteral("main-error-banner"), QStringLiteral("error")},
        {QStringLiteral("main-daemon-connecting"), QStringLiteral("connected")},
        {QStringLiteral("main-daemon-failed"), QStringLiteral("connected")},
        {QStringLiteral("main-trusted-network"), QStringLiteral("connected")},
        {QStringLiteral("update"), QStringLiteral("forced-update")},
        {QStringLiteral("tenant-awareness-home"), QStringLiteral("signed-out")},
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
