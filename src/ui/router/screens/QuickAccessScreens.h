#pragma once

#include "services/termination/ModalViewControllerType.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

// The quick-access window and the base of the modal window as the router sees them. The modal
// window itself lives with the popovers, the quick-access window in ui/quickaccess; their makers
// are handed to the router.
namespace appnav {

using ::modalTypeName;
using ::ModalUserResponse;
using ::ModalViewControllerType;

// The separate modal window of quit, sign-out, uninstall and the trusted-network prompt. This
// base shows an empty frameless window; the popovers' window replaces it.
class QAUISignOutController
{
public:
    virtual ~QAUISignOutController();
    // Quit, sign-out and uninstall hide the quick-access window first; troubleshooting and app
    // info are not shown here.
    virtual void openModalWindow(ModalViewControllerType type);
    // The trusted-network prompt; the handler receives the user's answer.
    virtual void openTrustedNetworkPopup(std::function<void(ModalUserResponse)> handler);
    virtual void hideModalWindow();
    virtual bool isModalWindowVisible() const;
    // The window, once made.
    virtual QWidget *window() const { return m_window.data(); }

    // Runs before quit, sign-out and uninstall are presented while the quick-access window is shown.
    std::function<void()> hideQAUI;

private:
    QPointer<QWidget> m_window;
};

// The window under the tray icon. This base is a plain stand-in (an empty window that a click
// toggles); the quick-access window derives from it.
class QuickAccessWindowScreen
{
public:
    enum class Screen { loggedOut, loggedIn, onBoarding };

    QuickAccessWindowScreen() = default;
    virtual ~QuickAccessWindowScreen();

    // Does nothing while the modal window is visible; else shows itself and closes the full UI.
    virtual void showWindow();
    virtual void close();
    // A click on the tray icon: closes the window when it is shown, else shows it under the icon
    // (its geometry; empty where the desktop does not tell) or at the click's position.
    virtual void didClickStatusItem(const QRect &statusItemGeometry, const QPoint &clickPosition);
    // The application opens the window itself (no click): near the tray icon (its geometry; empty
    // where the desktop does not tell). Nothing while it is shown.
    virtual void openNearStatusItem(const QRect &statusItemGeometry);
    virtual void showLoggedInController() { m_screen = Screen::loggedIn; }
    virtual void showLoggedOutController() { m_screen = Screen::loggedOut; }
    virtual void routeToOnBoardingController() { m_screen = Screen::onBoarding; }
    virtual void setLoggedOutControllerMode(bool tenantAwarenessState)
    {
        m_tenantAwareness = tenantAwarenessState;
    }
    virtual void showAppManagementRecovery() { m_showsRecovery = true; }
    // The error banners above the window's content; the stand-in shows none and keeps none.
    virtual void showError(const QString &title, const QString &description, bool animated)
    {
        Q_UNUSED(title);
        Q_UNUSED(description);
        Q_UNUSED(animated);
    }
    virtual void clearAllErrors(bool animated) { Q_UNUSED(animated); }

    Screen screen() const { return m_screen; }
    bool tenantAwarenessMode() const { return m_tenantAwareness; }
    bool showsAppManagementRecovery() const { return m_showsRecovery; }
    // The window (the stand-in makes an empty one on first use).
    virtual QWidget *window() const;

    QAUISignOutController *modalOwner = nullptr;
    std::function<void()> hideFullUI;

    // True from showWindow() until close().
    static bool isQAUIWindowShown;

private:
    mutable QPointer<QWidget> m_window;
    Screen m_screen = Screen::loggedOut;
    bool m_tenantAwareness = false;
    bool m_showsRecovery = false;
};

} // namespace appnav
