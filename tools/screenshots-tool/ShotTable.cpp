#include "ShotTable.h"

#include "DaemonSteps.h"
#include "StandInDaemon.h"

#include "app/TrayComposition.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "platform/localization/Localizer.h"
#include "services/authserviceui/AuthServiceUI.h"
#include "services/idlesignoutservice/IdleSignoutService.h"
#include "services/notifications/NotificationData.h"
#include "services/servicelayer/ServiceLayer.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "ui/kit/banners/MainErrorView.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/extensions/ScreenFit.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/mainwindow/locations/LocationsListView.h"
#include "ui/mainwindow/locations/LocationsSubController.h"
#include "ui/mainwindow/locations/NetworkSearchBarView.h"
#include "ui/onboarding/OnBoardingWindowContent.h"
#include "ui/popovers/ModalViewController.h"
#include "ui/popovers/PopoverAdminCodeView.h"
#include "ui/popovers/PopoverConfirmationCodeView.h"
#include "ui/popovers/SignOutWindowController.h"
#include "ui/quickaccess/onboarding/QAUIOnBoardingPageViewController.h"
#include "ui/quickaccess/QAUILoggedInViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUINetworkGroupsView.h"
#include "ui/quickaccess/QAUINetworksWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/quickaccess/sections/QAUIStatusView.h"
#include "ui/quickaccess/signedout/QAUIErrorView.h"
#include "ui/quickaccess/signedout/QAUILoggedOutViewController.h"
#include "ui/quickaccess/signedout/QAUIStatusLoggedOutView.h"
#include "ui/quickaccess/signedout/QAUISWGLogOutView.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/settings/SettingsGeneralController.h"
#include "ui/settings/SettingsLanguageViewCell.h"
#include "ui/signin/AuthErrorView.h"
#include "ui/signin/AuthWelcomeController.h"
#include "ui/signin/SignInWindowContent.h"
#include "ui/support/SupportSubController.h"
#include "ui/support/TroubleshootingFlow.h"
#include "ui/support/TroubleshootingPopover.h"
#include "ui/tenantawareness/FullUITenantAwarenessViewController.h"
#include "ui/tray/MenuService.h"
#include "ui/tray/StatusItemController.h"
#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QWidget>

#include <QJsonArray>
#include <QJsonObject>

#include <QApplication>

