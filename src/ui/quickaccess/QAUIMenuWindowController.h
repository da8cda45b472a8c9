#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/quickaccess/QAUINetworkGroupsViewItem.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIWindowPositioning.h"
#include "ui/quickaccess/signedout/QAUILoggedOutState.h"
#include "ui/router/MenuControllerProtocol.h"
#include "ui/router/screens/QuickAccessScreens.h"

#include <QObject>
#include <QtGui/qwindowdefs.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace appnav {
class AppNavigatorUIProtocol;
}

class AnalyticsSenderProtocol;
class QAUILoggedInViewController;
class QAUILoggedOutViewController;
class QAUINetworksWindowController;
class QAUIPanelWindow;
class QWindow;
namespace windowframe {
class FocusInWatch;
}

// The quick-access window under the tray icon, made once for the whole run: it shows the
// signed-out, signed-in or onboarding content, places itself under the icon (or at the click)
// on that icon's screen, opens the networks submenu beside itself, and closes on Esc, when it
// loses activation to another window or application, and on a click outside it and its submenu.
// Its contents follow the daemon model themselves; it passes the menu calls on. Main thread.
class QAUIMenuWindowController : public QObject,
                                 public appnav::QuickAccessWindowScreen,
                                 public MenuControllerProtocol,
                                 public QAUINetworkGroupsViewDelegate,
                                 public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    struct Environment
    {
        // Full-application mode (the main window shown).
        std::function<void()> openFullApplication;
        // Where the quit click's analytics event goes.
        AnalyticsSenderProtocol *analytics = nullptr;
        // The desktop's screens; the application's screens when empty.
        std::function<QList<QAUIPanelPositioning::Screen>()> screens;
        // The window of the tray or panel that holds the tray icon (its geometry) or the click,
        // where the desktop tells it; none (or empty) leaves the strip's edge to a guess.
        std::function<std::optional<QRect>(const QRect &statusItemGeometry, const QPoint &clickPosition)>
            trayStrip;
        // The router the onboarding pages end through (asked when they are shown); none leaves
        // their last button inert.
        std::function<appnav::AppNavigatorUIProtocol *()> navigator;
    };

    QAUIMenuWindowController(const QAUISectionContext &context, Environment environment,
                             QObject *parent = nullptr);
    ~QAUIMenuWindowController() override;

    QWidget *window() const override;
    QAUIPanelWindow *panelWindow() const { return m_window.get(); }
    // The signed-in content, built on first use.
    QAUILoggedInViewController *loggedInController();
    // The signed-out content, built on first use.
    QAUILoggedOutViewController *loggedOutController();
    // The networks submenu, built when first opened.
    QAUINetworksWindowController *networksWindowController();
    // The content shown now (the signed-out one until another is chosen).
    QWidget *contentViewController();

    // appnav::QuickAccessWindowScreen
    void showWindow() override;
    void close() override;
    void didClickStatusItem(const QRect &statusItemGeometry, const QPoint &clickPosition) override;
    // At the icon when it has a geometry, else where the last click placed it, else at the tray's
    // likely corner (QAUIPanelPositioning::trayCorner).
    void openNearStatusItem(const QRect &statusItemGeometry) override;
    void showLoggedOutController() override;
    void showLoggedInController() override;
    void routeToOnBoardingController() override;
    void setLoggedOutControllerMode(bool tenantAwarenessState) override;
    void showAppManagementRecovery() override;
    void showError(const QString &title, const QString &description, bool animated) override;
    void clearAllErrors(bool animated) override;

    // Esc.
    void cancelOperation();
    void closeChildWindow(const QString &reason);
    // A mouse release at a global point: closes the panel when it is outside the panel and its submenu.
    void handleMouseUpDismiss(const QPoint &globalPoint);
    // Watches for clicks outside and for the loss of activation; on from creation.
    void startGlobalMouseClickMonitor();
    void stopGlobalMouseClickMonitor();

    // QAUINetworkGroupsViewDelegate
    void showSubmenuController(QAUINetworkGroupsViewItem networkItemType,
                               const QAUISelectableRow &sender) override;
    std::optional<QAUINetworkGroupsViewItem> openedNetworkItemType() const override;

    // MenuControllerProtocol
    MenuControllerDataSource *dataSource() const override { return m_dataSource; }
    void setDataSource(MenuControllerDataSource *dataSource) override;
    MenuControllerDelegate *delegate() const override { return m_delegate; }
    void setDelegate(MenuControllerDelegate *delegate) override;
    void openStatusBarWindow() override {}
    void didClickStatusItem() override;
    void onLoggedIn() override {}
    void onLoggedOut() override {}
    void setUpgradeState() override {}
    void updateIPAddress(const ZQPublicIPInfo &info) override;
    void updateAppMode() override {}
    void deselectAllQAUINetworkGroupsView() override;

    // The status rows' facts outside the daemon model (the standalone trusted network) changed.
    void trustedNetworkStatusChanged();
    void onExtendedAuthSucceed() override;
    void onAuthErrorRecieved() override;

    // The window's title in the new language.
    void updateLocale() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setContent(QWidget *content);
    // The signed-out content when no other is in place: it is built when the panel is first placed
    // or shown, not at start.
    void ensureContent();
    // The submenu of a group that the new list empties closes.
    void locationsChanged(const std::shared_ptr<ZQNetworksModel> &networks);
    bool isSubmenuShown() const;
    // Under the tray icon (or at the click) on that screen, on the side away from the strip that
    // holds it (`edge`, else the one the strip's window gives, else a guess); the compositor
    // places it on Wayland. The anchor is kept: every later size of the panel is placed at it.
    void place(const QRect &statusItemGeometry, const QPoint &clickPosition,
               std::optional<QAUIPanelPositioning::Edge> edge = std::nullopt);
    // Before any click and without the icon's geometry: at the tray's likely corner.
    void placeNearTray();
    // The available area of the anchor's screen.
    QRect availableArea() const;
    // The panel's frame at a size, at the anchor.
    QRect anchoredFrame(const QSize &size) const;
    QList<QAUIPanelPositioning::Screen> screens() const;
    void focusWindowChanged(QWindow *window);
    void screensChanged();
    void dismiss();
    bool isOurWindow(const QWindow *window) const;
    bool isOurWindow(WId window) const;
    void addQuitShortcut(QWidget *window);

    QAUISectionContext m_context;
    Environment m_env;
    std::unique_ptr<QAUIPanelWindow> m_window;
    std::unique_ptr<QAUILoggedOutViewController> m_loggedOutController;
    // The state the signed-out content starts in once built.
    std::optional<QAUILoggedOutState> m_pendingInitialState;
    // Built when first shown or asked for: start-up makes only what the first window needs.
    std::unique_ptr<QAUILoggedInViewController> m_loggedInController;
    // The address fetched before the signed-in content was built.
    std::optional<ZQPublicIPInfo> m_pendingIpAddress;
    std::unique_ptr<QWidget> m_onBoardingController;
    std::unique_ptr<QAUINetworksWindowController> m_networksWindowController;
    MenuControllerDataSource *m_dataSource = nullptr;
    MenuControllerDelegate *m_delegate = nullptr;
    bool m_monitoring = false;
    bool m_placed = false;
    QRect m_anchorGeometry;
    QPoint m_anchorClick;
    // The strip's edge where the anchor does not tell it: the tray's likely corner, or the edge
    // the strip's window gives.
    std::optional<QAUIPanelPositioning::Edge> m_anchorEdge;
    std::optional<std::chrono::milliseconds> m_lastDismissal;
    // The window system's own word that the panel or its submenu took the keyboard focus.
    std::unique_ptr<windowframe::FocusInWatch> m_focusInWatch;
    // This showing of the panel has had the keyboard focus.
    bool m_focusedSinceShown = false;
    // As this showing began, Qt still held the panel's earlier showing (or its submenu's) as
    // active: the end of that activation, which Qt reports a moment later, is not the user leaving
    // the panel.
    bool m_earlierActivationHeld = false;
};