namespace shots {

namespace {

// The modal prompt once the daemon's answer chose its panel (null while it is awaited).
QWidget *answeredPrompt(appnav::AppNavigatorUI &nav)
{
    auto *modal = dynamic_cast<SignOutWindowController *>(nav.qaUISignOutController());
    if (!modal || !modal->isModalWindowVisible() || modal->modalViewController()->isAwaitingAnswer())
        return nullptr;
    return modal->window();
}

using Nav = appnav::AppNavigatorUI;
using State = XQVPNConnectionState;

TrayComposition *trayComposition = nullptr;

// Signed in, the tray's idle detector finds the user idle: the tray signs out, and the daemon
// reports its sign-out.
bool idleSignOut(StandInDaemon &daemon)
{
    auto *service = dynamic_cast<IdleSignoutService *>(ServiceLayer::shared().idleSignoutService());
    if (!steps::signIn(daemon) || !service)
        return false;
    // The application has taken the sign-in in before the user goes idle: a sign-in state that
    // reached it after the idle sign-out would replace the note.
    const AuthServiceUI *auth = trayComposition ? trayComposition->authService() : nullptr;
    if (!auth || !waitFor(
                     [auth] {
                         return auth->authentificationEntityState() ==
                                AuthentificationEntityState::sdpAuthDone();
                     },
                     std::chrono::seconds(15)))
        return false;
    const qsizetype from = daemon.eventCount();
    service->handleIdleTimeout();
    return daemon.waitForEvent(QStringLiteral("onLogoutFinished"), from, std::chrono::seconds(15));
}

// The tray holds the recently used locations the daemon has now (a connection moves its location
// to the front): a state that stops the daemon next keeps what the tray had, so it waits first.
bool trayHasRecentLocations(const StandInDaemon &daemon)
{
    return waitFor(
        [&] {
            QStringList sent;
            const QJsonArray ids = daemon.field(QStringLiteral("networks"))
                                       .toObject()
                                       .value(QLatin1String("lastUsedIds"))
                                       .toArray();
            for (const QJsonValue &id : ids)
                sent.append(id.toString());
            const DaemonModel *model = trayComposition ? trayComposition->daemonModel() : nullptr;
            if (!model || !model->locations())
                return false;
            QStringList held;
            for (const ZQNetworkItem &item : model->locations()->lastUsedNetworks())
                held.append(item.id);
            return held == sent;
        },
        std::chrono::seconds(40));
}

// The tray icon as it shows now, on a light and a dark panel, at the sizes panels use.
class TrayIconStrip : public QWidget
{
public:
    explicit TrayIconStrip(QIcon icon) : m_icon(std::move(icon))
    {
        setWindowTitle(QStringLiteral("Tray icon"));
        setFixedSize(2 * kPanelWidth, kHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QList<QColor> panels{QColor(QStringLiteral("#EDEDED")), QColor(QStringLiteral("#232629"))};
        for (int p = 0; p < panels.size(); ++p) {
            const QRect panel(p * kPanelWidth, 0, kPanelWidth, kHeight);
            painter.fillRect(panel, panels.at(p));
            int x = panel.left() + 8;
            for (const int size : {16, 22, 32}) {
                m_icon.paint(&painter, QRect(x, (kHeight - size) / 2, size, size));
                x += size + 10;
            }
        }
    }

private:
    static constexpr int kPanelWidth = 104;
    static constexpr int kHeight = 44;
    QIcon m_icon;
};

QPointer<QWidget> &trayIconStripWidget()
{
    static QPointer<QWidget> strip;
    return strip;
}

void closeTrayIconStrip()
{
    delete trayIconStripWidget().data();
}

QWidget *trayIconStrip()
{
    QPointer<QWidget> &strip = trayIconStripWidget();
    if (strip || !trayComposition)
        return strip;
    auto *item = dynamic_cast<StatusItemController *>(trayComposition->tray()->statusItemController());
    if (!item)
        return nullptr;
    strip = new TrayIconStrip(item->statusItem()->icon());
    strip->show();
    return strip;
}

// The tray icon's context menu (the Dock menu), open near the top left of the screen; null when
// no tray runs or, with `open` false, when it is not open.
QMenu *trayMenu(bool open = true)
{
    QMenu *menu = trayComposition ? trayComposition->tray()->dockMenu() : nullptr;
    if (menu && open && !menu->isVisible())
        menu->popup(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(40, 40));
    return menu && menu->isVisible() ? menu : nullptr;
}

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

// Where the tray's strip lies in the pictures of the panel's placement: along the top (the icon
// near its right end, or in its very corner), the left or the right edge.
enum class TrayStrip { top, topCorner, left, right };

bool isHorizontal(TrayStrip strip)
{
    return strip == TrayStrip::top || strip == TrayStrip::topCorner;
}

// The tray icon: near or at the right end of a panel along the top of the screen, or half-way
// down a 28-point strip along the left or right edge.
QRect trayIcon(TrayStrip strip)
{
    if (isHorizontal(strip)) {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        return QRect(area.x() + area.width() - (strip == TrayStrip::top ? 80 : 24), area.y(), 24, 24);
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int x = strip == TrayStrip::left ? screen.x() : screen.x() + screen.width() - 28;
    return QRect(x, screen.y() + screen.height() / 2 - 12, 28, 24);
}

// The part of the screen that holds the tray icon (the top right corner, or the strip's side at
// full height), with the panel and its submenu drawn where they are on the screen and the icon
// marked: where they open, not only what they show.
class PlacementView : public QWidget
{
public:
    // A tool tip's window: showing it takes the activation from no window (the panel closes when
    // it loses the activation).
    PlacementView() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName(QStringLiteral("QuickAccessPlacement"));
    }

    void follow(TrayStrip strip, QWidget *panel, QWidget *submenu)
    {
        m_strip = strip;
        m_panel = panel;
        m_submenu = submenu;
        QRect shown = trayIcon(strip);
        for (QWidget *window : {panel, submenu}) {
            if (window && window->isVisible())
                shown |= window->geometry();
        }
        if (isHorizontal(strip)) {
            // The top right corner down to below the lower window, from left of the submenu.
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            shown = shown.adjusted(-24, 0, 0, 24) & area;
            shown.setTop(area.top());
            shown.setRight(area.right());
        } else {
            // From the strip to beyond the farther window, the screen's full height.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            shown = shown.adjusted(-24, 0, 24, 0) & screen;
            shown.setTop(screen.top());
            shown.setBottom(screen.bottom());
            if (strip == TrayStrip::left)
                shown.setLeft(screen.left());
            else
                shown.setRight(screen.right());
        }
        m_area = shown;
        setFixedSize(shown.size());
        move(0, 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(QStringLiteral("#3B4252")));
        // The tray's strip, the icon on it.
        const QRect icon = trayIcon(m_strip).translated(-m_area.topLeft());
        const QRect strip = isHorizontal(m_strip) ? QRect(0, 0, width(), icon.bottom() + 1)
                                                  : QRect(icon.x(), 0, icon.width(), height());
        painter.fillRect(strip, QColor(QStringLiteral("#232629")));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(QStringLiteral("#88C0D0")), 2));
        painter.setBrush(QColor(QStringLiteral("#5E81AC")));
        painter.drawRoundedRect(QRectF(icon).adjusted(3, 3, -3, -3), 4, 4);
        for (QWidget *window : {m_panel.data(), m_submenu.data()}) {
            if (window && window->isVisible())
                painter.drawPixmap(window->geometry().topLeft() - m_area.topLeft(), window->grab());
        }
    }

private:
    TrayStrip m_strip = TrayStrip::top;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_submenu;
    QRect m_area;
};

PlacementView *placementView()
{
    static QPointer<PlacementView> view;
    if (!view)
        view = new PlacementView;
    return view;
}

// The panel opened by a click on the tray icon, with the shared group's submenu open.
void openQuickAccessAtTheIcon(Nav &nav, TrayStrip strip)
{
    auto *window = dynamic_cast<::QAUIMenuWindowController *>(nav.generalQAUIWindowViewController());
    if (!window)
        return;
    window->showLoggedInController();
    window->close();
    const QRect icon = trayIcon(strip);
    window->didClickStatusItem(icon, icon.center());
    QAUINetworkGroupsView *groups = window->loggedInController()->qauiNetworksView();
    groups->reloadGroups();
    groups->activateRow(int(groups->groups().indexOf(QAUINetworkGroupsViewItem::sharedNetworks)));
}

// The picture of the panel and its submenu where they opened; none until both are on screen.
QWidget *quickAccessPlacement(Nav &nav, TrayStrip strip)
{
    auto *window = dynamic_cast<::QAUIMenuWindowController *>(nav.generalQAUIWindowViewController());
    if (!window || !window->window()->isVisible() ||
        (!isHorizontal(strip) && !window->networksWindowController()->window()->isVisible()))
        return nullptr;
    PlacementView *view = placementView();
    view->follow(strip, window->window(), window->networksWindowController()->window());
    view->show();
    return view;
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

// The tray has taken in that the daemon signed in and connected: a daemon stopped before that
// leaves the tray as the restarted daemon first showed it (signed out).
bool trayShowsConnected()
{
    return waitFor(
        [] {
            const DaemonModel *model = trayComposition ? trayComposition->daemonModel() : nullptr;
            return model && model->isDaemonReachable() && signedInAnd(*model, State::connected);
        },
        std::chrono::seconds(40));
}

bool alwaysOnIs(const DaemonModel &model, bool on)
{
    return model.settings() && model.settings()->alwaysOn.value == on;
}

// Quick-access sections: Always-On (the daemon's flag and the setting) on a trusted wired network,
// and the posture value, through the stand-in daemon's state.
bool setProtections(StandInDaemon &daemon, bool alwaysOnOnWired, int posture)
{
    QJsonObject settings = daemon.field(QStringLiteral("settings")).toObject();
    QJsonObject alwaysOn = settings.value(QLatin1String("alwaysOn")).toObject();
    alwaysOn.insert(QStringLiteral("value"), alwaysOnOnWired);
    settings.insert(QStringLiteral("alwaysOn"), alwaysOn);
    const std::optional<QJsonObject> reply = daemon.call(
        QStringLiteral("control.state"),
        {{QStringLiteral("changes"), QJsonObject{{QStringLiteral("enableAlwaysON"), alwaysOnOnWired},
                                                 {QStringLiteral("isTrustedWiredNetwork"), alwaysOnOnWired},
                                                 {QStringLiteral("settings"), settings},
                                                 {QStringLiteral("dpcComplianceStatus"), posture}}}});
    return reply && reply->value(QLatin1String("ok")).toBool();
}

// The daemon's current location becomes the one with this id (not connected).
bool setCurrentLocation(StandInDaemon &daemon, const QString &id)
{
    const QJsonArray list =
        daemon.field(QStringLiteral("networks")).toObject().value(QLatin1String("networks")).toArray();
    for (const QJsonValue &value : list) {
        if (value.toObject().value(QLatin1String("id")).toString() != id)
            continue;
        const std::optional<QJsonObject> reply = daemon.call(
            QStringLiteral("control.state"),
            {{QStringLiteral("changes"), QJsonObject{{QStringLiteral("currentNetwork"), value}}}});
        return reply && reply->value(QLatin1String("ok")).toBool();
    }
    return false;
}

bool showsProtections(const DaemonModel &model, bool alwaysOnOnWired, DPCComplianceStatus posture)
{
    return signedInAnd(model, State::connected) && model.posture() == posture && model.settings() &&
           model.settings()->alwaysOn.value == alwaysOnOnWired;
}

// The onboarding window on one of its pages, as its buttons reach it.
WindowRoute onBoardingPage(int index)
{
    return {QStringLiteral("onboarding-page%1").arg(index + 1),
            [index](Nav &nav) {
                nav.onBoardingWindowController()->showWindow();
                auto *content = dynamic_cast<appnav::OnBoardingWindowContent *>(
                    nav.onBoardingWindowController()->contentViewController());
                if (OnBoardingPageControllerN *pages = content ? content->screen() : nullptr)
                    pages->navigateTo(index);
            },
            [](Nav &nav) { return nav.onBoardingWindowController()->window(); },
            [](Nav &nav) { nav.closeOnBoardingWindow(); }};
}

// The room a 1366x768 screen at scale 2 leaves a window below a 24-point panel.
constexpr QSize kSmallScreenRoom(683, 360);

// The window as the screen fit lays it out in the small screen's room, whatever this run's screen:
// the content takes its layout for the room, and the window that room's size.
void fitToSmallScreen(QWidget *window, QWidget *content, const std::function<void(const QSize &)> &fitRoom)
{
    if (!window || !content)
        return;
    fitRoom(kSmallScreenRoom);
    if (ScreenFit *fit = ScreenFit::of(window))
        fit->setWantedMinimum(screenfit::bounded(content->minimumSizeHint(), kSmallScreenRoom));
    window->resize(kSmallScreenRoom);
}

// The window back at the size it opens with, for the shots that follow.
void unfitFromSmallScreen(QWidget *window)
{
    if (window)
        window->resize(800, 560);
}

// The onboarding window's first page in the small screen's room.
WindowRoute onBoardingSmallScreen()
{
    return {QStringLiteral("onboarding-small-screen"),
            [](Nav &nav) {
                nav.onBoardingWindowController()->showWindow();
                auto *content = dynamic_cast<appnav::OnBoardingWindowContent *>(
                    nav.onBoardingWindowController()->contentViewController());
                if (OnBoardingPageControllerN *pages = content ? content->screen() : nullptr) {
                    pages->navigateTo(0);
                    fitToSmallScreen(nav.onBoardingWindowController()->window(), pages,
                                     [pages](const QSize &room) { pages->fitRoom(room); });
                }
            },
            [](Nav &nav) { return nav.onBoardingWindowController()->window(); },
            [](Nav &nav) {
                nav.closeOnBoardingWindow();
                unfitFromSmallScreen(nav.onBoardingWindowController()->window());
            }};
}

// Opens the sign-in window; its screen, when it shows one.
::AuthWelcomeController *openSignInScreen(Nav &nav)
{
    nav.openAuthWindow(false);
    auto *content =
        dynamic_cast<appnav::SignInWindowContent *>(nav.authWindowController()->contentViewController());
    return content ? content->screen() : nullptr;
}

// The sign-in window with its error banner (the browser could not be opened).
WindowRoute signInBrowserFailed()
{
    return {QStringLiteral("signin-browser-failed"),
            [](Nav &nav) {
                if (::AuthWelcomeController *screen = openSignInScreen(nav))
                    screen->showBrowserOpenFailed(
                        QUrl(QStringLiteral("https://login.example.com/authorize?client=tray&state=2f9c")));
            },
            [](Nav &nav) { return nav.authWindowController()->window(); },
            [](Nav &nav) { nav.closeAuthWindow(); }};
}

// The sign-in window in the small screen's room.
WindowRoute signInSmallScreen()
{
    return {QStringLiteral("signin-small-screen"),
            [](Nav &nav) {
                if (::AuthWelcomeController *screen = openSignInScreen(nav))
                    fitToSmallScreen(nav.authWindowController()->window(), screen,
                                     [screen](const QSize &room) { screen->fitRoom(room); });
            },
            [](Nav &nav) { return nav.authWindowController()->window(); },
            [](Nav &nav) {
                nav.closeAuthWindow();
                unfitFromSmallScreen(nav.authWindowController()->window());
            }};
}

// The sign-in window on screen when the device's posture check refuses the sign-in: the window
// stays, with its own banner.
WindowRoute signInPostureRefused()
{
    return {QStringLiteral("signin-posture-refused"),
            [](Nav &nav) {
                openSignInScreen(nav);
                if (AuthServiceUI *auth = trayComposition ? trayComposition->authService() : nullptr) {
                    const linguaset::Localizer &texts = linguaset::Localizer::shared();
                    auth->showDPCCheckFailed(texts.text(384), texts.text(385) + u'\n' + texts.text(347));
                }
            },
            [](Nav &nav) { return nav.authWindowController()->window(); },
            [](Nav &nav) {
                nav.closeAuthWindow();
                if (AuthServiceUI *auth = trayComposition ? trayComposition->authService() : nullptr)
                    auth->setAuthentificationEntityState(AuthentificationEntityState::unauthorised());
            }};
}

// Support tab and troubleshooting popover.
void openSupportTab(Nav &nav)
{
    nav.openMainWindow();
    nav.changeAppMode(AppMode::fullApplication);
    nav.generalWindowContentController()->selectTab(
        appnav::MainWindowTabs::MenuBar::topTab(appnav::MainWindowTabs::TopTab::support));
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

::FullUITenantAwarenessViewController *tenantAwarenessWindow(Nav &nav)
{
    return dynamic_cast<::FullUITenantAwarenessViewController *>(
        nav.fullUITenantAwarenessWindowController()->contentViewController());
}

// The tenant-awareness window showing its banner of one kind, as its owner operation puts it up.
WindowRoute tenantAwarenessBannerRoute(const QString &name, NotificationPopupType::Kind kind,
                                       std::function<void(::FullUITenantAwarenessViewController &)> show)
{
    return {name,
            [show](Nav &nav) {
                openTenantAwareness(nav);
                if (auto *window = tenantAwarenessWindow(nav)) {
                    window->view();
                    show(*window);
                }
            },
            [kind](Nav &nav) -> QWidget * {
                auto *window = tenantAwarenessWindow(nav);
                MainErrorView *banner = window ? window->errorView() : nullptr;
                if (!banner || !banner->isVisible() || banner->notificationType().kind != kind ||
                    banner->height() != banner->requiredHeight())
                    return nullptr;
                return nav.fullUITenantAwarenessWindowController()->window();
            },
            [](Nav &nav) {
                if (auto *window = tenantAwarenessWindow(nav))
                    window->removeAllNotifications();
                closeTenantAwareness(nav);
            }};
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
        appnav::MainWindowTabs::MenuBar::topTab(appnav::MainWindowTabs::TopTab::home));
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

// Locations tab: the main window on it, with a search typed or an empty list when asked.
void openLocations(Nav &nav, const QString &search = {}, bool empty = false)
{
    nav.openMainWindow();
    nav.changeAppMode(AppMode::fullApplication);
    nav.generalWindowContentController()->selectTab(
        appnav::MainWindowTabs::MenuBar::topTab(appnav::MainWindowTabs::TopTab::networks));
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

// Settings window, General tab: the interface language chosen on the tab itself.
void chooseLanguage(Nav &nav, linguaset::AppLocale locale)
{
    if (auto *general = dynamic_cast<::SettingsGeneralController *>(nav.settingsGeneralSubController()))
        general->didSelectLanguage(locale);
}

// The language menu of the General tab, open under its button once the tab shows.
QWidget *languageMenu(Nav &nav)
{
    auto *general = dynamic_cast<::SettingsGeneralController *>(nav.settingsGeneralSubController());
    if (!settingsTab(nav, QStringLiteral("generalTabView")) || !general || !general->languageCell())
        return nullptr;
    QPushButton *button = general->languageCell()->popUpButton();
    QMenu *menu = general->languageCell()->languageMenu();
    if (!menu->isVisible())
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    return menu->isVisible() ? menu : nullptr;
}

// The daemon reports that the application needs the user's help to be managed again.
bool setAppManagementRecovery(StandInDaemon &daemon)
{
    const std::optional<QJsonObject> reply = daemon.call(
        QStringLiteral("control.event"),
        {{QStringLiteral("delegate"), QStringLiteral("appManagementRecovery")},
         {QStringLiteral("callback"), QStringLiteral("recoveryStateDidChange")},
         {QStringLiteral("params"), QJsonObject{{QStringLiteral("state"), 1}}},
         {QStringLiteral("changes"), QJsonObject{{QStringLiteral("appManagementRecoveryState"), 1}}}});
    return reply && reply->value(QLatin1String("ok")).toBool();
}

// Quick-access window, signed out: the panel on its signed-out content in one of its states
// (prepare), shown once the content shows it (ready); closing puts the content back.
::QAUIMenuWindowController *quickAccessWindow(Nav &nav)
{
    return dynamic_cast<::QAUIMenuWindowController *>(nav.generalQAUIWindowViewController());
}

// The quick-access window's onboarding on one of its pages, as its button reaches it.
WindowRoute quickAccessOnBoardingPage(int index)
{
    const auto pages = [](Nav &nav) -> QAUIOnBoardingPageViewController * {
        ::QAUIMenuWindowController *window = quickAccessWindow(nav);
        return window ? dynamic_cast<QAUIOnBoardingPageViewController *>(window->contentViewController())
                      : nullptr;
    };
    return {QStringLiteral("quickaccess-onboarding-page%1").arg(index + 1),
            [index, pages](Nav &nav) {
                nav.generalQAUIWindowViewController()->routeToOnBoardingController();
                nav.generalQAUIWindowViewController()->showWindow();
                if (QAUIOnBoardingPageViewController *shown = pages(nav))
                    shown->navigateTo(index);
            },
            [index, pages](Nav &nav) -> QWidget * {
                QAUIOnBoardingPageViewController *shown = pages(nav);
                if (!shown || shown->selectionIndex() != index)
                    return nullptr;
                return nav.generalQAUIWindowViewController()->window();
            },
            [](Nav &nav) {
                nav.hideQAUI();
                nav.generalQAUIWindowViewController()->showLoggedInController();
            }};
}

// The quick-access window's status section, expanded through its own arrow as a user does.
QAUIStatusView *quickAccessStatus(Nav &nav)
{
    ::QAUIMenuWindowController *window = quickAccessWindow(nav);
    return window ? window->loggedInController()->statusView() : nullptr;
}

bool statusShowsAlwaysOn(const QAUIStatusView &status)
{
    const QList<QAUIStatusViewItem> items = status.displayedItems();
    return !status.facts().isCollapsed && items.contains(QAUIStatusViewItem::alwaysOn) &&
           status.rowsModel()->rowCount() == items.size();
}

WindowRoute signedOutRoute(const QString &name, bool tenantAwareness,
                           std::function<void(::QAUIMenuWindowController &)> prepare,
                           std::function<bool(QAUILoggedOutViewController &)> ready)
{
    return {name,
            [tenantAwareness, prepare](Nav &nav) {
                ::QAUIMenuWindowController *window = quickAccessWindow(nav);
                if (!window)
                    return;
                nav.setLoggedOutControllerMode(tenantAwareness);
                window->showLoggedOutController();
                window->showWindow();
                if (prepare)
                    prepare(*window);
            },
            [ready](Nav &nav) -> QWidget * {
                ::QAUIMenuWindowController *window = quickAccessWindow(nav);
                if (!window || (ready && !ready(*window->loggedOutController())))
                    return nullptr;
                return window->window();
            },
            [](Nav &nav) {
                if (::QAUIMenuWindowController *window = quickAccessWindow(nav)) {
                    window->loggedOutController()->onAuthErrorRecieved();
                    window->loggedOutController()->resetControllerToInitialState();
                    window->loggedOutController()->clearErrorView(false);
                }
                nav.setLoggedOutControllerMode(false);
                nav.hideQAUI();
            }};
}

bool bannersShown(QAUILoggedOutViewController &content, int count)
{
    QAUIErrorView *view = content.initialState() == QAUILoggedOutState::tenantAwareness
                              ? content.tenantAwarenessView()->errorView()
                              : content.errorView();
    return content.state() == QAUILoggedOutState::error && view->notificationViews().size() == count;
}

// The panel opened at an icon on a vertical strip, with the shared group's submenu open.
WindowRoute quickAccessOnAStrip(const QString &name, TrayStrip strip)
{
    return {name, [strip](Nav &nav) { openQuickAccessAtTheIcon(nav, strip); },
            [strip](Nav &nav) { return quickAccessPlacement(nav, strip); },
            [](Nav &nav) {
                nav.hideQAUI();
                placementView()->hide();
            }};
}

// The longest message of each banner kind, in German (the longest language).
struct BannerText
{
    LocalizationKey::Key title;
    LocalizationKey::Key message;
};
const QList<BannerText> &longestBanners()
{
    static const QList<BannerText> texts{
        // A session the organisation ends: the device removed.
        {LocalizationKey::sdpSessionTimeoutNetworkDeviceDeletedErrorTitle,
         LocalizationKey::sdpSessionTimeoutNetworkDeviceDeletedErrorMsg},
        // A refused sign-in: too many sessions.
        {LocalizationKey::tlvnApiLogInErrorTooManyOpenedSessionHeader,
         LocalizationKey::tlvnApiLogInErrorTooManyOpenedSession},
        // The idle sign-out.
        {LocalizationKey::autoLogoutDueInactivityAlertTitle,
         LocalizationKey::autoLogoutDueInactivityAlertMsg},
    };
    return texts;
}

QString localized(LocalizationKey::Key key)
{
    return linguaset::Localizer::shared().text(int(key));
}

// The signed-out panel (clear install or tenant awareness) with the longest banners in German.
WindowRoute quickAccessLongestBanners(const QString &name, bool tenantAwareness)
{
    WindowRoute route = signedOutRoute(
        name, tenantAwareness,
        [](::QAUIMenuWindowController &window) {
            for (const BannerText &text : longestBanners())
                window.showError(localized(text.title), localized(text.message), false);
        },
        [](QAUILoggedOutViewController &content) {
            return bannersShown(content, int(longestBanners().size()));
        });
    const auto open = route.open;
    route.open = [open](Nav &nav) {
        linguaset::Localizer::shared().setLanguage(QStringLiteral("de"));
        open(nav);
    };
    const auto close = route.close;
    route.close = [close](Nav &nav) {
        close(nav);
        linguaset::Localizer::shared().setLanguage(QStringLiteral("en"));
    };
    return route;
}

// The sign-in window's banner with one of the longest messages in German.
WindowRoute signInLongestBanner(const QString &name, BannerText text)
{
    return {name,
            [text](Nav &nav) {
                linguaset::Localizer::shared().setLanguage(QStringLiteral("de"));
                if (::AuthWelcomeController *screen = openSignInScreen(nav)) {
                    screen->errorView()->configure(AuthErrorView::Type::error, localized(text.title),
                                                   localized(text.message));
                    screen->errorView()->setVisible(true);
                }
            },
            [text](Nav &nav) -> QWidget * {
                auto *content = dynamic_cast<appnav::SignInWindowContent *>(
                    nav.authWindowController()->contentViewController());
                ::AuthWelcomeController *screen = content ? content->screen() : nullptr;
                if (!screen || !screen->errorView()->isVisible() ||
                    screen->errorView()->title() != localized(text.title))
                    return nullptr;
                return nav.authWindowController()->window();
            },
            [](Nav &nav) {
                nav.closeAuthWindow();
                linguaset::Localizer::shared().setLanguage(QStringLiteral("en"));
            }};
}

} // namespace

void setTrayComposition(TrayComposition *composition)
{
    trayComposition = composition;
}

// Add a window here, with the router's routes that open, find and close it.
const QList<WindowRoute> &windowRoutes()
{
    static const QList<WindowRoute> routes{
        // The tray icon in the state, on a light and a dark panel.
        {QStringLiteral("trayicon"), [](Nav &) { trayIconStrip(); }, [](Nav &) { return trayIconStrip(); },
         [](Nav &) { closeTrayIconStrip(); }},
        // The tray icon's right-click menu.
        {QStringLiteral("traymenu"), [](Nav &) { trayMenu(); }, [](Nav &) { return trayMenu(); },
         [](Nav &) {
             if (QMenu *menu = trayMenu(false))
                 menu->hide();
         }},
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
             nav.generalWindowContentController()->selectTab(
                 appnav::MainWindowTabs::MenuBar::topTab(appnav::MainWindowTabs::TopTab::statistics));
         },
         [](Nav &nav) { return nav.generalWindowController()->window(); },
         [](Nav &nav) { nav.closeMainWindow(); }},
        // The prompts of quit and sign-out, as the organisation's policy asks them.
        {QStringLiteral("quit-prompt"),
         [](Nav &nav) { nav.openModalWindow(appnav::ModalViewControllerType::quit); },
         [](Nav &nav) { return answeredPrompt(nav); }, [](Nav &nav) { nav.hideModalWindow(); }},
        {QStringLiteral("signout-prompt"),
         [](Nav &nav) { nav.openModalWindow(appnav::ModalViewControllerType::signOut); },
         [](Nav &nav) { return answeredPrompt(nav); }, [](Nav &nav) { nav.hideModalWindow(); }},
        {QStringLiteral("uninstall-prompt"),
         [](Nav &nav) { nav.openModalWindow(appnav::ModalViewControllerType::uninstall); },
         [](Nav &nav) { return answeredPrompt(nav); }, [](Nav &nav) { nav.hideModalWindow(); }},
        // The administrator-code prompt while the daemon makes the user wait before the next try.
        {QStringLiteral("quit-prompt-waiting"),
         [](Nav &nav) { nav.openModalWindow(appnav::ModalViewControllerType::quit); },
         [](Nav &nav) -> QWidget * {
             auto *modal = dynamic_cast<SignOutWindowController *>(nav.qaUISignOutController());
             if (!answeredPrompt(nav))
                 return nullptr;
             PopoverAdminCodeView *panel = modal->modalViewController()->popoverAdminCodeView();
             if (panel->isVisible() && !panel->alertButton()->isVisible())
                 panel->setRemainingTimeBeforeNextAttmept(QStringLiteral("30"));
             return modal->window();
         },
         [](Nav &nav) { nav.hideModalWindow(); }},
        // The code prompt after the daemon refused a code: the error line, a new code, an empty field.
        {QStringLiteral("signout-prompt-refused"),
         [](Nav &nav) { nav.openModalWindow(appnav::ModalViewControllerType::signOut); },
         [](Nav &nav) -> QWidget * {
             QWidget *window = answeredPrompt(nav);
             if (!window)
                 return nullptr;
             auto *modal = dynamic_cast<SignOutWindowController *>(nav.qaUISignOutController());
             PopoverConfirmationCodeView *panel = modal->modalViewController()->popoverConfirmationCodeView();
             if (!panel->isVisible())
                 return nullptr;
             if (panel->isErrorShown())
                 return panel->isLoading() ? nullptr : window;
             if (!panel->isLoading()) {
                 panel->enterCodeField()->setText(QStringLiteral("000000"));
                 panel->quitTap();
             }
             return nullptr;
         },
         [](Nav &nav) { nav.hideModalWindow(); }},
        // The prompt before connecting on a trusted wired network.
        {QStringLiteral("trustednetwork-prompt"),
         [](Nav &nav) { nav.openTrustedNetworkPopup([](appnav::ModalUserResponse) {}); },
         [](Nav &nav) { return nav.qaUISignOutController()->window(); },
         [](Nav &nav) { nav.hideModalWindow(); }},
        // The onboarding window's four pages.
        onBoardingPage(0),
        onBoardingPage(1),
        onBoardingPage(2),
        onBoardingPage(3),
        // The first start's windows in the room of a small screen at scale 2.
        onBoardingSmallScreen(),
        signInSmallScreen(),
        signInBrowserFailed(),
        signInPostureRefused(),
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
        // The panel and its shared submenu where they open at a tray icon at the top of the
        // screen, after the content changed while the panel was hidden.
        {QStringLiteral("quickaccess-hidden-change"),
         [](Nav &nav) { openQuickAccessAtTheIcon(nav, TrayStrip::top); },
         [](Nav &nav) { return quickAccessPlacement(nav, TrayStrip::top); },
         [](Nav &nav) {
             nav.hideQAUI();
             placementView()->hide();
         }},
        // The same at an icon in the very corner of the top strip, which reserves no space: below
        // the strip, not beside it.
        {QStringLiteral("quickaccess-top-corner"),
         [](Nav &nav) { openQuickAccessAtTheIcon(nav, TrayStrip::topCorner); },
         [](Nav &nav) { return quickAccessPlacement(nav, TrayStrip::topCorner); },
         [](Nav &nav) {
             nav.hideQAUI();
             placementView()->hide();
         }},
        // The quick-access window's onboarding pages.
        quickAccessOnBoardingPage(0),
        quickAccessOnBoardingPage(1),
        quickAccessOnBoardingPage(2),
        quickAccessOnBoardingPage(3),
        // The quick-access window with its status section expanded (the Always-On row, named
        // "Trusted network" on a trusted wired network; split tunnelling; DNS filtering); collapsed
        // again afterwards.
        {QStringLiteral("quickaccess-status-expanded"),
         [](Nav &nav) {
             nav.generalQAUIWindowViewController()->showWindow();
             if (QAUIStatusView *status = quickAccessStatus(nav); status && status->facts().isCollapsed)
                 status->hideStatusViewButton()->click();
         },
         [](Nav &nav) -> QWidget * {
             QAUIStatusView *status = quickAccessStatus(nav);
             return status && statusShowsAlwaysOn(*status) ? nav.generalQAUIWindowViewController()->window()
                                                           : nullptr;
         },
         [](Nav &nav) {
             if (QAUIStatusView *status = quickAccessStatus(nav); status && !status->facts().isCollapsed)
                 status->hideStatusViewButton()->click();
             nav.hideQAUI();
         }},
        {QStringLiteral("quickaccess-signedout"),
         [](Nav &nav) {
             nav.generalQAUIWindowViewController()->showLoggedOutController();
             nav.generalQAUIWindowViewController()->showWindow();
         },
         [](Nav &nav) { return nav.generalQAUIWindowViewController()->window(); },
         [](Nav &nav) { nav.hideQAUI(); }},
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
                 page->troubleshootingFlow().cancelled(std::nullopt); // the run ends with it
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
        // The tenant-awareness window's banner: an error without a title (the default one), a
        // notification with its button, the standalone trusted network.
        tenantAwarenessBannerRoute(
            QStringLiteral("tenant-awareness-error-banner"), NotificationPopupType::Kind::error,
            [](::FullUITenantAwarenessViewController &window) {
                // The banner as the error display configures it, without the in-app notice that
                // would bring up the quick-access window.
                window.errorView()->configure(NotificationPopupType::error(), std::nullopt,
                                              QStringLiteral("The device posture check did not pass. "
                                                             "Contact your administrator."));
                window.errorView()->show();
            }),
        tenantAwarenessBannerRoute(QStringLiteral("tenant-awareness-notification"),
                                   NotificationPopupType::Kind::error,
                                   [](::FullUITenantAwarenessViewController &window) {
                                       NotificationData data;
                                       data.id = QStringLiteral("certificate");
                                       data.title = QStringLiteral("Install the certificate");
                                       data.message = QStringLiteral("Secure access needs the organisation's "
                                                                     "certificate on this device.");
                                       data.buttonTitle = QStringLiteral("Install");
                                       window.presentNotification(data);
                                   }),
        tenantAwarenessBannerRoute(QStringLiteral("tenant-awareness-trusted-network"),
                                   NotificationPopupType::Kind::trustedNetwork,
                                   [](::FullUITenantAwarenessViewController &window) {
                                       window.showStandaloneTrustedNetworkBanner();
                                   }),
        // Home tab banners. The update offer comes from the daemon's configuration after a
        // sign-in; the others are what the application delegate tells the home tab.
        {QStringLiteral("main-update-banner"), openMain, mainWithBanner(NotificationPopupType::Kind::update),
         [](Nav &nav) {
             if (::MainSubController *home = homeTab(nav))
                 home->hideErrorView();
             nav.closeMainWindow();
         }},
        // The same offer in German, where its text takes three lines: the language chosen on the
        // General tab first, so the banner is written in it (English again after).
        {QStringLiteral("main-update-banner-de"),
         [](Nav &nav) {
             nav.openSettingsController();
             chooseLanguage(nav, linguaset::AppLocale::de);
             openMain(nav);
             if (::MainSubController *home = homeTab(nav))
                 home->showUpdateAvailableNotification();
         },
         mainWithBanner(NotificationPopupType::Kind::update),
         [](Nav &nav) {
             if (::MainSubController *home = homeTab(nav))
                 home->hideErrorView();
             chooseLanguage(nav, linguaset::AppLocale::en);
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
        // Settings window, General tab, in each other language (chosen there, English again after).
        {QStringLiteral("settings-general-fr"),
         [](Nav &nav) {
             nav.openSettingsController();
             chooseLanguage(nav, linguaset::AppLocale::fr);
         },
         [](Nav &nav) { return settingsTab(nav, QStringLiteral("generalTabView")); },
         [](Nav &nav) {
             chooseLanguage(nav, linguaset::AppLocale::en);
             nav.closeMainWindow();
         }},
        {QStringLiteral("settings-general-es"),
         [](Nav &nav) {
             nav.openSettingsController();
             chooseLanguage(nav, linguaset::AppLocale::es);
         },
         [](Nav &nav) { return settingsTab(nav, QStringLiteral("generalTabView")); },
         [](Nav &nav) {
             chooseLanguage(nav, linguaset::AppLocale::en);
             nav.closeMainWindow();
         }},
        {QStringLiteral("settings-general-de"),
         [](Nav &nav) {
             nav.openSettingsController();
             chooseLanguage(nav, linguaset::AppLocale::de);
         },
         [](Nav &nav) { return settingsTab(nav, QStringLiteral("generalTabView")); },
         [](Nav &nav) {
             chooseLanguage(nav, linguaset::AppLocale::en);
             nav.closeMainWindow();
         }},
        {QStringLiteral("settings-general-it"),
         [](Nav &nav) {
             nav.openSettingsController();
             chooseLanguage(nav, linguaset::AppLocale::it);
         },
         [](Nav &nav) { return settingsTab(nav, QStringLiteral("generalTabView")); },
         [](Nav &nav) {
             chooseLanguage(nav, linguaset::AppLocale::en);
             nav.closeMainWindow();
         }},
        {QStringLiteral("settings-language-menu"), [](Nav &nav) { nav.openSettingsController(); },
         [](Nav &nav) { return languageMenu(nav); },
         [](Nav &nav) {
             if (QWidget *menu = languageMenu(nav))
                 menu->hide();
             nav.closeMainWindow();
         }},
        // Quick-access window, signed out: the sign-in under way, the reset offer, banners (a
        // long and marked-up one among them, four of six), the tenant-awareness content with and
        // without banners and loading, and the recovery banner (the daemon's state).
        signedOutRoute(
            QStringLiteral("quickaccess-signedout-loader"), false,
            [](::QAUIMenuWindowController &window) { window.loggedOutController()->onExtendedAuthSucceed(); },
            [](QAUILoggedOutViewController &content) {
                return content.loggedOutView()->logoutViewState() == QAUILogOutViewState::loader;
            }),
        signedOutRoute(
            QStringLiteral("quickaccess-signedout-reset"), false,
            [](::QAUIMenuWindowController &window) {
                window.loggedOutController()->loggedOutView()->setLogoutViewState(QAUILogOutViewState::reset);
            },
            [](QAUILoggedOutViewController &content) {
                return content.loggedOutView()->logoutViewState() == QAUILogOutViewState::reset;
            }),
        signedOutRoute(
            QStringLiteral("quickaccess-signedout-error"), false,
            [](::QAUIMenuWindowController &window) {
                window.showError(QStringLiteral("Sign-in failed"),
                                 QStringLiteral("We couldn't sign you in. Please try again."), false);
                window.showError(
                    QStringLiteral("You were signed out"),
                    QStringLiteral("Your organisation signs you out after a period of inactivity."), false);
            },
            [](QAUILoggedOutViewController &content) { return bannersShown(content, 2); }),
        signedOutRoute(
            QStringLiteral("quickaccess-signedout-banners"), false,
            [](::QAUIMenuWindowController &window) {
                for (int i = 1; i <= 3; ++i)
                    window.showError(QStringLiteral("Error %1").arg(i),
                                     QStringLiteral("Details of error %1.").arg(i), false);
                window.showError(QStringLiteral("<b>Markup</b> stays as typed & so does this"), QString(),
                                 false);
                window.showError(
                    QStringLiteral("A very long title that goes on and on past the panel's width"),
                    QStringLiteral("An unbroken address: https://sign-in.example.com/"
                                   "aVeryLongPathWithoutAnySpacesThatMustStillWrapNicely"),
                    false);
            },
            [](QAUILoggedOutViewController &content) {
                return bannersShown(content, 4) &&
                       content.errorView()->notifications().first().title == QStringLiteral("Error 2");
            }),
        signedOutRoute(QStringLiteral("quickaccess-signedout-tenant"), true, {},
                       [](QAUILoggedOutViewController &content) {
                           return content.state() == QAUILoggedOutState::tenantAwareness;
                       }),
        signedOutRoute(
            QStringLiteral("quickaccess-signedout-tenant-loader"), true,
            [](::QAUIMenuWindowController &window) { window.loggedOutController()->onExtendedAuthSucceed(); },
            [](QAUILoggedOutViewController &content) {
                return content.state() == QAUILoggedOutState::tenantAwareness;
            }),
        signedOutRoute(
            QStringLiteral("quickaccess-signedout-tenant-error"), true,
            [](::QAUIMenuWindowController &window) {
                window.showError(
                    QStringLiteral("You were signed out"),
                    QStringLiteral("Your organisation signs you out after a period of inactivity."), false);
            },
            [](QAUILoggedOutViewController &content) { return bannersShown(content, 1); }),
        signedOutRoute(QStringLiteral("quickaccess-signedout-recovery"), false, {},
                       [](QAUILoggedOutViewController &content) {
                           return content.loggedOutView()->isShowingAppManagementRecovery();
                       }),
        // The panel beside a tray strip along the left and the right edge, at its full height, the
        // shared group's submenu open away from the strip.
        quickAccessOnAStrip(QStringLiteral("quickaccess-left-strip"), TrayStrip::left),
        quickAccessOnAStrip(QStringLiteral("quickaccess-right-strip"), TrayStrip::right),
        // The longest message of each banner kind in German: in the signed-out panel (clear install
        // and tenant awareness) and in the sign-in window.
        quickAccessLongestBanners(QStringLiteral("quickaccess-signedout-longest-de"), false),
        quickAccessLongestBanners(QStringLiteral("quickaccess-signedout-tenant-longest-de"), true),
        signInLongestBanner(QStringLiteral("signin-device-removed-de"), longestBanners().at(0)),
        signInLongestBanner(QStringLiteral("signin-too-many-sessions-de"), longestBanners().at(1)),
        signInLongestBanner(QStringLiteral("signin-idle-signed-out-de"), longestBanners().at(2)),
    };
    return routes;
}

// Add a daemon state here: the steps from any state, and what the state model then shows.
const QList<DaemonState> &daemonStates()
{
    using namespace steps;
    static const QList<DaemonState> states{
        {QStringLiteral("signed-out"),
         [](StandInDaemon &d) { return running(d) && setForcedUpdate(d, false) && signOut(d); },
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
        // Home tab: Always-On on a running tunnel (its chip), the tunnel reconnecting under
        // Always-On (the reconnect banner) and without it (the connecting display); the last
        // one leaves Always-On off.
        {QStringLiteral("always-on-connected"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && setAlwaysOn(d, false) && connect(d) &&
                    setAlwaysOn(d, true);
         },
         [](const DaemonModel &m) { return signedInAnd(m, State::connected) && alwaysOnIs(m, true); }},
        {QStringLiteral("always-on-reconnecting"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && setAlwaysOn(d, false) && connect(d) &&
                    setAlwaysOn(d, true) && holdReconnecting(d);
         },
         [](const DaemonModel &m) { return signedInAnd(m, State::reconnecting) && alwaysOnIs(m, true); }},
        {QStringLiteral("reconnecting"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && setAlwaysOn(d, false) && connect(d) &&
                    holdReconnecting(d);
         },
         [](const DaemonModel &m) { return signedInAnd(m, State::reconnecting) && alwaysOnIs(m, false); }},
        // Quick-access sections: connected with Always-On on a trusted wired network, posture
        // compliant; then posture not compliant; then both back as the scenario has them.
        {QStringLiteral("connected-always-on-wired"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && connect(d) && setProtections(d, true, 1);
         },
         [](const DaemonModel &m) { return showsProtections(m, true, DPCComplianceStatus::compliant); }},
        {QStringLiteral("connected-posture-at-risk"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && connect(d) && setProtections(d, false, 2);
         },
         [](const DaemonModel &m) { return showsProtections(m, false, DPCComplianceStatus::nonCompliant); }},
        {QStringLiteral("connected-protections-reset"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signIn(d) && connect(d) && setProtections(d, false, 1);
         },
         [](const DaemonModel &m) { return showsProtections(m, false, DPCComplianceStatus::compliant); }},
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
        // A fresh sign-in: the application checks the daemon's update offer again.
        {QStringLiteral("update-offer"),
         [](StandInDaemon &d) {
             return setForcedUpdate(d, false) && signOut(d) && signIn(d) && disconnect(d);
         },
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
        // Signed out by the organisation: the session revoked, and the sign-out after it.
        {QStringLiteral("session-revoked"),
         [](StandInDaemon &d) { return running(d) && setForcedUpdate(d, false) && endSession(d, 5); },
         [](const DaemonModel &m) { return !m.isLoggedIn(); }},
        // Signed out by the idle detector, and the daemon's sign-out after it.
        {QStringLiteral("idle-signed-out"),
         [](StandInDaemon &d) { return running(d) && setForcedUpdate(d, false) && idleSignOut(d); },
         [](const DaemonModel &m) { return !m.isLoggedIn(); }},
        // Quick-access window, signed out: the daemon needs the user's help to manage the
        // application again (the windows keep their recovery look for the rest of the run).
        {QStringLiteral("signed-out-recovery"),
         [](StandInDaemon &d) {
             return running(d) && setForcedUpdate(d, false) && signOut(d) && setAppManagementRecovery(d);
         },
         [](const DaemonModel &m) { return !m.isLoggedIn(); }},
        // Daemon texts that look like markup, and a user name far too long, while connected.
        {QStringLiteral("hostile-text"), [](StandInDaemon &d) { return running(d) && showHostileTexts(d); },
         [](const DaemonModel &m) {
             return signedInAnd(m, State::connected) && m.currentLocation() &&
                    m.currentLocation()->title() == hostileText();
         }},
        // Signed in, disconnected, Tokyo chosen: a country without a flag of the kit's own.
        {QStringLiteral("tokyo"),
         [](StandInDaemon &d) {
             return running(d) && setForcedUpdate(d, false) && signIn(d) && disconnect(d) &&
                    setCurrentLocation(d, QStringLiteral("jp-tyo"));
         },
         [](const DaemonModel &m) {
             return signedInAnd(m, State::disconnected) && m.currentLocation() &&
                    m.currentLocation()->id == QLatin1String("jp-tyo");
         }},
        // The daemon stopped while connected and started again (it comes back signed out: the
        // user signs in again), disconnected.
        {QStringLiteral("daemon-restarted"),
         [](StandInDaemon &d) {
             return running(d) && setForcedUpdate(d, false) && signIn(d) && connect(d) && stopDaemon(d) &&
                    running(d) && signIn(d) && disconnect(d);
         },
         [](const DaemonModel &m) { return m.isDaemonReachable() && signedInAnd(m, State::disconnected); }},
        // The daemon stopped while signed in and connected, and not back (the states after this
        // one start it again).
        // The daemon stopped while connected with the panel open (it stays open).
        {QStringLiteral("daemon-gone-panel-open"),
         [](StandInDaemon &d) {
             if (!running(d) || !setForcedUpdate(d, false) || !signIn(d) || !connect(d) ||
                 !trayHasRecentLocations(d) || !trayShowsConnected())
                 return false;
             appnav::QuickAccessWindowScreen *panel =
                 trayComposition->navigator()->generalQAUIWindowViewController();
             panel->showLoggedInController();
             panel->showWindow();
             settle(std::chrono::milliseconds(800));
             return stopDaemon(d);
         },
         [](const DaemonModel &m) { return !m.isDaemonReachable(); }},
        {QStringLiteral("daemon-gone"),
         [](StandInDaemon &d) {
             return running(d) && setForcedUpdate(d, false) && signIn(d) && connect(d) &&
                    trayHasRecentLocations(d) && trayShowsConnected() && stopDaemon(d);
         },
         [](const DaemonModel &m) { return !m.isDaemonReachable(); }},
        // Quit, sign-out and uninstall guarded by an administrator's code, and by a code the daemon
        // shows (each state sets all three; the warning-policy state puts them back).
        {QStringLiteral("admin-code-policy"),
         [](StandInDaemon &d) {
             return running(d) && setForcedUpdate(d, false) && signIn(d) && disconnect(d) &&
                    setTerminationPolicy(d, 0, 2) && setTerminationPolicy(d, 1, 2) &&
                    setTerminationPolicy(d, 2, 2);
         },
         [](const DaemonModel &m) { return m.isDaemonReachable() && signedInAnd(m, State::disconnected); }},
        {QStringLiteral("code-policy"),
         [](StandInDaemon &d) {
             return running(d) && setForcedUpdate(d, false) && signIn(d) && disconnect(d) &&
                    setTerminationPolicy(d, 0, 1) && setTerminationPolicy(d, 1, 1) &&
                    setTerminationPolicy(d, 2, 1);
         },
         [](const DaemonModel &m) { return m.isDaemonReachable() && signedInAnd(m, State::disconnected); }},
        {QStringLiteral("warning-policy"),
         [](StandInDaemon &d) {
             return running(d) && setForcedUpdate(d, false) && signIn(d) && disconnect(d) &&
                    setTerminationPolicy(d, 0, 0) && setTerminationPolicy(d, 1, 0) &&
                    setTerminationPolicy(d, 2, 0);
         },
         [](const DaemonModel &m) { return m.isDaemonReachable() && signedInAnd(m, State::disconnected); }},
    };
    return states;
}

// Add the shots of a window here: one line per state it is seen in.
const QList<Shot> &shotList()
{
    static const QList<Shot> shots{
        {QStringLiteral("signin"), QStringLiteral("signed-out")},
        {QStringLiteral("signin-browser-failed"), QStringLiteral("signed-out")},
        {QStringLiteral("trayicon"), QStringLiteral("signed-out")},
        {QStringLiteral("traymenu"), QStringLiteral("signed-out")},
        {QStringLiteral("quickaccess"), QStringLiteral("disconnected")},
        {QStringLiteral("trayicon"), QStringLiteral("disconnected")},
        {QStringLiteral("traymenu"), QStringLiteral("disconnected")},
        {QStringLiteral("main"), QStringLiteral("disconnected")},
        {QStringLiteral("quickaccess"), QStringLiteral("connecting")},
        {QStringLiteral("trayicon"), QStringLiteral("connecting")},
        {QStringLiteral("main"), QStringLiteral("connecting")},
        {QStringLiteral("quickaccess"), QStringLiteral("connected")},
        {QStringLiteral("trayicon"), QStringLiteral("connected")},
        {QStringLiteral("traymenu"), QStringLiteral("connected")},
        {QStringLiteral("main"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess"), QStringLiteral("error")},
        {QStringLiteral("main"), QStringLiteral("error")},
        {QStringLiteral("quickaccess"), QStringLiteral("forced-update")},
        {QStringLiteral("main"), QStringLiteral("forced-update")},
        {QStringLiteral("statistics"), QStringLiteral("connected")},
        {QStringLiteral("quit-prompt"), QStringLiteral("connected")},
        {QStringLiteral("signout-prompt"), QStringLiteral("connected")},
        // Home tab states.
        {QStringLiteral("main"), QStringLiteral("always-on-connected")},
        {QStringLiteral("main"), QStringLiteral("always-on-reconnecting")},
        {QStringLiteral("main"), QStringLiteral("reconnecting")},
        // Quick-access sections.
        {QStringLiteral("quickaccess"), QStringLiteral("connected-always-on-wired")},
        {QStringLiteral("quickaccess-status-expanded"), QStringLiteral("connected-always-on-wired")},
        {QStringLiteral("quickaccess"), QStringLiteral("connected-posture-at-risk")},
        {QStringLiteral("quickaccess"), QStringLiteral("connected-protections-reset")},
        {QStringLiteral("quickaccess-status-expanded"), QStringLiteral("connected-protections-reset")},
        {QStringLiteral("onboarding-page1"), QStringLiteral("signed-out")},
        {QStringLiteral("onboarding-page2"), QStringLiteral("signed-out")},
        {QStringLiteral("onboarding-page3"), QStringLiteral("signed-out")},
        {QStringLiteral("onboarding-page4"), QStringLiteral("signed-out")},
        {QStringLiteral("onboarding-small-screen"), QStringLiteral("signed-out")},
        {QStringLiteral("signin-small-screen"), QStringLiteral("signed-out")},
        {QStringLiteral("quickaccess-shared-open"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-shared-submenu"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-private-submenu"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-onboarding-page1"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-onboarding-page2"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-onboarding-page3"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-onboarding-page4"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-signedout"), QStringLiteral("signed-out")},
        {QStringLiteral("quickaccess-signedout-longest-de"), QStringLiteral("signed-out")},
        {QStringLiteral("quickaccess-signedout-tenant-longest-de"), QStringLiteral("signed-out")},
        {QStringLiteral("signin-device-removed-de"), QStringLiteral("signed-out")},
        {QStringLiteral("signin-too-many-sessions-de"), QStringLiteral("signed-out")},
        {QStringLiteral("signin-idle-signed-out-de"), QStringLiteral("signed-out")},
        // Signed in and connected while the panel was hidden: it opens at the tray icon.
        {QStringLiteral("quickaccess-hidden-change"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-top-corner"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-left-strip"), QStringLiteral("connected")},
        {QStringLiteral("quickaccess-right-strip"), QStringLiteral("connected")},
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
        {QStringLiteral("tenant-awareness-error-banner"), QStringLiteral("signed-out")},
        {QStringLiteral("tenant-awareness-notification"), QStringLiteral("signed-out")},
        {QStringLiteral("tenant-awareness-trusted-network"), QStringLiteral("signed-out")},
        // Signed out by the organisation and by the idle detector: the note that says why, in the
        // panel and in the sign-in window (it stays until the next sign-in, the update offer's).
        {QStringLiteral("quickaccess-signedout"), QStringLiteral("session-revoked")},
        {QStringLiteral("signin"), QStringLiteral("session-revoked")},
        {QStringLiteral("quickaccess-signedout"), QStringLiteral("idle-signed-out")},
        {QStringLiteral("signin"), QStringLiteral("idle-signed-out")},
        {QStringLiteral("signin-posture-refused"), QStringLiteral("signed-out")},
        // Home tab banners and the update window (the tenant-awareness home tab is in the
        // tenant-awareness window's shots).
        // The offer first: it signs in again, and its banner comes 4 s later.
        {QStringLiteral("main-update-banner"), QStringLiteral("update-offer")},
        {QStringLiteral("update"), QStringLiteral("update-offer")},
        {QStringLiteral("main-update-banner-de"), QStringLiteral("update-offer")},
        {QStringLiteral("main-error-banner"), QStringLiteral("error")},
        {QStringLiteral("main-daemon-connecting"), QStringLiteral("connected")},
        {QStringLiteral("main-daemon-failed"), QStringLiteral("connected")},
        {QStringLiteral("main-trusted-network"), QStringLiteral("connected")},
        {QStringLiteral("update"), QStringLiteral("forced-update")},
        // Locations tab.
        {QStringLiteral("locations"), QStringLiteral("connected")},
        {QStringLiteral("locations-hover"), QStringLiteral("connected")},
        {QStringLiteral("locations-search"), QStringLiteral("connected")},
        {QStringLiteral("locations-notfound"), QStringLiteral("connected")},
        {QStringLiteral("locations-empty"), QStringLiteral("connected")},
        {QStringLiteral("locations"), QStringLiteral("forced-update")},
        // Settings window (the last state puts Always-On and trusted networks back off).
        {QStringLiteral("settings-network"), QStringLiteral("always-on")},
        {QStringLiteral("settings-network"), QStringLiteral("trusted-networks")},
        {QStringLiteral("settings-protocols"), QStringLiteral("limited-network")},
        {QStringLiteral("settings-general"), QStringLiteral("settings-default")},
        {QStringLiteral("settings-network"), QStringLiteral("settings-default")},
        {QStringLiteral("settings-protocols"), QStringLiteral("settings-default")},
        {QStringLiteral("app-info"), QStringLiteral("settings-default")},
        // Settings window, General tab: connect on launch under Always-On; each language (the
        // last state puts Always-On back off).
        {QStringLiteral("settings-general"), QStringLiteral("always-on")},
        {QStringLiteral("settings-general-fr"), QStringLiteral("settings-default")},
        {QStringLiteral("settings-general-es"), QStringLiteral("settings-default")},
        {QStringLiteral("settings-general-de"), QStringLiteral("settings-default")},
        {QStringLiteral("settings-general-it"), QStringLiteral("settings-default")},
        {QStringLiteral("settings-language-menu"), QStringLiteral("settings-default")},
        // Main window, quick-access window and tray menu: daemon texts shown literally.
        {QStringLiteral("main"), QStringLiteral("hostile-text")},
        {QStringLiteral("quickaccess"), QStringLiteral("hostile-text")},
        // Every location's flag: Tokyo current (the system's flag), the shared locations listed.
        {QStringLiteral("main"), QStringLiteral("tokyo")},
        {QStringLiteral("quickaccess"), QStringLiteral("tokyo")},
        {QStringLiteral("quickaccess-shared-submenu"), QStringLiteral("tokyo")},
        // Main window and quick-access window: the daemon restarted, then gone (the daemon comes
        // back with its first current location).
        {QStringLiteral("main"), QStringLiteral("daemon-restarted")},
        {QStringLiteral("quickaccess"), QStringLiteral("daemon-restarted")},
        {QStringLiteral("quickaccess"), QStringLiteral("daemon-gone-panel-open")},
        {QStringLiteral("main"), QStringLiteral("daemon-gone")},
        {QStringLiteral("quickaccess"), QStringLiteral("daemon-gone")},
        {QStringLiteral("trayicon"), QStringLiteral("daemon-gone")},
        {QStringLiteral("traymenu"), QStringLiteral("daemon-gone")},
        // The quit prompt while the daemon does not answer.
        {QStringLiteral("quit-prompt"), QStringLiteral("daemon-gone")},
        // The prompts under each policy (warnings last: the policy stays for the run).
        {QStringLiteral("quit-prompt"), QStringLiteral("admin-code-policy")},
        {QStringLiteral("quit-prompt-waiting"), QStringLiteral("admin-code-policy")},
        {QStringLiteral("uninstall-prompt"), QStringLiteral("admin-code-policy")},
        {QStringLiteral("signout-prompt"), QStringLiteral("code-policy")},
        {QStringLiteral("signout-prompt-refused"), QStringLiteral("code-policy")},
        {QStringLiteral("uninstall-prompt"), QStringLiteral("warning-policy")},
        {QStringLiteral("trustednetwork-prompt"), QStringLiteral("warning-policy")},
        // Quick-access window, signed out (recovery last: it stays for the run).
        {QStringLiteral("quickaccess-signedout-loader"), QStringLiteral("signed-out")},
        {QStringLiteral("quickaccess-signedout-reset"), QStringLiteral("signed-out")},
        {QStringLiteral("quickaccess-signedout-error"), QStringLiteral("signed-out")},
        {QStringLiteral("quickaccess-signedout-banners"), QStringLiteral("signed-out")},
        {QStringLiteral("quickaccess-signedout-tenant"), QStringLiteral("signed-out")},
        {QStringLiteral("quickaccess-signedout-tenant-loader"), QStringLiteral("signed-out")},
        {QStringLiteral("quickaccess-signedout-tenant-error"), QStringLiteral("signed-out")},
        {QStringLiteral("quickaccess-signedout-recovery"), QStringLiteral("signed-out-recovery")},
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
